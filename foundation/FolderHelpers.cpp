#include "foundation/FolderHelpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/Diagnostics.h"
#include "platform/FileNameMatch.h"
#include "platform/FileTimes.h"

namespace {

// These helpers stand beside the file wrapper and report under its module name.
constexpr const char* kModule = "Win32File.cpp";
constexpr char kSeparator = '/';

std::string Join(const std::string& folder, const std::string& name) { return folder + kSeparator + name; }

// The names of the folder that match the pattern, "." and ".." left out; false
// (with the error code) when the folder cannot be listed. Read whole before the
// caller acts, so that deleting entries does not disturb the listing.
bool ListNames(const std::string& folder, const std::string& pattern, std::vector<std::string>& names, int& error)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        error = errno;
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (platform::MatchFileNamePattern(pattern, name))
            names.push_back(name);
    }
    closedir(listing);
    return error == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool SplitPath(const std::string& path, std::string& directory, std::string& baseName, std::string& extension,
               bool backslash, bool keepExtensionInName)
{
    const size_t separator = path.rfind(backslash ? '\\' : '/');
    if (separator == std::string::npos)
        return false;
    directory = path.substr(0, separator);
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > separator) {
        // Assigned, not appended: a caller's old extension must not grow with every split.
        extension = path.substr(dot + 1);
        baseName = keepExtensionInName ? path.substr(separator + 1) : path.substr(separator + 1, dot - separator - 1);
    } else {
        baseName = path.substr(separator + 1);
    }
    return true;
}

std::string GetFileExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t separator = path.rfind(kSeparator);
    // A dot in a folder's name is not the file's extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    return path.substr(dot + 1);
}

bool FindFiles(const std::string& folder, std::vector<std::string>& names, bool namesOnly,
               const std::string& extension)
{
    if (folder.empty())
        return false;
    names.clear();
    std::vector<std::string> listed;
    int error = 0;
    ListNames(folder, "*." + extension, listed, error);
    for (const std::string& name : listed) {
        const std::string fullPath = Join(folder, name);
        struct stat info {};
        if (stat(fullPath.c_str(), &info) != 0) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (S_ISDIR(info.st_mode))
            continue;
        names.push_back(namesOnly ? name : fullPath);
    }
    return true;
}

uint32_t CountFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    FindFiles(folder, names, true, extension);
    return static_cast<uint32_t>(names.size());
}

bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries, const std::string& extension)
{
    if (folder.empty())
        return false;
    entries.clear();
    std::vector<std::string> listed;
    int error = 0;
    ListNames(folder, "*." + extension, listed, error);
    for (const std::string& name : listed) {
        if (name[0] == '.' || name[0] == '_')
            continue;
        const std::string fullPath = Join(folder, name);
        struct stat info {};
        if (stat(fullPath.c_str(), &info) != 0) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        entries.push_back(FolderEntry{!S_ISDIR(info.st_mode), fullPath});
    }
    return true;
}

bool CreateDirectoryPath(const std::string& path)
{
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    const size_t separator = path.rfind(kSeparator);
    // Nothing before a leading separator: that is the root, which exists.
    if (separator != std::string::npos && separator > 0 && !CreateDirectoryPath(path.substr(0, separator)))
        return false;
    if (mkdir(path.c_str(), 0777) == 0)
        return true;
    // Made meanwhile by another thread, or named with a trailing separator: it is there.
    return errno == EEXIST && IsFolder(path);
}

uint64_t GetFolderSize(std::vector<std::string>& oldFolders, const std::string& folder, int depth, uint32_t cutOff)
{
    std::vector<std::string> listed;
    int error = 0;
    ListNames(folder, "*.*", listed, error);
    uint64_t total = 0;
    for (const std::string& name : listed) {
        const std::string fullPath = Join(folder, name);
        struct stat info {};
        // Links are not followed: a link to a parent folder would never end.
        if (lstat(fullPath.c_str(), &info) != 0)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += static_cast<uint64_t>(info.st_size);
        } else if (S_ISDIR(info.st_mode)) {
            total += GetFolderSize(oldFolders, fullPath, depth + 1, cutOff);
            int64_t created = 0;
            // The 32-bit seconds since 1970 wrap modulo 2^32, as the stored time words do.
            if (depth == 0 && platform::GetFileCreationTime(fullPath, created) &&
                static_cast<uint32_t>(created) < cutOff)
                oldFolders.push_back(fullPath);
        }
    }
    return total;
}

uint32_t DeleteFolderContents(const std::string& folder, bool recurse)
{
    std::vector<std::string> listed;
    int error = 0;
    if (!ListNames(folder, "*.*", listed, error) && listed.empty()) {
        // Nothing to delete is success; a folder that is there but cannot be read is not.
        return (error == ENOENT) ? 0 : static_cast<uint32_t>(error);
    }
    uint32_t result = 0;
    bool folderStayed = false;
    for (const std::string& name : listed) {
        if (name[0] == '.')
            continue;
        const std::string fullPath = Join(folder, name);
        struct stat info {};
        if (lstat(fullPath.c_str(), &info) != 0) {
            result = static_cast<uint32_t>(errno);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (recurse) {
                const uint32_t inner = DeleteFolderContents(fullPath, true);
                if (inner != 0)
                    return inner;
            } else {
                folderStayed = true;
            }
            continue;
        }
        // A file or a link: a link goes, what it points to stays.
        if (unlink(fullPath.c_str()) != 0)
            result = static_cast<uint32_t>(errno);
    }
    if (error != 0)
        return static_cast<uint32_t>(error); // the listing broke off
    // A file that could not be deleted is not hidden behind a success.
    if (folderStayed || result != 0)
        return result;
    if (rmdir(folder.c_str()) != 0)
        return static_cast<uint32_t>(errno);
    return 0;
}

std::string OnePathComponent(const std::string& name, const std::string& fallback)
{
    std::string component = name;
    for (char& c : component)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    if (component.empty() || component == "." || component == "..")
        return fallback;
    return component;
}
