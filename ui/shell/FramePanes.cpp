#include "ui/shell/FramePanes.h"

void CFramePanes::CloseHistoryPanes()
{
    if (m_CloseHistoryPanes)
        m_CloseHistoryPanes();
    m_PlugIn.CloseHistoryPanes();
}
