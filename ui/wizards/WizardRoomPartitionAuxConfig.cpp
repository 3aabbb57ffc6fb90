#include "ui/wizards/WizardRoomPartitionAuxConfig.h"
