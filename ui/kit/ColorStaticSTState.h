#pragma once
// The colours and blinking of a blinking static text: which colours it shows
// now, how fast it blinks, and when its notify window hears of a blink. One
// timer serves the text and the background, so starting or stopping either
// blink stops the other's timer too. Colours are 0xRRGGBB.
#include <cstdint>

class CColorStaticSTState {
public:
    enum class Kind { Text, Back };

    // The system colours the control starts with: button text and window.
    CColorStaticSTState(uint32_t buttonText, uint32_t window);

    void SetTextColour(uint32_t colour) { m_textColour = colour; }
    void SetBackColour(uint32_t colour) { m_backColour = colour; }
    void SetTextBlinkColours(uint32_t phase0, uint32_t phase1);
    void SetBackBlinkColours(uint32_t phase0, uint32_t phase1);
    void SetNotify(bool on) { m_notify = on; }

    // 2000 ms for speed 0, 1000 ms for 1, 500 ms for 2, any other speed is
    // itself a period in milliseconds.
    static int BlinkPeriod(int speed);
    // The running timer is gone; the kind blinks or not, from phase 0. Answers
    // the period of the timer to start, 0 for none.
    int Blink(Kind kind, bool on, int speed);
    // A tick of the blink timer flips the phase of what blinks. Answers
    // whether the notify window is to hear of it (either phase is now 1).
    bool Tick();

    uint32_t CurrentTextColour() const;
    uint32_t CurrentBackColour() const;
    bool IsTextBlinking() const { return m_textBlinking; }
    bool IsBackBlinking() const { return m_backBlinking; }
    int TextPhase() const { return m_textPhase; }
    int BackPhase() const { return m_backPhase; }

private:
    uint32_t m_textColour;
    uint32_t m_textBlinkColours[2];
    bool m_textBlinking = false;
    int m_textPhase = 0;
    uint32_t m_backColour;
    uint32_t m_backBlinkColours[2];
    bool m_backBlinking = false;
    int m_backPhase = 0;
    bool m_notify = false;
};
