#include "ui/reports/ReportViewBaseModel.h"

#include "foundation/Diagnostics.h"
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
            goTo(node, node.GetIdentifierText().substr(0, kReferenceLength));
        });
    }
}

std::string CReportViewBaseModel::AssociatedReference() const
{
    std::string reference;
    if (m_pAssociatedNode == nullptr)
        return reference;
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
