/*
 * Forms the profile folder paths by joining text to a base. Only the machine folder touches the
 * disk: each call creates it if needed and tests it for writing before falling back to the user's
 * path.
 */
#include "settings/ProfileFolders.h"

#include <unistd.h>

#include <cstdlib>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "platform/SpecialFolders.h"

std::string GetProfileBaseFolder() { return platform::GetUserDataFolder(); }

std::string GetUserProfileFolder(const std::string& base) { return base + "/Brenik" + "/Tessary"; }

std::string GetMachineProfileFolder(const std::string& base)
{
    const char* named = std::getenv(kMachineProfileFolderVariable);
    // A variable set to empty text counts as unset.
    const std::string system = named != nullptr && named[0] != '\0' ? named : kSystemProfileFolder;
    if (CreateDirectoryPath(system) && access(system.c_str(), W_OK) == 0)
        return system;
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "Failed to get Common AppData folder");
    return GetUserProfileFolder(base) + "/Machine";
}
