#pragma once
// The diagnostic report's options dialog: the preset choice, the preset's
// name with Save and Delete, and the category check boxes of its model in the
// grid; Generate adds the report's tab.
#include <array>

#include "ui/reports/DiagnosticsDialogModel.h"
#include "ui/reports/ReportDialogBase.h"

class CProfile;
class CXTPPropertyGridItemBool;
class CXTPPropertyGridItemEnum;

class CDiagnosticsDialog : public CReportDialogBase {
public:
    static constexpr const char* kCaption = "System Diagnostics Report";
    static constexpr const char* kPlacementSection = "DiagnosticsDialog";
    static constexpr uint32_t kHelpTopic = 43;
    static constexpr int kSave = 1801;
    static constexpr int kDelete = 1802;
    static constexpr uint32_t kPresetCategoryText = 482;
    static constexpr uint32_t kPresetDescriptionText = 476;
    static constexpr uint32_t kNameCaptionText = 480;
    static constexpr uint32_t kNameDescriptionText = 470;
    static constexpr uint32_t kCategoriesText = 468;
    static constexpr uint32_t kReportNameText = 1527;

    // profile: where the user's presets are kept.
    CDiagnosticsDialog(CReportsView* reports, CProfile& profile, QWidget* parent = nullptr,
                       std::string settingsFile = {});

    CDiagnosticsDialogModel& Model() { return m_Model; }
    CXTPPropertyGridItemEnum* PresetItem() const { return m_pPreset; }
    CXTPPropertyGridItem* NameItem() const { return m_pName; }
    CXTPPropertyGridItemBool* CategoryItem(uint32_t category) const { return m_Categories[category]; }
    QPushButton* SaveButton() const { return m_pSave; }
    QPushButton* DeleteButton() const { return m_pDelete; }

    bool GenerateReport() override;
    void OnSave();
    void OnDelete();

protected:
    void OnItemChanged(CXTPPropertyGridItem& item) override;
    uint32_t ToggleSelectAll() override;
    bool CanGenerate() const override { return m_Model.CanGenerate(); }

private:
    // The grid from scratch: both categories and the preset list as the model has them.
    void BuildGrid();
    void SyncItems();
    void SyncButtons();

    CDiagnosticsDialogModel m_Model;
    CXTPPropertyGridItemEnum* m_pPreset = nullptr;
    CXTPPropertyGridItem* m_pName = nullptr;
    std::array<CXTPPropertyGridItemBool*, CDiagnosticsDialogModel::kCategoryCount> m_Categories{};
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pDelete = nullptr;
};
