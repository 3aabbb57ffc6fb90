#pragma once
// The group wizards as the lists and drop rules open them.
#include <cstdint>
#include <string>
#include <vector>

struct WizardResult {
    uint32_t trigger = 0;
    uint32_t action = 0;
    uint32_t condition = 0;
    std::string name;
};

class IGroupWizards {
public:
    virtual ~IGroupWizards() = default;
    // The modal run; true on OK.
    virtual bool RunWizard(int type, int startValue, const std::vector<uint32_t>& groups,
                           std::vector<WizardResult>& results, const std::string& title) = 0;
    // The wizard chosen, -1 on Cancel.
    virtual int SelectWizard(int preset) = 0;
};

IGroupWizards& GetGroupWizards();
