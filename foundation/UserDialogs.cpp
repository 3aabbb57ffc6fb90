#include "foundation/UserDialogs.h"

#include <atomic>

#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/InstalledService.h"
#include "foundation/Observer.h"
#include "platform/Thread.h"

namespace {

constexpr const char* kModule = "UserDialogs.cpp";

class CDefaultAnswers final : public IUserDialogs {
public:
    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon /*icon*/,
                     DialogButtons /*buttons*/, DialogAnswer defaultAnswer) override
    {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "%s: %s (answered %d without asking)", caption.c_str(), text.c_str(),
                 static_cast<int>(defaultAnswer));
        return defaultAnswer;
    }
    int32_t AskButtons(const std::string& text, const std::vector<DialogButton>& /*buttons*/,
                       int32_t defaultAnswer) override
    {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "%s (answered %d without asking)", text.c_str(), static_cast<int>(defaultAnswer));
        return defaultAnswer;
    }
};

CDefaultAnswers g_DefaultAnswers;
InstalledService<IUserDialogs> g_Dialogs{g_DefaultAnswers};

} // namespace

void SetUserDialogs(IUserDialogs* dialogs)
{
    g_Dialogs.Set(dialogs);
}

IUserDialogs& GetUserDialogs()
{
#ifndef NDEBUG
    // Every question comes through here. The windows show it on the main
    // thread, which may need the global lock before it gets that far: another
    // thread that asks while holding it can wait for ever. The main thread
    // itself may hold it, the lock being recursive.
    const CExLock* global = GetGlobalSystemLock();
    const uint32_t mainThread = GetMainThreadID();
    const bool onMainThread = mainThread != 0 && mainThread == platform::CurrentThreadId();
    if (global != nullptr && !onMainThread && global->IsHeldByCurrentThread()) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_UI, DL_ERROR, 0, "A question to the user is asked under the global lock (%s)",
                 global->GetLockHint().c_str());
    }
#endif
    return g_Dialogs.Get();
}

void SoundDefaultBeep()
{
    g_Dialogs.Get().Beep();
}
