#pragma once
// What the About box shows and decides, apart from its window: the text with
// the version, the build and the user level, and the hidden gestures that
// raise the level (through the access check) or drop it back to level 1.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CApplicationState;
class IAppMainWindow;

enum class AboutGesture {
    FirstMouse,  // level 3, or back to level 1
    SecondMouse, // level 4, or back to level 1
    Level4Key,
    Level3Key,
    OtherKey,
};

class DlgAboutState {
public:
    static constexpr uint32_t kHelpTopic = 24;
    static constexpr uint32_t kLevel1 = 0x2000000;
    static constexpr uint32_t kLevel3 = 0x8000000;
    static constexpr uint32_t kLevel4 = 0x10000000;
    // The corner (pixels from the top left) where the mouse gesture counts.
    static constexpr int kCornerSize = 24;
    // With Ctrl and Shift held: D for level 4, S for level 3.
    static constexpr char kLevel4Letter = 'D';
    static constexpr char kLevel3Letter = 'S';

    // buildDate "Mmm dd yyyy", buildTime "hh:mm:ss".
    DlgAboutState(std::string buildDate, std::string buildTime);

    // The About text for the user mode.
    std::string Text(uint32_t userMode) const;
    static std::string Caption();
    static std::string LevelText(uint32_t userMode);

    // A key press with its letter (upper case, 0 for others) and the modifiers held.
    static AboutGesture KeyGesture(char letter, bool ctrl, bool shift);
    // A double-click: a gesture only in the corner with Ctrl and Shift held.
    static std::optional<AboutGesture> MouseGesture(int x, int y, bool leftButton, bool ctrl, bool shift);

    // Changes the level as the gesture asks, then ends as every gesture does:
    // the beep and the developer menu's update (the caller shows the new text).
    void Handle(AboutGesture gesture, CApplicationState& state, IAppMainWindow& window) const;

    // The warning beep; the window sets the platform's.
    void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    std::string m_buildDate;
    std::string m_buildTime;
    std::function<void()> m_beep;
};
