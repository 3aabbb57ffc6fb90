#include "foundation/UserDialogs.h"

#include <atomic>

#include "foundation/Diagnostics.h"

namespace {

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
std::atomic<IUserDialogs*> g_pDialogs{nullptr};

} // namespace

void SetUserDialogs(IUserDialogs* dialogs)
{
    g_pDialogs.store(dialogs, std::memory_order_release);
}

IUserDialogs& GetUserDialogs()
{
    IUserDialogs* dialogs = g_pDialogs.load(std::memory_order_acquire);
    return dialogs != nullptr ? *dialogs : g_DefaultAnswers;
}
