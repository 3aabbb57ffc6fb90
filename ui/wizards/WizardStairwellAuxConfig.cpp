#include "ui/wizards/WizardStairwellAuxConfig.h"
