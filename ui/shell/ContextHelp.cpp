#include "ui/shell/ContextHelp.h"

#include "foundation/Diagnostics.h"
#include "foundation/InstalledService.h"

namespace {

class CNoContextHelp final : public IContextHelp {
public:
    void ShowContextHelp(uint32_t topicGroup, const void* /*node*/) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "No context help: topic group %u not shown", topicGroup);
    }
};

CNoContextHelp g_NoContextHelp;
InstalledService<IContextHelp> g_Installed{g_NoContextHelp};

} // namespace

void SetContextHelp(IContextHelp* help)
{
    g_Installed.Set(help);
}

IContextHelp& GetContextHelp()
{
    return g_Installed.Get();
}
