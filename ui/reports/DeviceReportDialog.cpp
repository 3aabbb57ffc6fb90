/*
 * Fills the property grid from the dialog model's static tables and keeps grid and model in step.
 * An edit in the grid reaches OnItemChanged, which writes the item's value to the model; SyncItems
 * goes the other way and copies the model's state into the items. GenerateReport reads the model's
 * option word and not the items, so a new item has no effect on the report until OnItemChanged
 * carries it over.
 */
#include "ui/reports/DeviceReportDialog.h"

#include <QPushButton>

#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/reports/DeviceReportDoc.h"
#include "ui/reports/DeviceReportViewModel.h"
#include "ui/reports/ReportGridItems.h"
#include "ui/reports/ReportsView.h"

namespace {

constexpr const char* kModule = "DeviceReportDialog";
constexpr double kDivider = 0.66;

std::string EntryCaption(const CDeviceReportDialogModel::ChoiceEntry& entry)
{
    // A fixed text wins over the text id, so the notation entries, whose id is 0, never reach the
    // language lookup.
    if (entry.fixedText != nullptr)
        return entry.fixedText;
    std::string title;
    return GetLang().GetTextTitle(title, entry.text);
}

CXTPPropertyGridItemEnum* AddChoice(CXTPPropertyGridItemCategory& category, uint32_t captionId, uint32_t descriptionId,
                                    int32_t value, const std::vector<CDeviceReportDialogModel::ChoiceEntry>& entries)
{
    auto item = reportgrid::Choice(captionId, descriptionId, value);
    for (const auto& entry : entries)
        item->AddChoice(EntryCaption(entry), entry.value);
    // The move hands the item to the category, so the plain pointer that AddChildItem gives back
    // is the one callers keep.
    return static_cast<CXTPPropertyGridItemEnum*>(category.AddChildItem(std::move(item)));
}

} // namespace

CDeviceReportDialog::CDeviceReportDialog(CReportsView* reports, QWidget* parent, std::string settingsFile)
    : CModelReportDialog({kCaption, kPlacementSection, kHelpTopic, kDivider}, reports, parent, std::move(settingsFile))
{
    using Model = CDeviceReportDialogModel;
    CXTPPropertyGridItemCategory* kinds = AddCategory(Model::kKindsCategoryText);
    const auto& boxes = Model::KindBoxes();
    // Item i stands for the model's box i. SyncItems and OnItemChanged rely on both following the
    // order of KindBoxes.
    for (size_t i = 0; i < boxes.size(); ++i)
        m_Kinds[i] = static_cast<CXTPPropertyGridItemBool*>(
            kinds->AddChildItem(reportgrid::CheckBox(boxes[i].text, boxes[i].description, false)));
    m_pGrouping = AddChoice(*AddCategory(Model::kGroupingCategoryText), Model::kGroupingCaptionText,
                            Model::kGroupingDescriptionText, m_Model.GetGrouping(), Model::GroupingEntries());
    m_pNotation = AddChoice(*AddCategory(Model::kNotationCategoryText), Model::kNotationCaptionText,
                            Model::kNotationDescriptionText, m_Model.GetNotation(), Model::NotationEntries());
    // The model has run the select-all action once as the dialog opens.
    Button(kSelectAll)->setText(QString::fromStdString(GetLang().GetText(Model::kSelectAllDoneText)));
    // The boxes were just made unchecked while the model starts with its kinds checked, so they
    // are synced before the grid is shown.
    SyncItems();
    ShowGrid();
    UpdateGenerateButtons();
}

void CDeviceReportDialog::SyncItems()
{
    for (size_t i = 0; i < m_Kinds.size(); ++i)
        m_Kinds[i]->SetBool(m_Model.GetKind(i));
    m_pGrouping->SetEnum(m_Model.GetGrouping());
    m_pNotation->SetEnum(m_Model.GetNotation());
}

void CDeviceReportDialog::OnItemChanged(CXTPPropertyGridItem& item)
{
    for (size_t i = 0; i < m_Kinds.size(); ++i) {
        if (&item == m_Kinds[i])
            m_Model.SetKind(i, m_Kinds[i]->GetBool());
    }
    if (&item == m_pGrouping)
        m_Model.SetGrouping(m_pGrouping->GetEnum());
    if (&item == m_pNotation)
        m_Model.SetNotation(m_pNotation->GetEnum());
    UpdateGenerateButtons();
}

bool CDeviceReportDialog::GenerateReport()
{
    if (Reports() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t options = m_Model.GetOptionWord();
    auto document = std::make_unique<CDeviceReportDoc>();
    // The view model takes the document's plain pointer before the move below; moving a unique_ptr
    // does not move the object, so the pointer stays right.
    auto model = std::make_unique<CDeviceReportViewModel>(document.get());
    // The callback captures the option word by value, so it does not depend on the dialog or its
    // model when it runs.
    Reports()->AddReport(std::move(document), std::move(model), CDeviceReportDialogModel::kReportNameText,
                         [options](CReportDocumentBase& doc) { static_cast<CDeviceReportDoc&>(doc).Generate(options); });
    return true;
}
