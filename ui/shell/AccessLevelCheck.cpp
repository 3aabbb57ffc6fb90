/*
 * Gives the program one place to reach the access check, with a stand-by that refuses when nothing
 * is installed. Callers therefore get a usable reference from GetAccessLevelCheck at any time and
 * need no null test.
 */
#include "ui/shell/AccessLevelCheck.h"

#include "foundation/Diagnostics.h"
#include "foundation/InstalledService.h"

namespace {

// Nothing installed: refuses every level.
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
    // Stays 0 whatever was set before, since SetCurrentAccessLevel here only logs.
    int32_t GetCurrentAccessLevel() override { return 0; }
    bool GetAccessLevelPassword(int32_t /*level*/, std::string& /*text*/) override { return false; }
    void SetAccessLevelPassword(const std::string& /*text*/, int32_t level) override
    {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "No password store: the password of level %d not kept", static_cast<int>(level));
    }
};

// Must stay above g_Installed, which is constructed with a reference to it; objects in one source
// file are initialized in order of definition.
CNoPasswordStore g_NoPasswordStore;
InstalledService<IAccessLevelCheck> g_Installed{g_NoPasswordStore};

} // namespace

void SetAccessLevelCheck(IAccessLevelCheck* check)
{
    g_Installed.Set(check);
}

IAccessLevelCheck& GetAccessLevelCheck()
{
    return g_Installed.Get();
}
