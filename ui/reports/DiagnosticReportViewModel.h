#pragma once
// The rows of the diagnostic report view: one per finding and category,
// grouped under the category's name (the category column is hidden), and its
// export, whose cells are written as displayed and quoted only when needed.
#include <cstdint>
#include <string>

#include "ui/reports/ReportExportWriter.h"
#include "ui/reports/ReportRecordsTarget.h"
#include "ui/reports/ReportViewBaseModel.h"

class CDiagnosticReportDoc;

class CDiagnosticReportViewModel : public CReportViewBaseModel, public IReportRecordsTarget {
public:
    static constexpr size_t kCategoryColumn = 1;

    explicit CDiagnosticReportViewModel(const CDiagnosticReportDoc* document);

    // The name and description texts of a category (0-16).
    static uint32_t CategoryNameText(uint32_t category);
    static uint32_t CategoryDescriptionText(uint32_t category);
    // A finding's text: the node's name at its address, and "   [detail]" when there is a detail.
    static std::string FindingText(const std::string& nameAtAddress, const std::string& detail);

    void AddRecords() override;
    void AddCategory(uint32_t category);

    // The export: cells as displayed, unquoted unless a cell needs quotes.
    class Exporter : public CReportExportWriter {
    public:
        void ExportCell(std::string& line, const ReportItem& item, char separator) const override;
    };
    const CReportExportWriter& ExportWriter() const override;

private:
    const CDiagnosticReportDoc* m_pDiagnosticDocument;
};
