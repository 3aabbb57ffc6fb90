#pragma once
// The one place that knows every page class of the wizards: the state of a
// page kind, and the window of a state.
#include <memory>

#include "ui/wizards/WizardPageState.h"

class CWizard;
class CWizardPage;
class CWizardSheet;

// The page state of the kind; a kind without a class of its own gets a plain state.
std::unique_ptr<CWizardPageState> MakeWizardPageState(WizardPageKind kind, CWizard& wizard);
// The window of the state; a state of no page class gets a plain page.
CWizardPage* MakeWizardPage(CWizardPageState& state, CWizardSheet& sheet);
