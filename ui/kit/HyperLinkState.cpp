/*
 * Keeps a link's hover and visited flags and tells its window which colour to draw and how to
 * answer a click.
 */
#include "ui/kit/HyperLinkState.h"

uint32_t HyperLinkState::TextColour() const
{
    if (m_visited)
        return m_visitedColour;
    return m_hovering ? m_hoverColour : m_linkColour;
}

HyperLinkState::Hover HyperLinkState::MouseMove(bool inside)
{
    // Repeated moves on the same side change nothing, so callers can react to crossings alone.
    if (m_hovering == inside)
        return Hover::Unchanged;
    m_hovering = inside;
    return inside ? Hover::Started : Hover::Ended;
}

HyperLinkState::ClickAction HyperLinkState::Click()
{
    m_visited = true;
    return m_notifyParent ? ClickAction::NotifyParent : ClickAction::OpenUrl;
}
