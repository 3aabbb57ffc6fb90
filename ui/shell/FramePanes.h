#pragma once
// The panes of the main window as its root handling sees them: the plug-in
// panes, plus the frame's own node history panes, which close with the system
// whose nodes they show.
#include <functional>
#include <vector>

#include "ui/shell/ShellInterfaces.h"

class CFramePanes final : public IFramePanes {
public:
    CFramePanes(IFramePanes& plugIn, std::function<void()> closeHistoryPanes)
        : m_PlugIn(plugIn), m_CloseHistoryPanes(std::move(closeHistoryPanes))
    {
    }
    void SetRootInPanes(CSysXRoot* root) override { m_PlugIn.SetRootInPanes(root); }
    void SetRootInUploadTree(CSysXRoot* root) override { m_PlugIn.SetRootInUploadTree(root); }
    void ClearTreesAndLists() override { m_PlugIn.ClearTreesAndLists(); }
    void CloseHistoryPanes() override;
    void RepaintBlinkingItems(const std::vector<const void*>& nodes) override { m_PlugIn.RepaintBlinkingItems(nodes); }

private:
    IFramePanes& m_PlugIn;
    std::function<void()> m_CloseHistoryPanes;
};
