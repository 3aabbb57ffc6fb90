/*
 * Adds only a type to CWizardSummaryPage: the constructor takes the matching state and hands it to
 * the base.
 */
#pragma once
// The window of the room-partition wizard's summary.
#include "ui/wizards/WizardSummaryPage.h"
#include "ui/wizards/WizardRoomPartitionSummaryState.h"

class CWizardRoomPartitionSummary : public CWizardSummaryPage {
    Q_OBJECT
public:
    CWizardRoomPartitionSummary(CWizardRoomPartitionSummaryState& state, CWizardSheet& sheet)
        : CWizardSummaryPage(state, sheet)
    {
    }
};
