#include "ui/wizards/WizardCorridorIntro.h"
