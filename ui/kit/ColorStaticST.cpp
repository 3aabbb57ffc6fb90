/*
 * Puts on screen what CColorStaticSTState decides: the setters hand it colours as plain numbers,
 * and ApplyColours reads the current pair back into the palette. Both blinks share one QTimer;
 * each timeout lets the state flip its phases, refreshes the colours and, when the state asks for
 * it, posts an event to the notify window.
 */
#include "ui/kit/ColorStaticST.h"

#include <QCoreApplication>

#include "foundation/Diagnostics.h"
#include "ui/kit/ControlNotifyEvent.h"

namespace {

constexpr const char* kModule = "ColorStaticST";

// The alpha byte is dropped: 0x80FF0000 is kept as 0xFF0000, which FromRgb makes the opaque
// 0xFFFF0000.
uint32_t ToRgb(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }
QColor FromRgb(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)); }

} // namespace

CColorStaticST::CColorStaticST(QWidget* parent)
    : QLabel(parent), m_state(ToRgb(palette().color(QPalette::ButtonText)), ToRgb(palette().color(QPalette::Base)))
{
    // Without this the label would not fill itself with the palette's Window colour, and the
    // background set in ApplyColours would not show.
    setAutoFillBackground(true);
    connect(&m_timer, &QTimer::timeout, this, &CColorStaticST::OnBlinkTimer);
    ApplyColours();
}

void CColorStaticST::SetTextColour(const QColor& colour)
{
    m_state.SetTextColour(ToRgb(colour.isValid() ? colour : palette().color(QPalette::ButtonText)));
    ApplyColours();
}

void CColorStaticST::SetBackColour(const QColor& colour)
{
    m_state.SetBackColour(ToRgb(colour.isValid() ? colour : palette().color(QPalette::Base)));
    ApplyColours();
}

void CColorStaticST::SetTextBlinkColours(const QColor& phase0, const QColor& phase1)
{
    m_state.SetTextBlinkColours(ToRgb(phase0), ToRgb(phase1));
}

void CColorStaticST::SetBackBlinkColours(const QColor& phase0, const QColor& phase1)
{
    m_state.SetBackBlinkColours(ToRgb(phase0), ToRgb(phase1));
    ApplyColours();
}

void CColorStaticST::BlinkText(bool on, int speed) { Blink(CColorStaticSTState::Kind::Text, on, speed); }

void CColorStaticST::BlinkBack(bool on, int speed) { Blink(CColorStaticSTState::Kind::Back, on, speed); }

void CColorStaticST::SetBlinkNotify(QWidget* window, unsigned message)
{
    if (window != nullptr && message > ControlNotifyEvent::kLastMessage) {
        ReportAssert(kModule, __LINE__);
        // From here a message out of range counts as no window, so the state is told not to
        // notify.
        window = nullptr;
    }
    m_notifyWnd = window;
    m_notifyMessage = message;
    m_state.SetNotify(window != nullptr);
}

void CColorStaticST::Blink(CColorStaticSTState::Kind kind, bool on, int speed)
{
    // With the text blinking at speed 0, starting the background at speed 2 replaces the 2000 ms
    // timer by one of 500 ms, and both then flip at that rate.
    m_timer.stop();
    const int period = m_state.Blink(kind, on, speed);
    if (period > 0)
        m_timer.start(period);
    // The next paint shows the colours of phase 0 (or the plain ones).
    ApplyColours();
}

void CColorStaticST::OnBlinkTimer()
{
    if (!m_state.IsTextBlinking() && !m_state.IsBackBlinking())
        return;
    const bool notify = m_state.Tick();
    ApplyColours();
    // Qt owns and deletes the posted event and delivers it later from the event loop, so the
    // window's handler does not run inside this tick.
    if (notify && !m_notifyWnd.isNull())
        QCoreApplication::postEvent(m_notifyWnd, new ControlNotifyEvent(m_notifyMessage, m_controlId, 0));
}

void CColorStaticST::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, FromRgb(m_state.CurrentTextColour()));
    colours.setColor(QPalette::Window, FromRgb(m_state.CurrentBackColour()));
    setPalette(colours);
    update();
}
