#pragma once
// CXList: the node list. It shows the content of one node, a row per child
// it accepts, in four columns (name, address, product, information) that a
// header click sorts; one model feeds a report view with a header and a list
// view for the list and icon views. The user drills into a row by double
// clicking it and goes back with Back or Escape, renames in place, deletes,
// drags the selection out as object references and drops or pastes onto a
// row or the shown node.
//
// Rows hold object references, never node addresses; every use resolves them
// under the global system lock. A node's view handle is its row. The model's
// notifications are recorded on any thread and applied on the main thread
// (CListUpdateQueue).
//
// Main thread only, apart from ObserverNotify's recording.
#include <QFrame>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Observer.h"
#include "ui/kit/MenuItem.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/properties/PropertiesSelectionSource.h"
#include "ui/trees/DropTargetWindow.h"
#include "ui/trees/ListUpdateQueue.h"
#include "ui/trees/ListUpdateTarget.h"
#include "ui/trees/XListColumns.h"
#include "ui/trees/XListRules.h"
#include "ui/trees/XListSourcePath.h"

class QAbstractItemView;
class QListView;
class QMimeData;
class QModelIndex;
class QStackedLayout;
class QTreeView;
class CMyDropTarget;
class CXListModel;
class CXNode;
class IXListFrame;

class CXList : public QFrame,
               public CObserver,
               public IPropertiesSelectionSource,
               public IDropTargetWindow,
               public IPaneCommandTarget,
               protected IListUpdateTarget {
public:
    explicit CXList(QWidget* parent = nullptr);
    ~CXList() override;

    void SetFrame(IXListFrame* frame) { m_pFrame = frame; }
    IXListFrame* GetFrame() const { return m_pFrame; }

    // ---- Content ----------------------------------------------------------
    // A node: the path restarts at it, observed. Null: the first and last
    // entries are let go and the path is emptied; the rows stay until the
    // next Populate.
    void SetSourceNode(CXNode* node);
    // Shows the node's content; false, changing nothing, when the list does
    // not take the node as a source. A null node: nothing, true.
    virtual bool Populate(CXNode* node);
    // Every row goes (the frame closes the system).
    void DeleteAllItems();
    // A row for the node at the index (-1 appends); it becomes the only
    // selected row. The caller holds the global system lock.
    void InsertNodeItem(CXNode* node, int index) override;
    // The row's texts, picture and colour again; nothing without a row. The
    // caller holds the global system lock.
    void UpdateNodeItem(CXNode* node) override;
    // What a list adds after the children; the base adds nothing.
    virtual void InsertAssociations() {}
    bool AcceptsNode(CXNode* node) override { return node != nullptr; }
    virtual bool AcceptsSource(CXNode* node) { return node != nullptr; }
    // The node's row, -1 when it has none.
    int RowOf(const CXNode* node) const override;
    void ReAssignViewHandles() override;
    // The view-type number; the base has none (an assertion, 0).
    virtual uint32_t GetViewType() const;

    // ---- Columns ----------------------------------------------------------
    virtual int GetColumnCount() const { return CXListColumns::kCount; }
    virtual std::string GetColumnCaption(int column) const;
    virtual std::string GetColumnText(int column, const CXNode* node) const;
    // Column 0 renames the node and sends the change; other columns refuse.
    virtual bool SetColumnText(int column, CXNode* node, const std::string& text);
    virtual bool IsColumnEditable(int column, const CXNode* node) const;
    virtual void LoadColumnWidths();
    virtual void SaveColumnWidths() const;
    // The widths of the columns that are built (none before the first Populate).
    virtual std::vector<uint32_t> GetColumnWidths() const;
    virtual void CaptureColumnWidths();
    virtual uint32_t GetColumnWidth(int column) const;
    const CXListColumns::Widths& ColumnWidths() const { return m_Widths; }
    // The header click: the direction flips, then the rows sort by the column.
    virtual void SortByColumn(int column);
    bool SortsDescending() const { return m_bSortDescending; }
    // a against b by the column's key, in the list's direction; 0 (an
    // assertion) when either node has gone.
    virtual int Sort(uint32_t refA, uint32_t refB, int column) const;

    // ---- Selection --------------------------------------------------------
    std::vector<uint32_t> GetSelectedRefs() const;
    // The first selected row's live node, else null; under the global system lock.
    CXNode* GetSelectedNode() override;
    // The only selected row's live node, else null; under the global system lock.
    CXNode* GetSingleSelectedNode() const;
    // Appends the live nodes of the selected rows in list order; under the global system lock.
    void GetSelectedNodes(std::vector<CXNode*>& nodes);
    bool IsSeveralSelected() const { return m_bSeveralSelected; }
    bool HasSelection() const;
    std::vector<CXNode*> GetSelection() override;

    // ---- Navigation and commands -----------------------------------------
    const CXListSourcePath& SourcePath() const { return m_Path; }
    uint32_t ShownRef() const override { return m_Path.Last(); }
    uint32_t GetViewMode() const { return m_ViewMode; }
    void Back();
    // The list toolbar's commands and their states.
    virtual void OnCommandUI(uint32_t command);
    virtual CXListRules::CommandState GetCommandState(uint32_t command) const;
    void EditRename();
    virtual void EditDelete();
    void Find();
    void ShowKeyboardContextMenu();
    // The first selected node's own items; false without a live first selected node.
    bool FillEditMenuItems(std::vector<MenuItem>& items);

    // ---- Drag and drop, paste --------------------------------------------
    // The node a drag over the row (-1: empty space) aims at; the base: the
    // shown node for -1, else none (the row's own node is taken then).
    virtual uint32_t GetDragTarget(int row) const;
    // The node a drop on the row (-1: none highlighted) goes to.
    virtual uint32_t GetDropTarget(int row) const;
    // What a drag at the point (the current view's viewport) aims at.
    uint32_t DragTargetRefAt(const QPoint& point) const;
    // The node a paste goes to now; 0 for none.
    uint32_t PasteTargetRef() const;
    void EditPaste();
    // The selected references in list order, under the list's source id; null
    // when nothing was attached.
    std::unique_ptr<QMimeData> MakeDragData();
    void DoBeginDrag();
    uint32_t OnDragEnter(const QMimeData* data, uint32_t keyState, const QPoint& point) override;
    uint32_t OnDragOver(const QMimeData* data, uint32_t keyState, const QPoint& point) override;
    uint32_t OnDrop(const QMimeData* data, uint32_t dropEffect, const QPoint& point) override;
    void OnDragLeave() override;
    CMyDropTarget& DropTarget() { return *m_pDropTarget; }

    // ---- The frame's questions --------------------------------------------
    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    std::vector<uint32_t> GetPaneSelection() override { return GetSelectedRefs(); }
    // Lists do not select on request.
    bool SelectNode(CXNode* /*node*/) override { return false; }
    void GetEditMenuItems(std::vector<MenuItem>& items) override { FillEditMenuItems(items); }
    uint32_t GetViewType(const void*& node) override;

    // ---- Observer ----------------------------------------------------------
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

    // The views and their model.
    QTreeView& ReportView() const { return *m_pReport; }
    QListView& IconView() const { return *m_pIcons; }
    QAbstractItemView& CurrentView() const;
    CXListModel& Model() const { return *m_pModel; }

    // Label editing, asked by the edit delegate. Begin: false refuses the
    // edit; otherwise original is the text for the edit box.
    bool BeginLabelEdit(const QModelIndex& index, std::string& original);
    void EndLabelEdit(const QModelIndex& index, const std::string& typed);
    void LabelEditClosed();
    bool IsEditing() const { return m_bEditing; }

protected:
    // IListUpdateTarget
    void ShowPreviousEntry() override;
    bool DeleteRowOfRef(uint32_t ref) override;
    void RepopulateShown() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void SelectRowAlone(int row);
    // The selection or the current row changed; the base makes the list the
    // selection source unless the list selects rows itself.
    virtual void OnSelectionChanged();
    // The list is selecting rows itself (inserting or listing).
    bool IsInserting() const { return m_bInserting; }
    // The live node of a row, else null; under the global system lock.
    CXNode* NodeOfRow(int row) const;
    void DetachNode(CXNode* node);

private:
    void DeleteRow(int row);
    void OnDoubleClicked(const QModelIndex& index);
    void BuildRow(CXNode* node, int row);
    int RowAt(const QPoint& point) const;
    void SetViewMode(uint32_t command);

    IXListFrame* m_pFrame = nullptr;
    CXListModel* m_pModel = nullptr;
    QTreeView* m_pReport = nullptr;
    QListView* m_pIcons = nullptr;
    QStackedLayout* m_pStack = nullptr;
    CXListSourcePath m_Path;
    CXListColumns::Widths m_Widths{};
    bool m_bColumnsBuilt = false;
    bool m_bSortDescending = false;
    uint32_t m_ViewMode = CXListRules::kListView;
    bool m_bInserting = false;
    bool m_bPopulating = false;
    bool m_bEscapePressed = false;
    bool m_bSeveralSelected = false;
    bool m_bEditing = false;
    int m_EditColumn = -1;
    std::string m_EditOriginal;
    int m_RememberedRow = 0;
    // Row of each node reference the list shows.
    std::unordered_map<uint32_t, int> m_Handles;
    CListUpdateQueue m_Queue;
    std::unique_ptr<CMyDropTarget> m_pDropTarget;
};
