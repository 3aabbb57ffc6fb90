#pragma once
// What a link does apart from its window: its colour by state, when hovering
// starts and ends, and what a click does. Colours are COLORREF values
// (0x00BBGGRR), as the colour settings keep them.
#include <cstdint>

class HyperLinkState {
public:
    static constexpr uint32_t kDefaultHoverColour = 0x0000FF;   // red
    static constexpr uint32_t kDefaultLinkColour = 0xFF0000;    // blue
    static constexpr uint32_t kDefaultVisitedColour = 0x8F2205; // red 5, green 34, blue 143
    // The message a notifying link sends its parent: the link's id first, 0 second.
    static constexpr uint32_t kLinkClickedMessage = 0x465;

    enum class Hover { Unchanged, Started, Ended };
    enum class ClickAction { NotifyParent, OpenUrl };

    // Visited wins over hovering, hovering over the plain link colour.
    uint32_t TextColour() const;
    // The mouse moved, inside the link or not.
    Hover MouseMove(bool inside);
    // A click: what to do, and the link counts as visited from now on.
    ClickAction Click();

    bool SetNotifyParent(bool notify)
    {
        m_notifyParent = notify;
        return m_notifyParent;
    }
    bool NotifiesParent() const { return m_notifyParent; }
    bool Hovering() const { return m_hovering; }
    bool Visited() const { return m_visited; }
    void SetHoverColour(uint32_t colour) { m_hoverColour = colour; }
    void SetLinkColour(uint32_t colour) { m_linkColour = colour; }
    void SetVisitedColour(uint32_t colour) { m_visitedColour = colour; }

private:
    bool m_notifyParent = false;
    bool m_hovering = false;
    bool m_visited = false;
    uint32_t m_hoverColour = kDefaultHoverColour;
    uint32_t m_linkColour = kDefaultLinkColour;
    uint32_t m_visitedColour = kDefaultVisitedColour;
};
