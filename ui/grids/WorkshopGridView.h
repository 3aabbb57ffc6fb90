#pragma once
// The grid whose rows and cells stand for model nodes: the selected cell
// resolves to a node through four lookups a derived view answers, the frame
// and the Edit menu ask it for that node and its menu items, the properties
// view takes its selection, and dropped object references go to the view
// one at a time. The decisions are WorkshopGridRules' and GridSelection's;
// this window adapts them. Node pointers are never owned. Main thread.
#include <atomic>
#include <cstdint>
#include <vector>

#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridViewBase.h"
#include "ui/kit/MenuItem.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/properties/PropertiesSelectionSource.h"

class CXNode;

class CWorkshopGridView : public CGridViewBase, public IPaneCommandTarget, public IPropertiesSelectionSource {
    Q_OBJECT
public:
    explicit CWorkshopGridView(QWidget* parent = nullptr);
    ~CWorkshopGridView() override;

    // The node of the current selection, or null. Also the frame's question
    // for the active pane's node.
    CXNode* GetSelectedNode() override;
    // The selected node as the last selection change left it.
    virtual CXNode* GetPreviousSelectedNode();
    // After a node was resolved for the selected cell; nothing here.
    virtual void OnCellSelected(int32_t modelColumn, int32_t modelRow, GridCellKind kind, bool wholeRows,
                                bool wholeColumns);
    // The Edit menu's items of the selection; false without a list.
    virtual bool GetEditMenuItems(std::vector<MenuItem>* items);
    // The frame's question for the node; the selected node whatever the flag.
    virtual CXNode* QuerySelectedNode(bool flag);
    // Appends the selection's row nodes; the result is 0.
    virtual int32_t GetSelectedNodes(std::vector<CXNode*>* nodes);
    // The first selected range's first row has a node.
    virtual bool HasSelectedRowNode();
    // Whether the properties view shows this grid's selection; no here.
    virtual bool IsPropertiesSource();
    // The node of a cell by its kind; none here.
    virtual CXNode* GetRowNode(int32_t column, int32_t row);
    virtual CXNode* GetColumnHeaderNode(int32_t column, int32_t row);
    virtual CXNode* GetRowHeaderNode(int32_t column, int32_t row);
    virtual CXNode* GetCornerNode(int32_t column, int32_t row);
    // Resolves the selected node of a single cell (or a whole-row selection)
    // through the lookup of its kind; several cells or whole columns give none.
    virtual void SetSelectedNode(bool multiCell, int32_t modelColumn, int32_t modelRow, GridCellKind kind,
                                 bool wholeRows, bool wholeColumns);
    // One dropped or dragged object reference of count: apply false only
    // asks. Refused here.
    virtual bool DropObjectRef(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state);
    // Hands the selection to the frame (the properties and identify views).
    virtual void NotifySelectionSource(GridCellKind kind, bool silent);
    // The other views follow the new node; nothing here.
    virtual void UpdateOtherViews(CXNode* node, bool silent);

    // CGridViewBase
    void NotifyCellClicked(int32_t modelColumn, int32_t modelRow) override;
    void GetContextMenuItems(std::vector<MenuItem>& items) override;
    bool ValidateSelection() override;
    void SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow, GridCellKind kind,
                    bool wholeRows, bool wholeColumns, int32_t argument) override;
    // Mode 1 executes the command; any other mode asks whether it is checked.
    int32_t OnGridCommand(int32_t command, int32_t mode) override;
    int32_t IsGridCommandChecked(int32_t command, int32_t argument) override;
    Qt::DropAction DragOverObjectRefs(const QMimeData* data, const QPoint& point,
                                      Qt::KeyboardModifiers modifiers) override;
    void DragLeaveObjectRefs() override;
    bool DropObjectRefs(const QMimeData* data, const QPoint& point) override;

    // IPaneCommandTarget: a forwarded command executes through
    // OnGridCommand; an ordinary one through the command map.
    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    void GetEditMenuItems(std::vector<MenuItem>& items) override;
    uint32_t GetViewType(const void*& node) override;

    // IPropertiesSelectionSource
    bool CanSupplySelection() const override;
    std::vector<CXNode*> GetSelection() override;

    // Appends the row nodes of every selected range in chain order (after
    // ValidateSelection when validate); neither empties nor deduplicates.
    void AppendSelectedRowNodes(std::vector<CXNode*>* nodes, bool validate);
    // Appends the selected node's menu items; whether a node was selected.
    bool AddSelectedNodeMenuItems(std::vector<MenuItem>* items);
    // The frame's access-level prompt; false without a frame.
    bool RequireAccessLevel(int32_t level, int32_t flag, int32_t mode);

    // 0 or 1, set by the grid commands 35000 and 35001.
    int32_t DisplayMode() const { return m_displayMode; }
    uint16_t ViewKind() const { return m_viewKind; }

protected:
    void OnRightButtonUp(const QPoint& point) override;
    void SetViewKind(uint16_t kind) { m_viewKind = kind; }

    // A view may clear it on a notifying thread when its node is removed;
    // the node itself is used only after an alive check under the lock.
    std::atomic<CXNode*> m_pSelectedNode{nullptr};

private:
    int32_t m_displayMode = 0;
    CXNode* m_pPreviousNode = nullptr;
    uint16_t m_viewKind = 0;
};
