#pragma once
// What the device report's view shows: its twelve columns, the texts of one
// node's row by the option word, how the rows are grouped and the captions of
// product groups. The caller holds the global system lock while a row is made.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/reports/ReportExportWriter.h"
#include "ui/reports/ReportRecordsTarget.h"
#include "ui/reports/ReportViewBaseModel.h"

class CDeviceReportDoc;
class CXNode;

class CDeviceReportViewModel : public CReportViewBaseModel, public IReportRecordsTarget {
public:
    // Option word bits.
    static constexpr uint32_t kControlDevices = 0x1;
    static constexpr uint32_t kLoadDevices = 0x2;
    static constexpr uint32_t kRouters = 0x4;
    static constexpr uint32_t kSubnets = 0x8;
    static constexpr uint32_t kKindBits = 0xF;
    static constexpr uint32_t kGroupByRouter = 0x10;
    static constexpr uint32_t kGroupByProduct = 0x20;
    static constexpr uint32_t kNotationMask = 0x780;
    static constexpr uint32_t kNotationV5 = 5u << 7;
    static constexpr uint32_t kNotationV4 = 4u << 7;

    // Item indexes.
    enum Item : int {
        kAddress = 0,
        kName,
        kTypeName,
        kFullAddress,
        kGroups,
        kProperty12,
        kFirmware,
        kProperty13,
        kUniqueId,
        kProduct,
        kRouterAddress,
        kSubnet,
        kItemCount
    };

    struct Column {
        std::string caption;
        int width = 0;
    };

    explicit CDeviceReportViewModel(const CDeviceReportDoc* document);

    // The columns, then a row per node still alive (its first two items carry
    // the record index), grouped by GroupItems, outermost first, with every
    // grouped item hidden.
    void AddRecords() override;

    // Every item is a text item: the base's quoted cells are what the device
    // report writes.
    using Exporter = CReportExportWriter;
    // Rows are dragged under the report's own format name.
    std::string DragFormat() const override { return "DeviceReportView"; }

    static bool IsV4(uint32_t options) { return (options & kNotationMask) == kNotationV4; }

    // The twelve columns; the router column is wider and named otherwise when
    // routers are the only kind chosen.
    static std::vector<Column> Columns(uint32_t options);
    // The twelve texts of a node's row.
    static std::vector<std::string> RowTexts(const CXNode& node, uint32_t options);
    // The same into texts, which keep their room from row to row.
    static void RowTexts(const CXNode& node, uint32_t options, std::vector<std::string>& texts);
    // The items the rows are grouped by, outermost first (hidden in the view).
    static std::vector<int> GroupItems(uint32_t options);
    // A group row's caption: with the report grouped by the product text alone,
    // the caption and the number of its rows.
    static std::string GroupCaption(const std::string& caption, int rowCount, const std::vector<int>& groupItems);
    std::string GroupRowText(const std::string& text, int rowCount) const override;

private:
    const CDeviceReportDoc* m_pDeviceDocument;
};
