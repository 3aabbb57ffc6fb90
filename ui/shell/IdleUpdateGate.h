#pragma once
// When the window's command states are brought up to date: on the ticks of a
// timer that runs only while something happens. What may change a command's
// state (input, focus, a call from another thread, the frame timers' work)
// counts as activity: the tick after activity updates, and a tick that finds
// none since the one before stops the timer until the next activity.
class CIdleUpdateGate {
public:
    // True when the timer is to be started now.
    bool NoteActivity();
    // One tick: whether to update now. Afterwards IsRunning says whether the
    // timer goes on.
    bool Tick();
    bool IsRunning() const { return m_bRunning; }

private:
    bool m_bRunning = false;
    bool m_bActivity = false;
};
