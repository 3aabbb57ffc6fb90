/*
 * Turns displayed report rows into the document's nodes and lets the view's commands act on them.
 * Lookups go through NodeOfRow, which joins the table's record index to the document's records.
 * CollectSelectedNodes also updates m_pAssociatedNode, which AssociatedReference and
 * ContextMenuItems read later, so their results follow the selection last collected. Find and
 * AssociatedReference hold raw node pointers and read a node only inside UseLiveNode.
 */
#include "ui/reports/ReportViewBaseModel.h"

#include <cstring>
#include <memory>

#include "foundation/Diagnostics.h"
#include "model/PropertyDefinitions.h"
#include "model/XNode.h"
#include "ui/reports/ReportDocumentBase.h"

namespace {
// An object reference text holds at most 49 characters.
constexpr size_t kReferenceLength = 49;
} // namespace

CXNode* CReportViewBaseModel::NodeOfRow(const ReportRow& row) const
{
    if (m_pDocument == nullptr)
        return nullptr;
    const std::optional<uint32_t> index = m_Table.RecordIndexOf(row);
    if (!index)
        return nullptr;
    // Table and document are separate, so the index is checked against the document: with 3
    // records, index 2 passes, while 3 is reported and gives null.
    if (*index >= m_pDocument->GetRecordCount()) {
        ReportAssert(__FILE__, __LINE__);
        return nullptr;
    }
    return m_pDocument->GetRecordNode(*index);
}

CXNode* CReportViewBaseModel::GetSelectedNode(const std::vector<ReportRow>& selected) const
{
    for (const ReportRow& row : selected) {
        if (CXNode* node = NodeOfRow(row); node != nullptr)
            return node;
    }
    return nullptr;
}

void CReportViewBaseModel::CollectSelectedNodes(const std::vector<ReportRow>& selected, std::vector<CXNode*>& nodes)
{
    const bool diagnostic = m_pDocument != nullptr && m_pDocument->GetReportDocType() == RDT_DIAGNOSTIC;
    for (const ReportRow& row : selected) {
        if (CXNode* node = NodeOfRow(row); node != nullptr)
            nodes.push_back(node);
        // Each record row overwrites the associated node, even with null, so the last one decides.
        // Group rows leave it unchanged.
        if (diagnostic && !row.isGroup) {
            const std::optional<uint32_t> index = m_Table.RecordIndexOf(row);
            m_pAssociatedNode = index ? m_pDocument->GetAssociatedNode(*index) : nullptr;
        }
    }
}

void CReportViewBaseModel::Find(const std::vector<ReportRow>& selected, const GoToFunction& goTo) const
{
    for (const ReportRow& row : selected) {
        // One hold per row, so model threads are kept waiting for one node at a time.
        CReportDocumentBase::UseLiveNode(NodeOfRow(row), "CReportViewBase::Find", [&](CXNode& node) {
            // Longer identifiers are cut: 60 characters become the first 49, while shorter or
            // empty ones pass unchanged.
            goTo(node, node.GetIdentifierText().substr(0, kReferenceLength));
        });
    }
}

std::string CReportViewBaseModel::AssociatedReference() const
{
    std::string reference;
    if (m_pAssociatedNode == nullptr)
        return reference;
    // Only the callback fills the reference, so a node that is gone leaves it empty.
    const bool alive = CReportDocumentBase::UseLiveNode(
        m_pAssociatedNode, "CReportViewBase::FindAssociatedCondition",
        [&](CXNode& node) { reference = node.GetIdentifierText().substr(0, kReferenceLength); });
    if (!alive)
        ReportAssert(__FILE__, __LINE__);
    return reference;
}

std::vector<MenuItem> CReportViewBaseModel::ContextMenuItems(bool onGroupRow) const
{
    std::vector<MenuItem> items;
    if (!onGroupRow) {
        items.emplace_back(kFindCommand, kFindText);
        if (m_pAssociatedNode != nullptr)
            items.emplace_back(kFindAssociatedCommand, kFindAssociatedText);
        items.push_back(MenuItem::Separator());
    }
    items.emplace_back(kExportCommand, kExportText);
    return items;
}

bool CReportViewBaseModel::GetPropertyText(uint32_t id, CXNode& node, std::string& text) const
{
    return NodePropertyText(id, node, text);
}

bool CReportViewBaseModel::NodePropertyText(uint32_t id, CXNode& node, std::string& text)
{
    // Cleared first, so both failure returns leave no earlier text behind.
    text.clear();
    const PropertyDefinition* definition = GetPropertyDefinition(id);
    if (definition == nullptr)
        return false;
    std::unique_ptr<uint8_t[]> value = AllocPropertyValue(id);
    if (value == nullptr) {
        ReportAssert(__FILE__, __LINE__);
        return false;
    }
    node.GetProperty(id, value.get(), definition, true);
    const auto* chars = reinterpret_cast<const char*>(value.get());
    // strnlen stops at the property's value length, so a value filling the whole length is taken
    // complete even without a terminating zero.
    text.assign(chars, strnlen(chars, PropertyValueLengthOf(*definition)));
    return true;
}

const CReportExportWriter& CReportViewBaseModel::ExportWriter() const
{
    // Built on the first call and shared by all models that don't override this.
    static const CReportExportWriter writer;
    return writer;
}
