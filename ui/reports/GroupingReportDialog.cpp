/*
 * Shows the dialog model's choices in a property grid and starts the report from them. Edits reach
 * the model through OnItemChanged, while SyncItems carries the model's state back to the items.
 * GenerateReport lets the model check the input first, then hands a new document and view model to
 * the reports view. The item members are plain pointers to items handed over to the grid's
 * categories.
 */
#include "ui/reports/GroupingReportDialog.h"

#include <QGuiApplication>
#include <QPushButton>

#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/reports/GroupingReportDoc.h"
#include "ui/reports/GroupingReportViewModel.h"
#include "ui/reports/ReportGridItems.h"
#include "ui/reports/ReportsView.h"

namespace {

constexpr const char* kModule = "GroupingReportDialog";
// The default divider, and a taller description area instead.
constexpr double kDefaultDivider = 0;

struct ScopeEntry {
    uint32_t text;
    int32_t value;
};
constexpr ScopeEntry kScopes[] = {
    {635, CGroupingReportDialogModel::kAllGroups},
    {912, CGroupingReportDialogModel::kUngroupedOnly},
    {898, CGroupingReportDialogModel::kListedGroups},
};

} // namespace

CGroupingReportDialog::CGroupingReportDialog(CReportsView* reports, QWidget* parent, std::string settingsFile)
    : CModelReportDialog({kCaption, kPlacementSection, kHelpTopic, kDefaultDivider}, reports, parent,
                        std::move(settingsFile))
{
    CXTPPropertyGridItemCategory* kinds = AddCategory(kKindsCategoryText);
    const std::vector<uint32_t> kindTexts = CGroupingReportDialogModel::KindTextIds();
    // Box i stands for option bit 1 << i, so the order of the caption ids decides which bit a box
    // sets. The loop stops at the shorter of the two lists.
    for (size_t i = 0; i < m_Kinds.size() && i < kindTexts.size(); ++i)
        m_Kinds[i] = static_cast<CXTPPropertyGridItemBool*>(
            kinds->AddChildItem(reportgrid::CheckBox(kindTexts[i], 0, false)));

    CXTPPropertyGridItemCategory* scope = AddCategory(kScopeCategoryText);
    auto choice = reportgrid::Choice(kScopeCaptionText, kScopeDescriptionText, m_Model.GetScope());
    for (const ScopeEntry& entry : kScopes)
        choice->AddChoice(reportgrid::EntryText(entry.text, reportgrid::EntryUse::Scope), entry.value);
    m_pScope = static_cast<CXTPPropertyGridItemEnum*>(scope->AddChildItem(std::move(choice)));
    auto list = std::make_unique<CXTPPropertyGridItem>(GetLang().GetText(kGroupListText));
    list->SetDescription(GetLang().GetText(kGroupListDescriptionText) + "\n" +
                         GetLang().GetText(kGroupListSyntaxText));
    m_pGroupList = scope->AddChildItem(std::move(list));

    // The select-all action runs once as the dialog opens.
    Button(kSelectAll)->setText(QString::fromStdString(GetLang().GetText(ToggleSelectAll())));
    ShowGrid();
    UpdateGenerateButtons();
}

void CGroupingReportDialog::SyncItems()
{
    // Box 3, for example, is checked when bit 0x8 is set.
    for (size_t i = 0; i < m_Kinds.size(); ++i)
        m_Kinds[i]->SetBool((m_Model.GetKinds() & (1u << i)) != 0);
    m_pScope->SetEnum(m_Model.GetScope());
    m_pGroupList->SetReadOnly(!m_Model.IsGroupListEditable());
}

void CGroupingReportDialog::OnItemChanged(CXTPPropertyGridItem& item)
{
    // A changed kind box does not return early: it has to reach UpdateGenerateButtons, because the
    // model allows a report only while some kind is set.
    for (size_t i = 0; i < m_Kinds.size(); ++i) {
        if (&item == m_Kinds[i])
            m_Model.SetKind(1u << i, m_Kinds[i]->GetBool());
    }
    if (&item == m_pScope) {
        m_Model.SetScope(m_pScope->GetEnum());
        // The scope decides whether the list can be typed, so the read-only state follows at once.
        // The generate buttons can be left alone here, since CanGenerate looks at the kinds only.
        m_pGroupList->SetReadOnly(!m_Model.IsGroupListEditable());
        RefreshRows();
        return;
    }
    // The text is stored as typed; it is parsed when a report is asked for.
    if (&item == m_pGroupList)
        m_Model.SetGroupListText(m_pGroupList->GetValue());
    UpdateGenerateButtons();
}

bool CGroupingReportDialog::GenerateReport()
{
    std::vector<uint32_t> groups;
    // CheckGenerate also fills groups, which stays empty unless the scope is the listed groups.
    if (const auto refusal = m_Model.CheckGenerate(groups)) {
        ShowRefusal(refusal->titleId, refusal->instructionId, refusal->contentId);
        return false;
    }
    if (Reports() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Ctrl held while the report is made: the rows go by group number.
    const bool byNumber = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    const uint32_t options = m_Model.GetOptionWord();
    auto document = std::make_unique<CGroupingReportDoc>();
    // Must come before the document is moved below, since document.get() would be null afterwards.
    // The move changes the owner, not the object's address, so the view model's pointer remains
    // valid.
    auto model = std::make_unique<CGroupingReportViewModel>(document.get(), byNumber);
    Reports()->AddReport(std::move(document), std::move(model), kReportNameText,
                         [options, groups](CReportDocumentBase& doc) {
                             static_cast<CGroupingReportDoc&>(doc).GetGroupingsData(options, groups);
                         });
    return true;
}
