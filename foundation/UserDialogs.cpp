#include "foundation/UserDialogs.h"

#include <atomic>

#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/InstalledService.h"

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
    // thread, which may need the global lock before it gets that far: a thread
    // that asks while holding it can wait for ever.
    const CExLock* global = GetGlobalSystemLock();
    if (global != nullptr && global->IsHeldByCurrentThread()) {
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
