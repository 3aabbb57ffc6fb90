#include "ui/wizards/WizardCorridorAuxConfig.h"
