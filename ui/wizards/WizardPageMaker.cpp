#include "ui/wizards/WizardPageMaker.h"

#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "ui/wizards/WizardEntry.h"
#include "ui/wizards/WizardEntryState.h"
#include "ui/wizards/WizardEventConfig.h"
#include "ui/wizards/WizardEventConfigState.h"
#include "ui/wizards/WizardEventTypeSelection.h"
#include "ui/wizards/WizardEventTypeSelectionState.h"
#include "ui/wizards/WizardPage.h"

std::unique_ptr<CWizardPageState> MakeWizardPageState(WizardPageKind kind, CWizard& wizard)
{
    switch (kind) {
    case WizardPageKind::Entry:
        return std::make_unique<CWizardEntryState>(wizard, GetSystemOptions(), GetUserProfile());
    case WizardPageKind::EventTypeSelection:
        return std::make_unique<CWizardEventTypeSelectionState>(wizard, GetSystemOptions(), GetUserProfile());
    case WizardPageKind::EventConfig:
        return std::make_unique<CWizardEventConfigState>(wizard, CWizardEventConfigState::SystemLocalNode());
    default:
        return std::make_unique<CWizardPageState>(kind, wizard);
    }
}

CWizardPage* MakeWizardPage(CWizardPageState& state, CWizardSheet& sheet)
{
    if (auto* entry = dynamic_cast<CWizardEntryState*>(&state))
        return new CWizardEntry(*entry, sheet);
    if (auto* kinds = dynamic_cast<CWizardEventTypeSelectionState*>(&state))
        return new CWizardEventTypeSelection(*kinds, sheet);
    if (auto* link = dynamic_cast<CWizardEventConfigState*>(&state))
        return new CWizardEventConfig(*link, sheet);
    switch (state.GetKind()) {
    default:
        return new CWizardPage(state, sheet);
    }
}
