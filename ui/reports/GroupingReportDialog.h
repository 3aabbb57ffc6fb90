#pragma once
// The grouping report's options dialog: the node kinds, the scope and the
// group list of its model in the grid; Generate adds the report's tab, its
// rows grouped by group number while Ctrl is held.
#include <array>
#include <functional>

#include "ui/reports/GroupingReportDialogModel.h"
#include "ui/reports/ModelReportDialog.h"

class CXTPPropertyGridItemBool;
class CXTPPropertyGridItemEnum;

class CGroupingReportDialog : public CModelReportDialog<CGroupingReportDialogModel> {
public:
    static constexpr const char* kCaption = "Grouping Report";
    static constexpr const char* kPlacementSection = "GroupingReportDialog";
    static constexpr uint32_t kHelpTopic = 44;
    static constexpr size_t kKindCount = 5;
    static constexpr uint32_t kKindsCategoryText = 913;
    static constexpr uint32_t kScopeCategoryText = 942;
    static constexpr uint32_t kScopeCaptionText = 434;
    static constexpr uint32_t kScopeDescriptionText = 897;
    static constexpr uint32_t kGroupListText = 898;
    static constexpr uint32_t kGroupListDescriptionText = 901;
    static constexpr uint32_t kGroupListSyntaxText = 900;
    static constexpr uint32_t kReportNameText = 1529;

    explicit CGroupingReportDialog(CReportsView* reports, QWidget* parent = nullptr, std::string settingsFile = {});

    CXTPPropertyGridItemBool* KindItem(size_t box) const { return m_Kinds[box]; }
    CXTPPropertyGridItemEnum* ScopeItem() const { return m_pScope; }
    CXTPPropertyGridItem* GroupListItem() const { return m_pGroupList; }

    bool GenerateReport() override;

protected:
    void OnItemChanged(CXTPPropertyGridItem& item) override;
    void SyncItems() override;

private:
    std::array<CXTPPropertyGridItemBool*, kKindCount> m_Kinds{};
    CXTPPropertyGridItemEnum* m_pScope = nullptr;
    CXTPPropertyGridItem* m_pGroupList = nullptr;
};
