#include "ui/shell/ContextHelp.h"

#include <atomic>

#include "foundation/Diagnostics.h"

namespace {

class CNoContextHelp final : public IContextHelp {
public:
    void ShowContextHelp(uint32_t topicGroup, const void* /*node*/) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "No context help: topic group %u not shown", topicGroup);
    }
};

CNoContextHelp g_NoContextHelp;
std::atomic<IContextHelp*> g_pHelp{nullptr};

} // namespace

void SetContextHelp(IContextHelp* help)
{
    g_pHelp.store(help, std::memory_order_release);
}

IContextHelp& GetContextHelp()
{
    IContextHelp* help = g_pHelp.load(std::memory_order_acquire);
    return help != nullptr ? *help : g_NoContextHelp;
}
