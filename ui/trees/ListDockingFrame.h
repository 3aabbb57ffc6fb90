#pragma once
// The frame of the groups pane: the groups list and its "List Toolbar". The
// toolbar's commands go to the list, which the frame owns (a header click
// sorts the list by the list's own header); the frame answers
// what the list needs of it: its caption, the Show keys button, the device
// panels and the scene views' filter. The panels, the history and the end of
// a scene-view edit are the main frame's; the filter is the scene views'
// shared one.
#include <cstdint>
#include <vector>

#include "ui/kit/BrenikFrameWnd.h"
#include "ui/trees/GroupsListFrame.h"

class CGroupsList;
class CXNode;
class IXTreeFrame;

class CListDockingFrame : public CBrenikFrameWnd, public IGroupsListFrame {
public:
    // The frame takes the list and deletes it with itself.
    CListDockingFrame(CGroupsList* list, int paneId, QWidget* parent = nullptr);
    ~CListDockingFrame() override;

    CGroupsList& List() const { return *m_pList; }
    int PaneId() const { return m_PaneId; }
    // The main frame's panels, history and scene-view edits; null leaves them out.
    void SetMainFrame(IXTreeFrame* frame) { m_pMainFrame = frame; }

    // The list's single selected node.
    CXNode* GetSelectedNode() const;
    // The toolbar's enabled states and check marks from the list.
    void UpdateToolbarButtons();
    void OnLanguageChange() override;

    // IGroupsListFrame
    void ShowKeysButton(bool visible) override;
    void SetPaneTitleFromNode(CXNode* node) override;
    bool OpenDevicePanel(CXNode* node) override;
    bool EndViewEditing(bool ask) override;
    void ShowHistoryOfActiveSelection() override;
    void ClearViewFilterFlags(uint32_t flags, bool force) override;
    void SetViewFilterFlags(uint32_t flags, bool force) override;
    uint32_t GetGroupToFilterBy() const override;
    void SetGroupToFilterBy(uint32_t group, bool force) override;

    // The group the scene views show when they show none.
    static constexpr uint32_t kNoViewGroup = 0xFFFFFFFF;

private:
    void OnToolbarAction(QAction* action);

    CGroupsList* m_pList = nullptr;
    int m_PaneId;
    IXTreeFrame* m_pMainFrame = nullptr;
};
