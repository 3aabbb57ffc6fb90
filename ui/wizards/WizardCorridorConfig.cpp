#include "ui/wizards/WizardCorridorConfig.h"
