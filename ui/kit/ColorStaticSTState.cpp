/*
 * Holds the plain colours, the blink pairs and a phase for each kind, without a timer or widget of
 * its own. Blink sets a kind going or stops it, Tick flips the phases, and the two Current methods
 * pick the colour to show from them.
 */
#include "ui/kit/ColorStaticSTState.h"

// The blink pairs start equal to the plain colours, so a blink without colours of its own changes
// nothing visible.
CColorStaticSTState::CColorStaticSTState(uint32_t buttonText, uint32_t window)
    : m_textColour(buttonText), m_textBlinkColours{buttonText, buttonText}, m_backColour(window),
      m_backBlinkColours{window, window}
{
}

void CColorStaticSTState::SetTextBlinkColours(uint32_t phase0, uint32_t phase1)
{
    m_textBlinkColours[0] = phase0;
    m_textBlinkColours[1] = phase1;
}

void CColorStaticSTState::SetBackBlinkColours(uint32_t phase0, uint32_t phase1)
{
    m_backBlinkColours[0] = phase0;
    m_backBlinkColours[1] = phase1;
}

int CColorStaticSTState::BlinkPeriod(int speed)
{
    switch (speed) {
    case 0:
        return 2000;
    case 1:
        return 1000;
    case 2:
        return 500;
    default:
        return speed;
    }
}

int CColorStaticSTState::Blink(Kind kind, bool on, int speed)
{
    if (kind == Kind::Text) {
        m_textBlinking = on;
        m_textPhase = 0;
    } else {
        m_backBlinking = on;
        m_backPhase = 0;
    }
    return on ? BlinkPeriod(speed) : 0;
}

bool CColorStaticSTState::Tick()
{
    if (!m_textBlinking && !m_backBlinking)
        return false;
    if (m_textBlinking)
        m_textPhase ^= 1;
    if (m_backBlinking)
        m_backPhase ^= 1;
    // Blinks in step notify at every second tick. If one starts while the other is at phase 1,
    // they alternate, and every tick notifies.
    return m_notify && (m_textPhase == 1 || m_backPhase == 1);
}

uint32_t CColorStaticSTState::CurrentTextColour() const
{
    return m_textBlinking ? m_textBlinkColours[m_textPhase] : m_textColour;
}

uint32_t CColorStaticSTState::CurrentBackColour() const
{
    return m_backBlinking ? m_backBlinkColours[m_backPhase] : m_backColour;
}
