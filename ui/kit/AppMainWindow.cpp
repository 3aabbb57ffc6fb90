#include "ui/kit/AppMainWindow.h"

#include <atomic>

#include "foundation/Diagnostics.h"

namespace {

class AbsentMainWindow : public IAppMainWindow {
public:
    void EnableMainWindow() override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "EnableMainWindow - the main window is not there yet");
    }
};

std::atomic<IAppMainWindow*> g_mainWindow{nullptr};

} // namespace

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
