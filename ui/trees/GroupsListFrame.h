#pragma once
// What the groups list needs of its docking frame beyond the main frame's
// list services: its toolbar, its pane caption, the device panels and the
// scene views' filter. The list docking frame implements it; a list without
// one (null) reports the missing frame and leaves these steps out.
#include <cstdint>

class CXNode;

class IGroupsListFrame {
public:
    virtual ~IGroupsListFrame() = default;

    // The Show keys button of the toolbar is visible only while a group is shown.
    virtual void ShowKeysButton(bool visible) = 0;
    // The pane's caption becomes the node's name ("" for null).
    virtual void SetPaneTitleFromNode(CXNode* node) = 0;
    // Opens, or brings up, the floating panel of a device; false when it has
    // none. Called under the global system lock.
    virtual bool OpenDevicePanel(CXNode* node) = 0;
    // Ends in-place editing in the scene views; false: an edit stays open.
    virtual bool EndViewEditing(bool ask) = 0;
    // Shows the history of the active pane's selection.
    virtual void ShowHistoryOfActiveSelection() = 0;
    // The scene views' filter word and the group they show.
    virtual void ClearViewFilterFlags(uint32_t flags, bool force) = 0;
    virtual void SetViewFilterFlags(uint32_t flags, bool force) = 0;
    virtual uint32_t GetGroupToFilterBy() const = 0;
    virtual void SetGroupToFilterBy(uint32_t group, bool force) = 0;
};
