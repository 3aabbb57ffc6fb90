#include "platform/DocumentsFolder.h"

#include <cstdlib>
#include <fstream>

#include "platform/SpecialFolders.h"

namespace platform {

namespace {

// A user-dirs value: "$HOME/..." or an absolute path, in double quotes.
std::string ExpandUserDir(std::string value, const std::string& home)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0)
        value = home + value.substr(5);
    if (value.empty() || value.front() != '/')
        return {};
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    // xdg-user-dirs sets a disabled folder to the home itself.
    return value == home ? std::string() : value;
}

} // namespace

std::string GetUserDocumentsFolder()
{
    const std::string home = GetHomeFolder();
    if (home.empty())
        return {};
    if (const char* named = std::getenv("XDG_DOCUMENTS_DIR")) {
        const std::string folder = ExpandUserDir(named, home);
        if (!folder.empty())
            return folder;
    }
    const std::string config = GetUserConfigFolder();
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        constexpr const char* kKey = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(kKey, 0) == 0) {
            const std::string folder = ExpandUserDir(line.substr(std::char_traits<char>::length(kKey)), home);
            if (!folder.empty())
                return folder;
        }
    }
    return (home == "/" ? std::string() : home) + "/Documents";
}

} // namespace platform
