/*
 * Activity raises both flags; a tick lowers the first, and a further quiet tick the second.
 */
#include "ui/shell/IdleUpdateGate.h"

bool CIdleUpdateGate::NoteActivity()
{
    m_bActivity = true;
    if (m_bRunning)
        return false;
    m_bRunning = true;
    return true;
}

bool CIdleUpdateGate::Tick()
{
    if (m_bActivity) {
        m_bActivity = false;
        return true;
    }
    m_bRunning = false;
    return false;
}
