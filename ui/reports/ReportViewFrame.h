#pragma once
// What a report view needs of the main frame beyond the application's main
// window: being the properties view's selection source, its context menu and
// the node menu items. The frame implements it; a view without a frame (null)
// leaves these steps out.
#include <cstdint>
#include <vector>

#include "ui/kit/MenuItem.h"

class CReportViewBase;
class CXNode;

class IReportViewFrame {
public:
    virtual ~IReportViewFrame() = default;

    // The view becomes the selection source of the properties and identify
    // views; force rebuilds them even when it already was.
    virtual void SetSelectionSourceWnd(CReportViewBase* view, bool force) = 0;
    // The same, only when another window is the source now.
    virtual void SetSelectionSourceWndIfChanged(CReportViewBase* view) = 0;
    // Shows the items at (x, y) in the view's viewport coordinates and blocks
    // until the menu closes; the chosen command then goes to the view's
    // OnReportCommand.
    virtual void TrackContextMenu(CReportViewBase* view, const std::vector<MenuItem>& items, int x, int y) = 0;
    // Appends the node's own menu items. Called under the global system lock.
    virtual void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag) = 0;
};
