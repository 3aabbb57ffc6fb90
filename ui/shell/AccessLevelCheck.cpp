#include "ui/shell/AccessLevelCheck.h"

#include <atomic>

#include "foundation/Diagnostics.h"

namespace {

class CNoPasswordStore final : public IAccessLevelCheck {
public:
    bool CheckAccessLevelPassword(int32_t level, bool /*remember*/, int32_t mode) override
    {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "No password store: access level %d (mode %d) refused", static_cast<int>(level),
                 static_cast<int>(mode));
        return false;
    }
    bool IsAccessLevelOpen(int32_t /*level*/) override { return false; }
    void SetCurrentAccessLevel(int32_t level) override
    {
        DIAG_LOG(DF_UI, DL_DETAIL, 0, "No password store: current access level %d not kept",
                 static_cast<int>(level));
    }
};

CNoPasswordStore g_NoPasswordStore;
std::atomic<IAccessLevelCheck*> g_pCheck{nullptr};

} // namespace

void SetAccessLevelCheck(IAccessLevelCheck* check)
{
    g_pCheck.store(check, std::memory_order_release);
}

IAccessLevelCheck& GetAccessLevelCheck()
{
    IAccessLevelCheck* check = g_pCheck.load(std::memory_order_acquire);
    return check != nullptr ? *check : g_NoPasswordStore;
}
