#include "ui/wizards/WizardStairwellSummary.h"
