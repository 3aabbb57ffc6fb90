/*
 * Passes calls on to the frame's own panes first and then to the plug-in panes, except that node
 * history panes are the frame's alone. An empty callback in m_Own is skipped, because calling an
 * empty std::function throws.
 */
#include "ui/shell/FramePanes.h"

void CFramePanes::CloseHistoryPanes()
{
    if (m_Own.closeHistoryPanes)
        m_Own.closeHistoryPanes();
    m_PlugIn.CloseHistoryPanes();
}

void CFramePanes::SetRootInPanes(CSysXRoot* root)
{
    if (m_Own.setRoot)
        m_Own.setRoot(root);
    m_PlugIn.SetRootInPanes(root);
}

void CFramePanes::SetRootInUploadTree(CSysXRoot* root)
{
    if (m_Own.setUploadRoot)
        m_Own.setUploadRoot(root);
    m_PlugIn.SetRootInUploadTree(root);
}

void CFramePanes::ShowNodeHistoryPane(CXNode* node)
{
    // The history panes are the frame's own: the plug-in panes have none.
    if (m_Own.showNodeHistoryPane)
        m_Own.showNodeHistoryPane(node);
}

void CFramePanes::ClearTreesAndLists()
{
    if (m_Own.clearLists)
        m_Own.clearLists();
    m_PlugIn.ClearTreesAndLists();
}
