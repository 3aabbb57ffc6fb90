/*
 * Keeps the pointer to the installed wizards and a fallback object that answers while none is set.
 * SetGroupWizards stores the pointer with release order and GetGroupWizards loads it with acquire
 * order, so a thread that gets the implementation also sees it fully built. The pointer is not
 * owned: the implementation must live as long as callers may use it.
 */
#include "ui/kit/GroupWizards.h"

#include <atomic>

#include "foundation/Diagnostics.h"
#include "model/BigSceneType.h"

namespace {

class MissingWizards : public IGroupWizards {
public:
    bool RunWizard(int type, int /*startValue*/, const std::vector<uint32_t>& groups,
                   std::vector<WizardResult>& /*results*/, const std::string& title) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0,
                 "The configuration wizards are not there yet: wizard %d \"%s\" over %u groups cancelled", type,
                 title.c_str(), static_cast<unsigned>(groups.size()));
        // The results stay untouched, so a cancelled run proposes nothing to create.
        return false;
    }
    void ConfigureDropWizard(int /*type*/, int /*startPage*/, const std::vector<uint32_t>& objects,
                             std::vector<WizardResult>& entries) override
    {
        if (objects.empty())
            return;
        const auto word = [](uint32_t group) { return BigSceneType(static_cast<uint16_t>(group), 0, 0, 0).Word(); };
        // Groups 5, 6 and 9 give one entry from 5 to 9, the middle one being passed over; a single
        // group becomes both trigger and action. Only the low 16 bits of a group number reach its
        // scene word.
        entries.push_back(WizardResult{word(objects.front()), word(objects.back()), -1, std::string()});
    }
    bool RunDropWizard(int type, const std::string& title, std::vector<WizardResult>& entries) override
    {
        DIAG_LOG(DF_UI, DL_WARNING, 0,
                 "The configuration wizards are not there yet: drop wizard %d \"%s\" with %u entries cancelled", type,
                 title.c_str(), static_cast<unsigned>(entries.size()));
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
