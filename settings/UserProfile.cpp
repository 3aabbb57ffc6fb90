/*
 * Holds the one user profile and completes it from the table of defaults, skipping each entry
 * whose name is already present so that the user's values survive.
 */
#include "settings/UserProfile.h"

#include "settings/ProfileInstance.h"
#include "settings/UserProfileDefaults.h"

namespace {
// Initialised at compile time, so other files' static initialisers can't run ahead of it.
constinit ProfileInstance<CUserProfile> g_userProfile;
} // namespace

void CUserProfile::AddDefaultEntries()
{
    for (const UserProfileDefaultEntry& entry : kUserProfileDefaultEntries) {
        if (!HasEntry(entry.name))
            AddEntry(entry.name, entry.value, entry.value, entry.documentation);
    }
}

CUserProfile& GetUserProfile() { return g_userProfile.Get(); }
