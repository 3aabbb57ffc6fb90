#include "ui/kit/AppMainWindow.h"

#include <atomic>

#include "foundation/Diagnostics.h"
#include "ui/kit/RouterFileTransfer.h"

namespace {

class AbsentMainWindow : public IAppMainWindow {
public:
    void EnableMainWindow() override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "EnableMainWindow - the main window is not there yet");
    }
    bool SetPaneTitle(int paneId, const std::string& /*text*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "SetPaneTitle %d - the main window is not there yet", paneId);
        return false;
    }
    void ShowOptionsDialog(int mode) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "ShowOptionsDialog %d - the main window is not there yet", mode);
    }
    uint32_t ShowOpenFileDialog(const std::string& /*title*/, const std::string& /*extension*/,
                                const std::string& /*filter*/, std::string& /*path*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "ShowOpenFileDialog - the main window is not there yet");
        return 1;
    }
    void ShowHelpTopic(uint32_t topic) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "ShowHelpTopic %u - the main window is not there yet", topic);
    }
    int32_t ShowMessageBox(const std::string& title, const std::string& instruction, const std::string& text,
                           uint32_t /*style*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "%s: %s %s - the main window is not there yet", title.c_str(),
                 instruction.c_str(), text.c_str());
        return 1;
    }
    bool GoToNode(CXNode* /*node*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "GoToNode - the main window is not there yet");
        return false;
    }
    bool EndViewEditing(bool /*ask*/) override { return true; }
    bool RecallScene(uint32_t sceneWord, uint32_t /*fadeTime*/, bool /*routable*/, bool /*constantLight*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "RecallScene 0x%08X - the main window is not there yet", sceneWord);
        return false;
    }
    QWidget* DialogParent() override { return nullptr; }
    bool CheckAccessLevel(int32_t level) override
    {
        // No access check without the shell: nothing is granted.
        DIAG_LOG(DF_UI, DL_INFO, 0, "CheckAccessLevel %d - the main window is not there yet", static_cast<int>(level));
        return false;
    }
    void SetCurrentAccessLevel(int32_t level) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "SetCurrentAccessLevel %d - the main window is not there yet",
                 static_cast<int>(level));
    }
    void UpdateDevMenuVisibility() override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "UpdateDevMenuVisibility - the main window is not there yet");
    }
};

std::atomic<IAppMainWindow*> g_mainWindow{nullptr};

} // namespace

uint32_t IAppMainWindow::ShowSaveFileDialog(const std::string& /*title*/, const std::string& /*extension*/,
                                            const std::string& /*filter*/, std::string& /*path*/)
{
    DIAG_LOG(DF_UI, DL_INFO, 0, "ShowSaveFileDialog - the main window shows no save dialog");
    return 1;
}

IFileTransfer& IAppMainWindow::FileTransfer()
{
    static CRouterFileTransfer transfer;
    return transfer;
}

void SetAppMainWindow(IAppMainWindow* window) { g_mainWindow.store(window); }

void ClearAppMainWindow(IAppMainWindow* window)
{
    g_mainWindow.compare_exchange_strong(window, nullptr);
}

IAppMainWindow& GetAppMainWindow()
{
    static AbsentMainWindow absent;
    IAppMainWindow* window = g_mainWindow.load();
    return window != nullptr ? *window : absent;
}
