/*
 * Runs the generator when the page is shown, turns its output into coloured lines, and hands that
 * output to the model on Next or Finish. The wizard holds the generated items and target groups;
 * this state keeps names and colours for display. ApplyOnce works only after OnSetActive has
 * rearmed it.
 */
#include "ui/wizards/WizardSummaryState.h"

#include "foundation/Lang.h"
#include "ui/wizards/Wizard.h"

namespace {

std::string Multiline(uint32_t id)
{
    std::string text;
    GetLang().GetTextMultiline(text, id);
    return text;
}

} // namespace

CWizardSummaryState::CWizardSummaryState(WizardPageKind kind, CWizard& wizard, Look look)
    : CWizardPageState(kind, wizard), m_Look(look)
{
}

void CWizardSummaryState::OnSetActive()
{
    SetButtons(kBack | kNext | kFinish);
    SetTitleTextId(GetWizard().GetTitleTextId());
    GetWizard().Generate();
    // Each generation gets its own hand-over, so coming back to the page lets the new output be
    // applied.
    m_bApplied = false;
    ShowGenerated();
}

void CWizardSummaryState::ShowGenerated()
{
    const CWizard& wizard = GetWizard();
    const bool anyItem = wizard.AnyGeneratedItemExists();
    const bool anyGroup = wizard.AnyTargetGroupExists();
    const auto colour = [](bool marked, bool exists) { return marked ? (exists ? kRed : kGreen) : kBlack; };

    m_EntryLines.clear();
    for (const CWizard::GeneratedItem& item : wizard.m_GeneratedItems)
        m_EntryLines.push_back({item.name, colour(anyItem, item.exists), kWhite});
    // The map keeps the target groups in ascending number.
    m_GroupLines.clear();
    for (const auto& [number, group] : wizard.m_TargetGroups)
        m_GroupLines.push_back({group.name, colour(anyGroup, group.exists), kWhite});

    m_bGroupsMark = anyGroup;
    m_GroupsTooltip = Multiline(kGroupsMarkText);
    m_bEntriesMark = anyItem;
    // Assigned afresh, so limit texts appended at an earlier showing do not pile up.
    m_EntriesTooltip = Multiline(kEntriesMarkText);
    if (wizard.TooManyEvents())
        m_EntriesTooltip += "\n" + Multiline(kTooManyEventsText);
    if (wizard.TooManyConditions())
        m_EntriesTooltip += "\n" + Multiline(kTooManyConditionsText);
    // The flag alone is not enough: an empty list has no coloured line to explain.
    m_bLegend = (anyItem && !m_EntryLines.empty()) || (anyGroup && !m_GroupLines.empty());
}

bool CWizardSummaryState::ApplyOnce()
{
    if (m_bApplied)
        return false;
    // Set before the call, so a nested request while Apply runs is refused too.
    m_bApplied = true;
    GetWizard().Apply(false);
    return true;
}

int CWizardSummaryState::OnWizardNext()
{
    ApplyOnce();
    return kGoOn;
}

bool CWizardSummaryState::OnWizardFinish()
{
    ApplyOnce();
    return true;
}
