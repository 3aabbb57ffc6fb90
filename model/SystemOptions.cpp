#include "model/SystemOptions.h"

#include "model/ApplicationState.h"
#include "settings/UserProfile.h"

void SystemOptions::LoadFromUserProfile()
{
    LoadFrom(GetUserProfile());
}

void SystemOptions::LoadFrom(CProfile& profile)
{
    SetPreferences(profile.GetUInt("Preferences", kDefaultPreferences));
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
    static SystemOptions options;
    return options;
}
