#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string GetProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string GetResourceFolder()
{
    if (const char* overridden = std::getenv("TESSARY_RESOURCES"); overridden != nullptr && *overridden != '\0')
        return overridden;
    std::filesystem::path folder = GetProgramFolder();
    constexpr int kLevels = 4;
    for (int i = 0; i < kLevels && !folder.empty(); ++i) {
        std::error_code error;
        const std::filesystem::path candidate = folder / "resources";
        if (std::filesystem::is_directory(candidate, error))
            return candidate.string();
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return {};
}

} // namespace platform
