/*
 * Holds the table of routing-entry kinds and applies the chosen one when the user goes on.
 * OnWizardNext stamps the kind on the wizard and on every existing link, so link pages that follow
 * can decide which lists to disable. If the choice is permanent, it also goes into the options and
 * the profile, from which OnShow later restores the tick.
 */
#include "ui/wizards/WizardEventTypeSelectionState.h"

#include "model/SystemOptions.h"
#include "settings/Profile.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardLink.h"

namespace {

// The line selected at start: Group Redirect.
constexpr int kGroupRedirectLine = 1;

} // namespace

const std::vector<CWizardEventTypeSelectionState::Kind>& CWizardEventTypeSelectionState::Kinds()
{
    // The position in this table is the selection index, so moving lines also means adapting
    // kGroupRedirectLine.
    static const std::vector<Kind> kinds = {
        {19, 14},   // Scene Condition
        {14, 2},    // Group Redirect
        {6, 1},     // Block Redirect
        {25, 0},    // Scene Redirect
        {13, 8},    // Group Link
        {5, 7},     // Block Link
        {23, 6},    // Scene Link
        {9, 3},     // Corridor Hold
        {2161, 98}, // Light Over Time
        {8, 5},     // Constant Light
        {15, 84},   // Open Loop Constant Light
        {17, 86},   // Open Loop Scene Recall
    };
    return kinds;
}

CWizardEventTypeSelectionState::CWizardEventTypeSelectionState(CWizard& wizard, SystemOptions& options,
                                                               CProfile& profile)
    : CWizardPageState(WizardPageKind::EventTypeSelection, wizard),
      m_Options(options),
      m_Profile(profile),
      m_Selection(kGroupRedirectLine)
{
}

void CWizardEventTypeSelectionState::OnShow()
{
    // Only ever turns the flag on; a tick set by the user survives when the option bit is clear.
    if ((m_Options.GetDialogPreferences() & kPermanentKindBit) != 0)
        m_bPermanent = true;
}

void CWizardEventTypeSelectionState::OnSetActive()
{
    CWizardPageState::OnSetActive();
    SetTitleTextId(GetWizard().GetTitleTextId());
}

int CWizardEventTypeSelectionState::OnWizardNext()
{
    const std::vector<Kind>& kinds = Kinds();
    // An index outside the table, such as -1, leaves kind, links and preferences untouched, yet
    // the wizard still moves on.
    if (m_Selection >= 0 && m_Selection < static_cast<int>(kinds.size())) {
        const uint8_t kind = kinds[static_cast<size_t>(m_Selection)].kind;
        CWizard& wizard = GetWizard();
        wizard.m_Kind = kind;
        if (std::vector<WizardLink>* links = wizard.m_Links) {
            for (WizardLink& link : *links) {
                link.trigger.SetAction(kind);
                link.action.SetAction(kind);
            }
        }
        if (m_bPermanent) {
            // The bit is added to the other preferences instead of replacing them: 0x5 becomes
            // 0x7. Options and profile get the same value, as OnShow reads the options.
            const uint32_t preferences = m_Options.GetDialogPreferences() | kPermanentKindBit;
            m_Options.SetDialogPreferences(preferences);
            m_Profile.SetUInt("Dialog Preferences", preferences, false);
            m_Profile.SetUInt("DefaultEventForEventChoice", kind, false);
        }
    }
    return CWizardPageState::OnWizardNext();
}
