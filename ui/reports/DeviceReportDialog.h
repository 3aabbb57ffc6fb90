/*
 * Ties four check boxes and two choices of the grid to the dialog model through two overrides:
 * OnItemChanged carries a grid edit to the model, SyncItems carries the model's state to the grid.
 */
#pragma once
// The device report's options dialog: the node kinds, grouping and notation
// of its model in the grid; Generate adds the report's tab.
#include <array>

#include "ui/reports/DeviceReportDialogModel.h"
#include "ui/reports/ModelReportDialog.h"

class CXTPPropertyGridItemBool;
class CXTPPropertyGridItemEnum;

class CDeviceReportDialog : public CModelReportDialog<CDeviceReportDialogModel> {
public:
    static constexpr const char* kCaption = "Devices Report";
    static constexpr const char* kPlacementSection = "DeviceDialog";
    static constexpr uint32_t kHelpTopic = 45;

    explicit CDeviceReportDialog(CReportsView* reports, QWidget* parent = nullptr, std::string settingsFile = {});

    // The caller keeps box below kKindBoxCount; the index follows the model's KindBoxes, so 0 is
    // the routers box.
    CXTPPropertyGridItemBool* KindItem(size_t box) const { return m_Kinds[box]; }
    CXTPPropertyGridItemEnum* GroupingItem() const { return m_pGrouping; }
    CXTPPropertyGridItemEnum* NotationItem() const { return m_pNotation; }

    bool GenerateReport() override;

protected:
    void OnItemChanged(CXTPPropertyGridItem& item) override;
    void SyncItems() override;

private:
    // Plain pointers to items handed to the grid's categories; null until the constructor has
    // added them.
    std::array<CXTPPropertyGridItemBool*, CDeviceReportDialogModel::kKindBoxCount> m_Kinds{};
    CXTPPropertyGridItemEnum* m_pGrouping = nullptr;
    CXTPPropertyGridItemEnum* m_pNotation = nullptr;
};
