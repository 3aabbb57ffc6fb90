#include "ui/wizards/WizardEntryState.h"

#include "model/SystemOptions.h"
#include "settings/Profile.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardLink.h"

CWizardEntryState::CWizardEntryState(CWizard& wizard, SystemOptions& options, CProfile& profile)
    : CWizardPageState(WizardPageKind::Entry, wizard), m_Options(options), m_Profile(profile)
{
    // Each run starts with the star; the stored default is the starters' only.
    Choose(kStar);
}

void CWizardEntryState::Choose(int32_t strategy)
{
    GetWizard().m_Choice = strategy;
}

uint32_t CWizardEntryState::GetDescriptionTextId() const
{
    return GetWizard().m_Choice == kChain ? kChainText : kStarText;
}

void CWizardEntryState::OnSetActive()
{
    CWizardPageState::OnSetActive();
    SetButtons(kNext);
    SetTitleTextId(GetWizard().GetTitleTextId());
}

std::vector<std::pair<uint32_t, uint32_t>> CWizardEntryState::Pairs(const std::vector<uint32_t>& groups,
                                                                   int32_t strategy)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    if (groups.size() == 1)
        pairs.emplace_back(groups[0], 0);
    uint32_t from = groups.empty() ? 0 : groups[0];
    for (size_t i = 1; i < groups.size(); ++i) {
        pairs.emplace_back(from, groups[i]);
        if (strategy == kChain)
            from = groups[i];
    }
    return pairs;
}

int CWizardEntryState::OnWizardNext()
{
    CWizard& wizard = GetWizard();
    std::vector<WizardLink>* links = wizard.m_Links;
    if (links != nullptr) {
        links->clear();
        for (const auto& [trigger, action] : Pairs(wizard.m_SelectedGroups, wizard.m_Choice))
            links->push_back(WizardLink::Make(trigger, action, wizard.m_Kind));
    }
    // An unticked box leaves an earlier permanent choice as it was.
    if (m_bPermanent) {
        const uint32_t preferences = m_Options.GetDialogPreferences() | kPermanentStrategyBit;
        m_Options.SetDialogPreferences(preferences);
        m_Profile.SetUInt("Dialog Preferences", preferences, false);
        m_Profile.SetUInt("DefaultEventStrategy", static_cast<uint32_t>(wizard.m_Choice), false);
    }
    return CWizardPageState::OnWizardNext();
}
