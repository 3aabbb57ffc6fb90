/*
 * Turns the findings held by a diagnostic report document into table rows and shapes their export.
 * AddRecords walks the categories from 0 upward, and AddCategory scans all the document's records
 * once for each, so a finding can appear in several groups. The document is only pointed to, not
 * owned, and must still exist whenever rows are added.
 */
#include "ui/reports/DiagnosticReportViewModel.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "ui/reports/DiagnosticReportDoc.h"

namespace {
struct CategoryTexts {
    uint32_t name;
    uint32_t description;
};
// Indexed by category number, which is also the bit position in failedChecks, so the order
// matters: category 2 is bit 0x4 and takes texts 479 and 451.
constexpr CategoryTexts kCategories[CDiagnosticReportDoc::kCategoryCount] = {
    {485, 449}, {469, 450}, {479, 451}, {466, 452}, {465, 453}, {487, 454},   {486, 455},   {464, 456},   {478, 457},
    {159, 458}, {463, 459}, {475, 460}, {474, 461}, {488, 462}, {2844, 2845}, {3067, 3068}, {3200, 3201},
};
} // namespace

CDiagnosticReportViewModel::CDiagnosticReportViewModel(const CDiagnosticReportDoc* document)
    : CReportViewBaseModel(document), m_pDiagnosticDocument(document)
{
    // AddCategory pushes its three items in this column order, and kCategoryColumn (1) refers to
    // the second.
    Table().AddColumn(GetLang().GetText(995), 200);
    Table().AddColumn(GetLang().GetText(490), 100);
    Table().AddColumn(GetLang().GetText(2971), 300);
}

uint32_t CDiagnosticReportViewModel::CategoryNameText(uint32_t category)
{
    return category < CDiagnosticReportDoc::kCategoryCount ? kCategories[category].name : 0;
}

uint32_t CDiagnosticReportViewModel::CategoryDescriptionText(uint32_t category)
{
    return category < CDiagnosticReportDoc::kCategoryCount ? kCategories[category].description : 0;
}

std::string CDiagnosticReportViewModel::FindingText(const std::string& nameAtAddress, const std::string& detail)
{
    std::string text = nameAtAddress;
    if (!detail.empty())
        text += "   [" + detail + "]";
    return text;
}

void CDiagnosticReportViewModel::AddRecords()
{
    for (uint32_t category = 0; category < CDiagnosticReportDoc::kCategoryCount; ++category)
        AddCategory(category);
    Table().SetGroupColumn(kCategoryColumn);
    Table().SetColumnHidden(kCategoryColumn, true);
}

void CDiagnosticReportViewModel::AddCategory(uint32_t category)
{
    if (m_pDiagnosticDocument == nullptr)
        return;
    const std::vector<DiagnosticsRecord>& records = m_pDiagnosticDocument->GetRecords();
    for (size_t i = 0; i < records.size(); ++i) {
        const DiagnosticsRecord& record = records[i];
        // A finding with failedChecks 0x5 passes here for category 0 and again for category 2,
        // giving two rows.
        if ((record.failedChecks & (1u << category)) == 0)
            continue;
        // A finding whose node went since the gathering is left out.
        CReportDocumentBase::UseLiveNode(record.node, "CDiagnosticReportView::AddCategory", [&](CXNode& node) {
            // The position in the document's records, not in the table, so rows of the same
            // finding share it and skipped findings do not shift it.
            const auto index = static_cast<uint32_t>(i);
            ReportRecord row;
            row.items.push_back(ReportItem::MakeText(FindingText(node.GetNameAtAddress(0), record.detail), index));
            ReportItem name = ReportItem::MakeText({});
            name.caption = GetLang().GetText(CategoryNameText(category));
            row.items.push_back(name);
            row.items.push_back(ReportItem::MakeText(record.text, index));
            Table().AddRecord(std::move(row));
        });
    }
}

void CDiagnosticReportViewModel::Exporter::ExportCell(std::string& line, const ReportItem& item, char separator) const
{
    AppendPlain(line, item.DisplayText(), separator);
}

const CReportExportWriter& CDiagnosticReportViewModel::ExportWriter() const
{
    // One stateless writer serves every model, so the returned reference outlives the model.
    static const Exporter writer;
    return writer;
}
