/*
 * Finds the per-user folders from the environment. The data and config getters both go through
 * XdgFolder, which falls back to a path below GetHomeFolder, and that in turn falls back to the
 * password database.
 */
#include "platform/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string WithoutTrailingSeparators(std::string path)
{
    // Stopping at one character keeps the root "/" whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The XDG rules: a variable that is unset, empty or relative is ignored.
std::string XdgFolder(const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return WithoutTrailingSeparators(value);
    const std::string home = GetHomeFolder();
    if (home.empty())
        return {};
    // A home of "/" is dropped first, giving "/.config" rather than "//.config".
    return (home == "/" ? std::string() : home) + "/" + homeRelative;
}

} // namespace

std::string GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return WithoutTrailingSeparators(home);

    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no limit to report.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found left null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return WithoutTrailingSeparators(found->pw_dir);
}

std::string GetUserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string GetUserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

} // namespace platform
