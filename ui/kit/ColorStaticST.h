#pragma once
// A static text with its own colours that can blink its text, its background
// or both between two colours, and tell another window at each blink.
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "ui/kit/ColorStaticSTState.h"

class CColorStaticST : public QLabel {
    Q_OBJECT
public:
    explicit CColorStaticST(QWidget* parent = nullptr);

    // An invalid colour stands for the system colour (button text, window).
    void SetTextColour(const QColor& colour);
    void SetBackColour(const QColor& colour);
    void SetTextBlinkColours(const QColor& phase0, const QColor& phase1);
    void SetBackBlinkColours(const QColor& phase0, const QColor& phase1);
    // Speed 0 blinks every 2 s, 1 every second, 2 every half second; any other
    // value is the period in milliseconds.
    void BlinkText(bool on, int speed);
    void BlinkBack(bool on, int speed);
    // The window (null for none) that gets the message posted at each blink
    // that leaves a phase at 1 (a ControlNotifyEvent with the control's
    // id). A message outside Qt's user event range is reported and not posted.
    void SetBlinkNotify(QWidget* window, unsigned message = 0x400);
    void SetControlId(int id) { m_controlId = id; }

    static int GetKitVersion() { return 10; }
    static const char* GetKitVersionText() { return "1.0"; }

    const CColorStaticSTState& State() const { return m_state; }
    bool IsBlinkTimerRunning() const { return m_timer.isActive(); }
    int BlinkTimerPeriod() const { return m_timer.interval(); }

private:
    void Blink(CColorStaticSTState::Kind kind, bool on, int speed);
    void OnBlinkTimer();
    void ApplyColours();

    CColorStaticSTState m_state;
    QTimer m_timer;
    // Guarded: a notify window closed before the control stops being told.
    QPointer<QWidget> m_notifyWnd;
    unsigned m_notifyMessage = 0x400;
    int m_controlId = 0;
};
