/*
 * Finishes the summary, then tells the user which conditions are named in the area model.
 * OnWizardFinish runs the base class's finish before it reads the names, and takes an empty text
 * from ReportText as the sign that there is nothing to ask.
 */
#include "ui/wizards/WizardRoomPartitionSummaryState.h"

#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/wizards/Wizard.h"

std::string CWizardRoomPartitionSummaryState::ReportText(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    std::string text;
    GetLang().GetTextMultiline(text, kReportText);
    for (const std::string& name : names)
        text += "\n*   " + name;
    return text;
}

bool CWizardRoomPartitionSummaryState::OnWizardFinish()
{
    CWizardSummaryState::OnWizardFinish();
    const std::string report = ReportText(GetWizard().m_AreaModel.m_PartitionConditionNames);
    if (report.empty())
        return true;
    // The extra button answers 1; whatever the user answers, Finish succeeds.
    const int32_t answer =
        GetUserDialogs().AskButtons(report, {{GetLang().GetText(kReportButtonText), 1}}, DA_Cancel);
    if (answer != DA_Cancel)
        GetAppMainWindow().ShowPane(kConditionsPane);
    return true;
}
