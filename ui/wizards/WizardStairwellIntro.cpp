#include "ui/wizards/WizardStairwellIntro.h"
