#include "ui/wizards/Wizard.h"

void CWizard::Generate() {}

void CWizard::Apply(bool onlyMultisensors)
{
    (void)onlyMultisensors;
}

bool CWizard::TooManyEvents() const
{
    return false;
}

bool CWizard::TooManyConditions() const
{
    return false;
}

bool CWizard::AnyTargetGroupExists() const
{
    return false;
}

bool CWizard::AnyGeneratedItemExists() const
{
    return false;
}

void CWizard::AllocateTargetGroup(uint32_t area)
{
    (void)area;
}

void CWizard::AddAreaAndPartitionLogic() {}

void CWizard::AddPathLogic() {}

std::vector<std::vector<uint32_t>> CWizard::FindAllPaths(uint32_t from, uint32_t to) const
{
    (void)from;
    (void)to;
    return {};
}

void CWizard::AddPathEntries(uint32_t a, uint32_t b, const std::vector<std::vector<uint32_t>>& paths)
{
    (void)a;
    (void)b;
    (void)paths;
}

void CWizard::MoveControlDevices(bool onlyMultisensors)
{
    (void)onlyMultisensors;
}

void CWizard::ApplyConditions() {}

void CWizard::ApplyRoutingEntries() {}
