#pragma once
// The first forms of the shell's plug-in interfaces: each does the least and
// logs that its subsystem is not there yet, so the start-up runs through.
#include <map>

#include "ui/shell/DesignFileCommands.h"
#include "ui/shell/ShellInterfaces.h"

class CLoggingMessageBoxes final : public IShellMessageBoxes {
public:
    void ShowError(uint32_t textId) override;
};

class CLoggingRecentFileStore final : public IRecentFileStore {
public:
    std::vector<std::string> LoadRecentFiles() override;
    void SaveRecentFiles(const std::vector<std::string>& files) override;
};

class CLoggingUserModes final : public IUserModes {
public:
    void SetCurrentAccessLevel(uint32_t level) override;
    void SetUserModeByLevel(uint32_t level) override;
};

class CAbsentAutomationServer final : public IAutomationServer {
public:
    int Start(const std::vector<std::string>& arguments) override;
    void Stop() override;
    void SetAddressSpaceChanged() override {}
    void ClearAddressSpaceChanged() override {}
};

class CAbsentSplashWindow final : public ISplashWindow {
public:
    void Prepare(const std::string& bitmapPath, uint32_t steps) override;
    void Create() override;
    void Advance() override {}
};

class CAbsentDevicePanels final : public IDevicePanels {
public:
    void CloseAllPanels() override;
};

class CAbsentFileTransfer final : public IFileTransfer {
public:
    void CancelTransfers() override;
};

// No panes yet: the frame shows its status text only.
class CAbsentPanes final : public IFramePanes {
public:
    void SetRootInPanes(CSysXRoot* root) override;
    void SetRootInUploadTree(CSysXRoot* root) override;
    void ClearTreesAndLists() override;
    void CloseHistoryPanes() override {}
    void ShowNodeHistoryPane(CXNode* /*node*/) override {}
    void RepaintBlinkingItems(const std::vector<const void*>& /*nodes*/) override {}
};

// The model keeps no unsaved-changes mark on a root yet: none is reported (and
// that is logged), so no save question comes up. File paths are kept here.
class CUntrackedDesignRootState final : public IDesignRootState {
public:
    bool HasUnsavedChanges(CSysXRoot* root) override;
    void ClearUnsavedChanges(CSysXRoot* /*root*/) override {}
    void MarkUnsavedChanges(CSysXRoot* /*root*/) override {}
    bool IsLive(CSysXRoot* root) override;
    std::string GetFilePath(CSysXRoot* root) override;
    void SetFilePath(CSysXRoot* root, const std::string& path) override { m_Paths[root] = path; }
    CXNode* AsNode(CSysXRoot* root) override;

private:
    std::map<CSysXRoot*, std::string> m_Paths;
};
