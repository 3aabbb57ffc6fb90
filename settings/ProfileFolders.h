#pragma once
// Where the profile files live. The user profiles (user, colour) are kept in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share) under "/Brenik/Tessary".
// The machine profiles (machine, security) are shared by every user of the computer:
// they are kept in a system-wide folder, /var/lib/Brenik/Tessary, while it can be
// written, and otherwise in "/Brenik/Tessary/Machine" under the user's data folder.
#include <string>

// Names another system-wide folder in place of /var/lib/Brenik/Tessary (an
// installation that keeps machine state elsewhere, or a test).
inline constexpr const char* kMachineProfileFolderVariable = "TESSARY_MACHINE_PROFILE_FOLDER";
inline constexpr const char* kSystemProfileFolder = "/var/lib/Brenik/Tessary";

// The user's data folder, the base of both kinds of folder; empty when there is none.
std::string GetProfileBaseFolder();

// base + "/Brenik" + "/Tessary".
std::string GetUserProfileFolder(const std::string& base);

// The system-wide folder when it exists or can be made and can be written;
// otherwise logs "Failed to get Common AppData folder" and answers the per-user
// fallback under base.
std::string GetMachineProfileFolder(const std::string& base);
