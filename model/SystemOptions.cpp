/*
 * Maps word numbers to the four option words and fills them from a profile. Each word is atomic
 * only by itself, so another thread can see a load half done.
 */
#include "model/SystemOptions.h"

#include "model/ApplicationState.h"
#include "settings/UserProfile.h"

uint32_t SystemOptions::GetWord(int index) const
{
    switch (index) {
    case 0:
        return GetPreferences();
    case 1:
        return GetMorePreferences();
    case 2:
        return GetExperimentalOptions();
    case 3:
        return GetDialogPreferences();
    default:
        return 0;
    }
}

// SetBits reads through GetWord and writes here, so both switches must pair numbers and words
// alike.
void SystemOptions::SetWord(int index, uint32_t word)
{
    switch (index) {
    case 0:
        SetPreferences(word);
        break;
    case 1:
        SetMorePreferences(word);
        break;
    case 2:
        SetExperimentalOptions(word);
        break;
    case 3:
        SetDialogPreferences(word);
        break;
    default:
        break;
    }
}

void SystemOptions::LoadFromUserProfile()
{
    LoadFrom(GetUserProfile());
}

void SystemOptions::LoadFrom(CProfile& profile)
{
    SetPreferences(profile.GetUInt("Preferences", kDefaultPreferences));
    // The default 0x120155 holds 01 in bits 2-3, 4-5 and 6-7, so those histories get mode 1.
    SetMorePreferences(profile.GetUInt("More Preferences", kDefaultMorePreferences));
    SetExperimentalOptions(profile.GetUInt("ExperiementalOptions", kDefaultExperimentalOptions));
    SetDialogPreferences(profile.GetUInt("Dialog Preferences", kDefaultDialogPreferences));
}

bool SystemOptions::HasBit15ForTopUser() const
{
    return GetApplicationState().GetUserMode() >= kUserLevelHighest &&
           (GetMorePreferences() & kMorePrefSyncVerifyForTopUser) != 0;
}

SystemOptions& GetSystemOptions()
{
    // Built on the first call; it holds the initial values until a load.
    static SystemOptions options;
    return options;
}
