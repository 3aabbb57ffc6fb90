/*
 * Keeps a single pane id: focus on a pane stores it, focus on a document or closing that pane
 * zeroes it, other focus changes nothing.
 */
#include "ui/shell/ActivePane.h"

bool CActivePane::FocusMoved(Place place, int paneId)
{
    switch (place) {
    case Place::Pane: {
        const bool activated = paneId != 0 && paneId != m_PaneId;
        m_PaneId = paneId;
        return activated;
    }
    case Place::Document:
        m_PaneId = 0;
        return false;
    case Place::Elsewhere:
        return false;
    }
    return false;
}

void CActivePane::PaneClosed(int paneId)
{
    if (paneId == m_PaneId)
        m_PaneId = 0;
}
