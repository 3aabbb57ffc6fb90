#include "ui/wizards/Wizard.h"

int32_t CWizard::CreateCondition(const std::string& name, int32_t kind)
{
    (void)name;
    (void)kind;
    return 0;
}

bool CWizard::AddConditionRefTerm(const std::string& name, int32_t condition, int32_t referenced)
{
    (void)name;
    (void)condition;
    (void)referenced;
    return false;
}

bool CWizard::AddLastSceneTerm(const std::string& name, int32_t condition)
{
    (void)name;
    (void)condition;
    return false;
}

void CWizard::CreateRoutingEntry(const std::string& name, int32_t kind, uint32_t triggerGroup, uint32_t actionGroup,
                                 int32_t condition)
{
    (void)name;
    (void)kind;
    (void)triggerGroup;
    (void)actionGroup;
    (void)condition;
}

bool CWizard::CheckDuplicateRoutingEntries(const rapidjson::Document& document)
{
    (void)document;
    return false;
}
