/*
 * Shows the emergency report model's result boxes and test periods in a property grid and starts
 * the report. The constructor makes the items and then copies the model's state into them; later
 * edits go the other way through OnItemChanged. Generating first asks the model for a reason to
 * refuse, then passes its option word to a new document through the reports view.
 */
#include "ui/reports/EmergencyReportDialog.h"

#include <QPushButton>

#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/reports/EmergencyReportDoc.h"
#include "ui/reports/EmergencyReportViewModel.h"
#include "ui/reports/ReportGridItems.h"
#include "ui/reports/ReportsView.h"

namespace {

constexpr const char* kModule = "EmergencyReportDialog";
constexpr double kDivider = 0.66;

// Builds one period choice, used for both function and duration tests. Each choice carries the
// entry's period value, not its position: the duration entry with text 350 is second in its list
// but has value 4. The category owns the item, and the returned pointer is only for access.
CXTPPropertyGridItemEnum* AddPeriods(CXTPPropertyGridItemCategory& category,
                                     const std::vector<CEmergencyReportDialogModel::PeriodEntry>& entries)
{
    auto item = reportgrid::Choice(CEmergencyReportDialogModel::kPeriodCaptionText,
                                   CEmergencyReportDialogModel::kPeriodDescriptionText,
                                   static_cast<int32_t>(CEmergencyReportDialogModel::kNoPeriod));
    for (const auto& entry : entries)
        item->AddChoice(reportgrid::EntryText(entry.text, reportgrid::EntryUse::Period),
                        static_cast<int32_t>(entry.value));
    return static_cast<CXTPPropertyGridItemEnum*>(category.AddChildItem(std::move(item)));
}

} // namespace

CEmergencyReportDialog::CEmergencyReportDialog(CReportsView* reports, QWidget* parent, std::string settingsFile)
    : CModelReportDialog({kCaption, kPlacementSection, kHelpTopic, kDivider}, reports, parent, std::move(settingsFile))
{
    CXTPPropertyGridItemCategory* results = AddCategory(CEmergencyReportDialogModel::kResultsCategoryText);
    // The same index stands for a box in this table, in m_Results and in the model, so the three
    // must keep one order.
    const auto& boxes = CEmergencyReportDialogModel::ResultBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        m_Results[i] = static_cast<CXTPPropertyGridItemBool*>(
            results->AddChildItem(reportgrid::CheckBox(boxes[i].text, boxes[i].description, false)));
    m_pFunctionPeriod = AddPeriods(*AddCategory(CEmergencyReportDialogModel::kFunctionCategoryText),
                                   CEmergencyReportDialogModel::FunctionPeriods());
    m_pDurationPeriod = AddPeriods(*AddCategory(CEmergencyReportDialogModel::kDurationCategoryText),
                                   CEmergencyReportDialogModel::DurationPeriods());
    // The model has run the select-all action once as the dialog opens.
    Button(kSelectAll)->setText(QString::fromStdString(GetLang().GetText(CEmergencyReportDialogModel::kSelectAllDoneText)));
    // The boxes were made unchecked, so the model's state is copied in before the grid is shown;
    // this needs all item pointers to be set.
    SyncItems();
    ShowGrid();
    UpdateGenerateButtons();
}

void CEmergencyReportDialog::SyncItems()
{
    for (size_t i = 0; i < m_Results.size(); ++i)
        m_Results[i]->SetBool(m_Model.GetResult(i));
    m_pFunctionPeriod->SetEnum(static_cast<int32_t>(m_Model.GetFunctionPeriod()));
    m_pDurationPeriod->SetEnum(static_cast<int32_t>(m_Model.GetDurationPeriod()));
}

void CEmergencyReportDialog::OnItemChanged(CXTPPropertyGridItem& item)
{
    // The changed item is found by address, and at most one of these comparisons matches.
    for (size_t i = 0; i < m_Results.size(); ++i) {
        if (&item == m_Results[i])
            m_Model.SetResult(i, m_Results[i]->GetBool());
    }
    if (&item == m_pFunctionPeriod)
        m_Model.SetFunctionPeriod(static_cast<uint32_t>(m_pFunctionPeriod->GetEnum()));
    // The cast brings back the period value stored with the choice, which the model later looks up
    // in its duration table.
    if (&item == m_pDurationPeriod)
        m_Model.SetDurationPeriod(static_cast<uint32_t>(m_pDurationPeriod->GetEnum()));
    UpdateGenerateButtons();
}

bool CEmergencyReportDialog::GenerateReport()
{
    // A text of 0 means there is nothing to refuse. An incomplete choice gets a message for the
    // user, while a missing reports view below is treated as a programming error.
    if (const uint32_t refusal = m_Model.RefusalText(); refusal != 0) {
        ShowRefusal(CEmergencyReportDialogModel::kReportNameText, 0, refusal);
        return false;
    }
    if (Reports() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t options = m_Model.GetOptionWord();
    auto document = std::make_unique<CEmergencyReportDoc>();
    // The view model is given the document's address before ownership moves on; the move leaves
    // the document where it is.
    auto model = std::make_unique<CEmergencyReportViewModel>(document.get());
    // The option word is copied into the callback, so later changes in the dialog do not affect
    // it. The cast expects the document passed in this same call.
    Reports()->AddReport(std::move(document), std::move(model), CEmergencyReportDialogModel::kReportNameText,
                         [options](CReportDocumentBase& doc) { static_cast<CEmergencyReportDoc&>(doc).Generate(options); });
    return true;
}
