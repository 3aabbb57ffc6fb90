#include "ui/wizards/WizardRoomPartitionConfig.h"
