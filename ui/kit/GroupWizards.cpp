#include "ui/kit/GroupWizards.h"

#include "foundation/Diagnostics.h"

namespace {

class AbsentWizards : public IGroupWizards {
public:
    bool RunWizard(int type, int /*startValue*/, const std::vector<uint32_t>& /*groups*/,
                   std::vector<WizardResult>& /*results*/, const std::string& /*title*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "Group wizard %d: the wizards are not there yet", type);
        return false;
    }
    int SelectWizard(int /*preset*/) override
    {
        DIAG_LOG(DF_UI, DL_INFO, 0, "Group wizards: the wizards are not there yet");
        return -1;
    }
};

} // namespace

IGroupWizards& GetGroupWizards()
{
    static AbsentWizards wizards;
    return wizards;
}
