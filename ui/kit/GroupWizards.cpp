#include "ui/kit/GroupWizards.h"

#include <atomic>

#include "foundation/Diagnostics.h"

namespace {

class MissingWizards : public IGroupWizards {
public:
    bool RunWizard(int type, int /*startValue*/, const std::vector<uint32_t>& groups,
                   std::vector<WizardResult>& /*results*/, const std::string& title) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0,
                 "The configuration wizards are not there yet: wizard %d \"%s\" over %u groups cancelled", type,
                 title.c_str(), static_cast<unsigned>(groups.size()));
        return false;
    }
    int SelectWizard(int preset) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0,
                 "The configuration wizards are not there yet: wizard selection (choice %d) cancelled", preset);
        return -1;
    }
};

std::atomic<IGroupWizards*> g_wizards{nullptr};

} // namespace

IGroupWizards& GetGroupWizards()
{
    static MissingWizards missing;
    IGroupWizards* installed = g_wizards.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : missing;
}

void SetGroupWizards(IGroupWizards* wizards)
{
    g_wizards.store(wizards, std::memory_order_release);
}
