#pragma once
// A fresh folder for one test under the system's temporary folder, removed
// with everything in it when the test ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

struct TempFolder {
    explicit TempFolder(const std::string& prefix = "tessary")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path Path() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};
