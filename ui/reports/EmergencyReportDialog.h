#pragma once
// The emergency report's options dialog: the result boxes and the two test
// periods of its model in the grid; Generate adds the report's tab.
#include <array>

#include "ui/reports/EmergencyReportDialogModel.h"
#include "ui/reports/ModelReportDialog.h"

class CXTPPropertyGridItemBool;
class CXTPPropertyGridItemEnum;

class CEmergencyReportDialog : public CModelReportDialog<CEmergencyReportDialogModel> {
public:
    static constexpr const char* kCaption = "Emergency Report";
    static constexpr const char* kPlacementSection = "EmergencyDialog";
    static constexpr uint32_t kHelpTopic = 46;

    explicit CEmergencyReportDialog(CReportsView* reports, QWidget* parent = nullptr, std::string settingsFile = {});

    CXTPPropertyGridItemBool* ResultItem(size_t box) const { return m_Results[box]; }
    CXTPPropertyGridItemEnum* FunctionPeriodItem() const { return m_pFunctionPeriod; }
    CXTPPropertyGridItemEnum* DurationPeriodItem() const { return m_pDurationPeriod; }

    bool GenerateReport() override;

protected:
    void OnItemChanged(CXTPPropertyGridItem& item) override;
    void SyncItems() override;

private:
    std::array<CXTPPropertyGridItemBool*, CEmergencyReportDialogModel::kResultBoxCount> m_Results{};
    CXTPPropertyGridItemEnum* m_pFunctionPeriod = nullptr;
    CXTPPropertyGridItemEnum* m_pDurationPeriod = nullptr;
};
