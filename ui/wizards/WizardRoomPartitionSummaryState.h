#pragma once
// The room-partition wizard's summary. After Finish has applied the output,
// the conditions made for the partitions are named to the user (text 3270,
// one "*" line each), who may then go to the conditions pane.
#include <string>
#include <vector>

#include "ui/wizards/WizardSummaryState.h"

class CWizardRoomPartitionSummaryState : public CWizardSummaryState {
public:
    static constexpr Look kLook = {3219};
    static constexpr uint32_t kReportText = 3270;
    static constexpr uint32_t kReportButtonText = 3086;
    static constexpr int kConditionsPane = 51445;

    explicit CWizardRoomPartitionSummaryState(CWizard& wizard)
        : CWizardSummaryState(WizardPageKind::RoomPartitionSummary, wizard, kLook)
    {
    }

    bool OnWizardFinish() override;

    // Text 3270 and a "\n*   name" line for each name; empty without names.
    static std::string ReportText(const std::vector<std::string>& names);
};
