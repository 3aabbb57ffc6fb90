#pragma once
// CXTree: the base of the project trees (device, conditions and upload
// trees). It shows part of a node tree: one item per shown node, children
// inserted when an item is expanded and dropped when it is collapsed. Items
// keep a 32-bit node reference, never a node address; every use resolves it
// under the global system lock, and an item whose node has gone is skipped.
//
// Main thread only. Operations that take a node expect the caller to hold the
// global system lock while the node is in its hands.
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <memory>

#include "ui/kit/MenuItem.h"
#include "ui/properties/PropertiesSelectionSource.h"
#include "ui/trees/TreeStatusMark.h"
#include "ui/trees/DropTargetWindow.h"
#include "ui/trees/XTreeNodeRefs.h"

class CXNode;
class IXTreeFrame;
class CXTreeUpdates;
class CMyDropTarget;
class IPaneCommandTarget;
class CXTreePaneTarget;

class CXTree : public QTreeWidget, public IPropertiesSelectionSource, public IDropTargetWindow {
    Q_OBJECT
public:
    explicit CXTree(QWidget* parent = nullptr);
    ~CXTree() override;
    // The view's own edit slot stays in reach beside the protected override.
    using QTreeWidget::edit;

    // The main frame (null: none; the frame's steps are left out).
    void SetFrame(IXTreeFrame* frame) { m_pFrame = frame; }
    IXTreeFrame* GetFrame() const { return m_pFrame; }

    // The root: emptied and shown again with the node as its only top item,
    // selected (null leaves the tree empty). The remembered node is forgotten.
    void SetRootNode(CXNode* node);
    void SetRootNodeIfChanged(CXNode* node);
    uint32_t GetRootRef() const { return m_RootRef; }

    static constexpr int kAppend = -1;
    // Indentation in pixels; wide while the trees compare a design with the live system.
    static constexpr int kIndentation = 26;
    static constexpr int kWideIndentation = 32;

    // ---- Items, also called by the observer update queue ----------------
    // Inserts the node's item under the parent item (null: at the top) at the
    // child index (kAppend: last); the existing item when the node has one.
    virtual QTreeWidgetItem* InsertNodeItem(CXNode* node, QTreeWidgetItem* parent, int index);
    // Inserts the items of the node's shown children under item (null: the node's item).
    virtual void InsertChildNodes(CXNode* node, QTreeWidgetItem* item);
    // Dresses the node's item: label, emphasis, tooltip, expand button. Nothing without an item.
    virtual void UpdateNodeItem(CXNode* node);
    // Gives the node's item its look when the node changes: the label with
    // its counters, the emphasis and the tooltip of the tree item rules; a
    // condition's item puts its container's items in name order again.
    virtual void DressItem(QTreeWidgetItem& item, const CXNode& node);
    virtual bool IsShownInTree(const CXNode& node) const;
    virtual bool ShowsExpandButton(const CXNode* node) const;
    // The view-type number; the base has none (an assertion, 0).
    virtual uint32_t GetViewType() const;

    // The node's reference in this tree (0 when it has no item); any thread.
    uint32_t FindNodeRef(const CXNode* node) const { return m_Refs.Find(node); }
    QTreeWidgetItem* FindItemOfRef(uint32_t ref) const;
    QTreeWidgetItem* FindNodeItem(const CXNode* node) const { return FindItemOfRef(FindNodeRef(node)); }
    uint32_t GetItemRef(const QTreeWidgetItem* item) const;
    // The live node of a reference or of an item, else null; under the global system lock.
    CXNode* ResolveRef(uint32_t ref) const { return m_Refs.Resolve(ref); }
    CXNode* GetItemNode(const QTreeWidgetItem* item) const { return ResolveRef(GetItemRef(item)); }
    // Deletes the item and everything under it; the remembered node and the
    // root are forgotten when their item goes.
    void DeleteNodeItem(QTreeWidgetItem* item);
    // Deletes the item of the reference; false when there is none.
    bool RemoveItemOfRef(uint32_t ref);
    void DeleteChildItems(QTreeWidgetItem* item);

    // Expand buttons. Turning the button off deletes the children first.
    void SetItemHasChildren(QTreeWidgetItem* item, bool on);
    bool ItemHasChildren(const QTreeWidgetItem* item) const;
    bool IsItemExpanded(const QTreeWidgetItem* item) const;
    // A parent whose node has no children left is collapsed and loses its button.
    void RemoveParentStatus(QTreeWidgetItem* item);
    // The button follows the parent flag, through the expanded items below.
    void UpdateParentStatus(QTreeWidgetItem* item);
    // Dresses every item that is shown (not under a collapsed item).
    virtual void RefreshVisibleItems();
    // Only the shown items' labels, looks and tooltips, dressed again; no item
    // comes or goes.
    void RedressShownItems();
    // The access level changed: items that depend on it follow; the base
    // dresses the shown items again.
    virtual void OnUserModeChanged();
    // Makes the node's item exist and be visible, expanding its ancestors;
    // with select it becomes selected and current (alone with clear). False
    // when the node is null or not shown in this tree.
    bool ShowNode(CXNode* node, bool select, bool clear);
    // Expands the node's item and its children's, depth levels deep; at a
    // depth whose low 16 bits are 0 the item is collapsed and loses its child
    // items. Nothing for a null node or one without an item.
    void ExpandNode(CXNode* node, uint32_t depth);
    // ExpandNode, but a node that the upload comparison marks as differing or
    // design-only (match states 2, 4, 6, 8-11) is always collapsed and reset,
    // its children not visited.
    void ExpandNodeByKind(CXNode* node, uint32_t depth);

    // ---- Marks ------------------------------------------------------------
    // The bitmap resource drawn on the item (0: none) and its rectangle: the
    // status mark. No mark for an item without a rectangle or whose node has gone.
    virtual uint32_t CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                  int& height) const;
    // The upload-comparison mark in place of the status mark.
    uint32_t CustomDraw_GetUploadBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                int& height) const;
    // The trees show the upload comparison: the wide-indent flag is set and
    // the application root has a partner.
    static bool IsShowingUploadComparison();

    // ---- Selection --------------------------------------------------------
    // Selected references in visible order.
    std::vector<uint32_t> GetSelectedRefs() const;
    size_t GetSelectedCount() const;
    // The selected references, or the remembered node alone when nothing is selected.
    std::vector<uint32_t> GetSelectedNodes() const;
    // The node of the first selected item, validated; the caller holds the global system lock.
    CXNode* GetFirstSelectedNode() const;
    // GetFirstSelectedNode when exactly one item is selected, else null.
    CXNode* GetSingleSelectedNode() const;
    // The properties view shows these nodes: the selection, or the remembered node.
    std::vector<CXNode*> GetSelection() override;
    bool OnHasSelection() const;
    // Shows the node selected alone; false for a node that has gone.
    bool OnSelectTreeItem(CXNode* node);
    uint32_t GetRememberedRef() const { return m_RememberedRef; }
    // The address level of the node last expanded or collapsed.
    uint32_t GetExpandDepth() const { return m_ExpandDepth; }

    // The tree as a pane's window talks to the main frame (when it is one).
    IPaneCommandTarget& PaneTarget();

    // ---- Commands ---------------------------------------------------------
    // Forwarded commands: delete and rename; other ids do nothing.
    virtual void OnTreeCommand(uint32_t command);
    bool IsCommandEnabled(uint32_t command) const;
    void EditDelete();
    void EditRename();
    // Node templates, in the trees that have them: the selection (or the
    // remembered node) saved to a chosen file, and a chosen file applied
    // after the user confirmed it.
    void OnCreateTemplate();
    void CreateFromTemplate();
    // The tree's template reader: the number of entries applied; the base applies none.
    virtual uint32_t LoadTemplateFile(const std::string& path);

    // ---- Menus, panels, shortcuts, clipboard, drag and drop --------------
    // The router-file tree: no node menus and no label-edit rules of its own.
    void SetFileTreeFlag(bool on) { m_bFileTree = on; }
    bool GetFileTreeFlag() const { return m_bFileTree; }
    // Appends the context menu's items for the current selection.
    void BuildContextMenuItems(std::vector<MenuItem>& items);
    // The first selected node's own items, at the centre of its item.
    void ShowKeyboardContextMenu();
    // The edit menu: the first selected node's own items; false without a
    // selected node or in the router-file tree (items is emptied first).
    bool GetEditMenuItems(std::vector<MenuItem>& items);
    // A keypad key is released, a device's floating panel opened; false for
    // other nodes and without a frame. The caller holds the global system lock.
    bool OpenDevicePanel(CXNode* node);
    // The upload-pane file shortcuts: true for their characters (swallowed
    // while the live application mode is 1), false for all others.
    bool HandleFileShortcut(char32_t character);
    // Makes the node the scene views' subject; false for a node they do not
    // take or when an edit in them stays open.
    bool ShowNodeInSceneViews(CXNode* node);
    // Shows and selects the first selected node's child of that name; 1 when
    // one was found, else 0.
    uint32_t FindChildByName(const std::string& text);
    // The selection goes to the clipboard as object references; an empty
    // selection leaves the clipboard as it was.
    void EditCopy();
    // The clipboard's references or palette product onto the selected node(s).
    void EditPaste();
    // Drags the selection (copy, move or link), from the item.
    void DoBeginDrag(QTreeWidgetItem* item);
    // The drop target's questions. Effects: 0 none, 1 copy, 2 move, 4 link.
    uint32_t OnDragEnter(const QMimeData* data, uint32_t keyState, const QPoint& point) override;
    uint32_t OnDragOver(const QMimeData* data, uint32_t keyState, const QPoint& point) override;
    uint32_t OnDrop(const QMimeData* data, uint32_t dropEffect, const QPoint& point) override;
    void OnDragLeave() override;
    // The reference of the item that shows the drop highlight, 0 for none.
    uint32_t GetDropHighlightRef() const { return m_DropHighlightRef; }
    const CMyDropTarget& DropTarget() const { return *m_pDropTarget; }

protected:
    // The kind of template the tree saves: 0 none, 1 conditions, 2 devices.
    virtual int TemplateKind() const { return 0; }
    // The upload-comparison mark while the trees compare, else the status mark.
    uint32_t CustomDraw_GetComparisonOrStatusPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                      int& height) const;
    // After a selection change: a single selected node with a partner posts
    // the operation to the frame (an assertion of the module without a frame).
    void PostUploadHint(uint32_t operation, const char* module);
    // The selection changed and was passed on: the frame hears of it and the
    // single selected node is remembered.
    virtual void OnSelectionChanged();
    void SetExpandDepth(uint32_t depth) { m_ExpandDepth = depth; }
    // The references of the shown items (not under a collapsed item), from the top.
    std::vector<uint32_t> GetShownRefs() const;
    void keyPressEvent(QKeyEvent* event) override;
    // The character a key press types, as the shortcuts read it: Ctrl with a
    // letter gives its control character, Enter 13; 0 when it types none.
    static char32_t KeyCharacter(const QKeyEvent& event);
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A click on the selected item arms the rename only when the tree had the
    // focus already: the click that brings the focus back from another pane
    // goes on with the selection, it does not open an edit box.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    // The row as the view paints it (the drop target as selected), then the
    // item's mark after its text.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    friend class CXTreeEditDelegate;

    void OnItemSelectionChanged();
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void ForgetItemTree(QTreeWidgetItem* item);
    void UpdateParentStatusLocked(QTreeWidgetItem* item);
    void ExpandNodeTo(CXNode* node, uint32_t depth, bool byKind);
    // The mark of the item as the chooser gives it, from the item's text edge.
    using MarkChooser = CTreeStatusMark::Painting (*)(const TreeItemFacts&, bool, int, int);
    uint32_t ChooseItemMark(QTreeWidgetItem* item, MarkChooser choose, const char* lockHint, int& x, int& y,
                            int& width, int& height) const;
    void ApplyExpandButton(QTreeWidgetItem* item, bool on);
    // Label editing, asked by the edit delegate. Begin: false refuses the edit;
    // otherwise original is the node's name for the edit box.
    bool BeginLabelEdit(const QModelIndex& index, std::string& original);
    void EndLabelEdit(const QModelIndex& index, const std::string& typed);
    void LabelEditClosed();

    IXTreeFrame* m_pFrame = nullptr;
    CXTreeNodeRefs m_Refs;
    // The model's notifications of the shown nodes.
    std::unique_ptr<CXTreeUpdates> m_pUpdates;
    std::unordered_map<uint32_t, QTreeWidgetItem*> m_Items;
    uint32_t m_RootRef = 0;
    uint32_t m_RememberedRef = 0;
    uint32_t m_ExpandDepth = 0;
    std::string m_OriginalLabel;
    // Set while a label edit is open.
    bool m_bEditing = false;

    // Whether the point (viewport coordinates) is on the item's label or icon.
    bool IsOnItemLabel(const QTreeWidgetItem* item, const QPoint& point) const;
    void SetDropHighlight(uint32_t ref);

    bool m_bFileTree = false;
    // From right button down to right button up.
    bool m_bRightButtonDown = false;
    // The focus came with a mouse press that has not been handled yet.
    bool m_bFocusByPress = false;
    // The press being handled brought the focus into the tree.
    bool m_bPressTookFocus = false;
    uint32_t m_DropHighlightRef = 0;
    std::unique_ptr<CMyDropTarget> m_pDropTarget;
    std::unique_ptr<CXTreePaneTarget> m_pPaneTarget;
};
