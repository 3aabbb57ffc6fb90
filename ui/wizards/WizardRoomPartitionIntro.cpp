#include "ui/wizards/WizardRoomPartitionIntro.h"
