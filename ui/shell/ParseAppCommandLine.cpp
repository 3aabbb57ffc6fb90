#include "ui/shell/ParseAppCommandLine.h"

#include <cctype>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "ui/shell/ShellInterfaces.h"

namespace {

constexpr const char* kSwitches[] = {"/pantrel",   "/vurovede", "/vuroveder", "/promode",    "/brenikmode",
                                     "/devmode",   "/nosplash", "/regserver", "/breniknet",  "/touch",
                                     "/suntracking", "/blinds", "/update"};

enum SwitchIndex {
    kPantrel,
    kVurovede,
    kVuroveder,
    kPromode,
    kBrenikmode,
    kDevmode,
    kNosplash,
    kRegserver,
    kBreniknet,
    kTouch,
    kSuntracking,
    kBlinds,
    kUpdate,
    kNoSwitch
};

int FindSwitch(const std::string& argument)
{
    for (size_t i = 0; i < std::size(kSwitches); ++i) {
        if (MatchesSwitch(argument, kSwitches[i]))
            return static_cast<int>(i);
    }
    return kNoSwitch;
}

// Raises the user mode to the level's bit only when its password is proved.
void GrantLevel(AppCommandLine& line, uint32_t level, IAccessLevelPasswords& passwords, const char* switchText)
{
    if (passwords.VerifyLevel(level)) {
        line.userMode = kUserLevelLowest << level;
        return;
    }
    DIAG_LOG(DF_UI, DL_WARNING, 0, "%s: access level %u not granted without its password", switchText, level);
}

} // namespace

bool MatchesSwitch(const std::string& argument, const char* switchText)
{
    const size_t length = argument.size();
    if (length > std::strlen(switchText))
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[i])));
        if (i == 0 && c == '-')
            c = '/';
        if (c != switchText[i])
            return false;
    }
    return true;
}

AppCommandLine ParseAppCommandLine(const std::vector<std::string>& arguments, const CommandLineProfileFlags& flags,
                                   IAccessLevelPasswords& passwords)
{
    AppCommandLine line;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        switch (FindSwitch(argument)) {
        case kPantrel:
            line.modeWord = 0;
            line.modeGiven = 1;
            break;
        case kVurovede:
        case kVuroveder:
            line.modeWord = 5;
            line.modeGiven = 1;
            break;
        case kPromode:
            GrantLevel(line, 2, passwords, "/promode");
            break;
        case kBrenikmode:
            if (flags.brenikMachine)
                GrantLevel(line, 3, passwords, "/brenikmode");
            break;
        case kDevmode:
            if (flags.developmentMachine)
                GrantLevel(line, 4, passwords, "/devmode");
            break;
        case kNosplash:
        case kRegserver:
            line.noSplash = true;
            break;
        case kBreniknet:
            line.textProtocolServer = true;
            break;
        case kTouch:
            line.touch = true;
            break;
        case kSuntracking:
            line.sunTracking = true;
            break;
        case kBlinds:
            line.blinds = true;
            break;
        case kUpdate:
            line.update = true;
            break;
        default:
            line.fileToOpen = argument;
            break;
        }
    }
    if (line.modeWord == 6)
        line.modeWord = 5;
    return line;
}

void ApplyToApplicationState(const AppCommandLine& line, CApplicationState& state)
{
    state.SetStartUpMode(line.modeWord);
    state.SetStandAlone(line.modeGiven);
    state.SetUserMode(line.userMode);
    state.SetTextProtocolServer(line.textProtocolServer);
    state.SetTouch(line.touch);
    state.SetSunTracking(line.sunTracking);
    state.SetBlinds(line.blinds);
    state.SetUpdate(line.update);
}
