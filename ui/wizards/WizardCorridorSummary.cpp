#include "ui/wizards/WizardCorridorSummary.h"
