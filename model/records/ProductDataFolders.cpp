#include "model/records/ProductDataFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/FolderHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/DebugOutput.h"
#include "settings/MachineProfile.h"

namespace {

// The maker word of the DDP folder is fixed; the catalogue folder follows the
// machine profile's company name.
constexpr const char* kDdpSubFolder = "/Brenik/DDP/";
constexpr const char* kProductsSubFolder = "/Products/";

bool IsDirectory(const char* path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::string GetCommonAppDataFolder()
{
    const char* named = std::getenv(kCommonDataFolderVariable);
    std::string folder = named != nullptr && named[0] != '\0' ? named : kCommonDataFolder;
    if (folder[0] != '/')
        return {};
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string GetDdpFolder()
{
    const std::string common = GetCommonAppDataFolder();
    return common.empty() ? std::string() : common + kDdpSubFolder;
}

std::string GetProductImagePath(uint64_t gtin)
{
    const std::string folder = GetDdpFolder();
    if (folder.empty())
        return {};
    std::string path;
    return FormatString(path, "%sD%lld 16.png", folder.c_str(), static_cast<long long>(gtin));
}

std::string GetProductsFolder()
{
    const bool debugging = platform::IsDebuggerAttached();
    if (debugging && IsDirectory(kDevelopmentProductsFolder))
        return kDevelopmentProductsFolder;
    const std::string common = GetCommonAppDataFolder();
    if (common.empty())
        return debugging ? kDevelopmentProductsFolder : std::string();
    const std::string folder = common + "/" + GetMachineProfile().GetCompanyNameEx() + kProductsSubFolder;
    CreateDirectoryPath(folder);
    return folder;
}
