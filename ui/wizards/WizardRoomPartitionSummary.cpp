#include "ui/wizards/WizardRoomPartitionSummary.h"
