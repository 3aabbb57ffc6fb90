#pragma once
// The decisions of a report view, without the window: which nodes the selected
// rows stand for, what Find goes to, and what the context menu offers. The
// window adapts it to the tree view, the shell and the menus.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/kit/MenuItem.h"
#include "ui/reports/ReportExportWriter.h"
#include "ui/reports/ReportTable.h"

class CXNode;
class CReportDocumentBase;

class CReportViewBaseModel {
public:
    static constexpr int32_t kFindCommand = 51841;
    static constexpr int32_t kFindAssociatedCommand = 51892;
    static constexpr int32_t kExportCommand = 51616;
    static constexpr int32_t kFindText = 1524;
    static constexpr int32_t kFindAssociatedText = 1525;
    static constexpr int32_t kExportText = 848;

    explicit CReportViewBaseModel(const CReportDocumentBase* document = nullptr) : m_pDocument(document) {}
    virtual ~CReportViewBaseModel() = default;

    void SetDocument(const CReportDocumentBase* document) { m_pDocument = document; }
    const CReportDocumentBase* GetDocument() const { return m_pDocument; }
    CReportTable& Table() { return m_Table; }
    const CReportTable& Table() const { return m_Table; }

    // The node (raw) of a displayed row; null for a group row, a row without
    // record index or an index the document does not know.
    CXNode* NodeOfRow(const ReportRow& row) const;
    // The node of the first selected row that yields one.
    CXNode* GetSelectedNode(const std::vector<ReportRow>& selected) const;
    // Appends every selected row's node (not null) and keeps the associated
    // node of the last selected row as the view's associated node.
    void CollectSelectedNodes(const std::vector<ReportRow>& selected, std::vector<CXNode*>& nodes);
    CXNode* GetAssociatedNode() const { return m_pAssociatedNode; }

    // Find: for each selected row whose node is alive, in row order, goTo with
    // the node and its reference text, under the global lock taken per row; the
    // window goes to each in turn, so the last stays selected. Rows whose node
    // is gone are skipped.
    using GoToFunction = std::function<void(CXNode& node, const std::string& reference)>;
    void Find(const std::vector<ReportRow>& selected, const GoToFunction& goTo) const;
    // The associated node's identifier text when it is alive; empty otherwise.
    std::string AssociatedReference() const;

    // The context menu: on a group row only the export entry; otherwise find,
    // find-associated (only while there is an associated node), a separator, export.
    std::vector<MenuItem> ContextMenuItems(bool onGroupRow) const;

    // The text of a node's property for a cell, as the node gives it in text
    // form; false (text empty) when the id has no definition. The caller holds
    // the global lock.
    virtual bool GetPropertyText(uint32_t id, CXNode& node, std::string& text) const;
    static bool NodePropertyText(uint32_t id, CXNode& node, std::string& text);

    // The writer of the report's cells for export.
    virtual const CReportExportWriter& ExportWriter() const;
    // A group row's heading for its text and the number of records beneath.
    virtual std::string GroupRowText(const std::string& text, int /*rowCount*/) const { return text; }
    // The format name the view's rows are dragged under; empty: rows are not dragged.
    virtual std::string DragFormat() const { return {}; }

private:
    const CReportDocumentBase* m_pDocument = nullptr;
    CReportTable m_Table;
    CXNode* m_pAssociatedNode = nullptr;
};
