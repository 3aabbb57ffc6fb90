#pragma once
// The panes of the main window as its root handling sees them: the plug-in
// panes, plus the frame's own: its trees, handed every new root, and its node
// history panes, which close with the system whose nodes they show.
#include <functional>
#include <vector>

#include "ui/shell/ShellInterfaces.h"

class CFramePanes final : public IFramePanes {
public:
    struct OwnPanes {
        std::function<void()> closeHistoryPanes;
        // The frame's own panes (the trees) get the application root, or null.
        std::function<void(CSysXRoot*)> setRoot;
        std::function<void(CSysXRoot*)> setUploadRoot;
        // The frame's node history panes.
        std::function<void(CXNode*)> showNodeHistoryPane;
        // The frame's own lists lose every row.
        std::function<void()> clearLists;
        // The frame's own trees repaint the items of the blinking nodes.
        std::function<void(const std::vector<const void*>&)> repaintBlinkingItems;
    };
    CFramePanes(IFramePanes& plugIn, OwnPanes own) : m_PlugIn(plugIn), m_Own(std::move(own)) {}
    void SetRootInPanes(CSysXRoot* root) override;
    void SetRootInUploadTree(CSysXRoot* root) override;
    void ClearTreesAndLists() override;
    void CloseHistoryPanes() override;
    void ShowNodeHistoryPane(CXNode* node) override;
    void RepaintBlinkingItems(const std::vector<const void*>& nodes) override
    {
        if (m_Own.repaintBlinkingItems)
            m_Own.repaintBlinkingItems(nodes);
        m_PlugIn.RepaintBlinkingItems(nodes);
    }

private:
    IFramePanes& m_PlugIn;
    OwnPanes m_Own;
};
