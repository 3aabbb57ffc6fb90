#pragma once
// The shell's own services in place of the stand-ins wherever they exist: the
// message boxes, the recent-file list in the settings store and the access
// level checks. The application object binds them before it starts.
#include <string>
#include <vector>

#include "ui/shell/ShellServices.h"

class CShellBindings {
public:
    // Up to four recent files, "File1" to "File4" in "Recent File List".
    static constexpr int kRecentFileCount = 4;

    // The given services with the built ones put in.
    ShellServices Bind(ShellServices services);

private:
    class CTaskMessageBoxes final : public IShellMessageBoxes {
    public:
        void ShowError(uint32_t textId) override;
    };
    class CRegistryRecentFiles final : public IRecentFileStore {
    public:
        std::vector<std::string> LoadRecentFiles() override;
        void SaveRecentFiles(const std::vector<std::string>& files) override;
    };
    class CCheckedPasswords final : public IAccessLevelPasswords {
    public:
        bool VerifyLevel(uint32_t level) override;
    };

    CTaskMessageBoxes m_MessageBoxes;
    CRegistryRecentFiles m_RecentFiles;
    CCheckedPasswords m_Passwords;
};
