#include "ui/kit/DlgAboutState.h"

#include <utility>

#include "foundation/AppVersion.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/tables/VersionConstants.h"
#include "model/ApplicationState.h"
#include "ui/kit/AppMainWindow.h"

namespace {

// A menu text as the box shows it: its title part without the mnemonic marks.
std::string Plain(uint32_t id)
{
    std::string title;
    return WithoutMnemonic(GetLang().GetTextTitle(title, id));
}

} // namespace

DlgAboutState::DlgAboutState(std::string buildDate, std::string buildTime)
    : m_buildDate(std::move(buildDate)), m_buildTime(std::move(buildTime))
{
}

std::string DlgAboutState::Caption()
{
    return GetLang().GetText(2211);
}

std::string DlgAboutState::LevelText(uint32_t userMode)
{
    if (userMode >= kLevel4)
        return "\n\n" + Plain(1963) + ": " + Plain(1965);
    if (userMode >= kLevel3)
        return "\n\n" + Plain(1963) + ": " + Plain(1967);
    if (userMode >= 0x4000000)
        return Plain(1966);
    if (userMode >= kLevel1)
        return Plain(1964);
    return Plain(1968);
}

std::string DlgAboutState::Text(uint32_t userMode) const
{
    // The language text names the version ("Version"); the number follows it alone.
    const std::string version =
        AppVersion::FromStored(kApplicationVersion).ToString() + "\nBuilt " + m_buildTime + " " + m_buildDate;
    std::string text = GetLang().GetText(1269) + " " + version + "\n";
    const std::string year = m_buildDate.size() >= 4 ? m_buildDate.substr(m_buildDate.size() - 4) : m_buildDate;
    text += "Copyright " + year + "\n";
    return text + LevelText(userMode);
}

AboutGesture DlgAboutState::KeyGesture(char letter, bool ctrl, bool shift)
{
    if (ctrl && shift && letter == kLevel4Letter)
        return AboutGesture::Level4Key;
    if (ctrl && shift && letter == kLevel3Letter)
        return AboutGesture::Level3Key;
    return AboutGesture::OtherKey;
}

std::optional<AboutGesture> DlgAboutState::MouseGesture(int x, int y, bool leftButton, bool ctrl, bool shift)
{
    if (!ctrl || !shift || x < 0 || y < 0 || x >= kCornerSize || y >= kCornerSize)
        return std::nullopt;
    return leftButton ? AboutGesture::FirstMouse : AboutGesture::SecondMouse;
}

void DlgAboutState::Handle(AboutGesture gesture, CApplicationState& state, IAppMainWindow& window) const
{
    const uint32_t mode = state.GetUserMode();
    switch (gesture) {
    case AboutGesture::FirstMouse:
    case AboutGesture::SecondMouse:
        // The mouse changes only the user mode, not the access-level number.
        if (mode >= kLevel3)
            state.SetUserMode(kLevel1);
        else if (gesture == AboutGesture::FirstMouse) {
            // Raised only through the level's password, as the level-3 key is.
            if (window.CheckAccessLevel(3))
                state.SetUserMode(kLevel3);
        } else if (window.CheckAccessLevel(4))
            state.SetUserMode(kLevel4);
        break;
    case AboutGesture::Level4Key:
        if (mode >= kLevel4) {
            state.SetUserMode(kLevel1);
            window.SetCurrentAccessLevel(1);
        } else if (window.CheckAccessLevel(4)) {
            state.SetUserMode(kLevel4);
            window.SetCurrentAccessLevel(4);
        }
        break;
    case AboutGesture::Level3Key:
        if (mode >= kLevel3) {
            state.SetUserMode(kLevel1);
            window.SetCurrentAccessLevel(1);
        } else if (window.CheckAccessLevel(3)) {
            state.SetUserMode(kLevel3);
            window.SetCurrentAccessLevel(3);
        }
        break;
    case AboutGesture::OtherKey:
        break;
    }
    if (m_beep)
        m_beep();
    window.UpdateDevMenuVisibility();
}
