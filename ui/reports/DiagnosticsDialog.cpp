/*
 * Connects the property grid and the Save and Delete buttons to the dialog model, which holds the
 * choices. A grid edit enters the model through OnItemChanged, and SyncItems then writes the
 * model's state back to the grid. Generating reads only the model's category mask and hands a new
 * document, its view model and a fill callback to the reports view.
 */
#include "ui/reports/DiagnosticsDialog.h"

#include <QPushButton>

#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/reports/DiagnosticReportDoc.h"
#include "ui/reports/DiagnosticReportViewModel.h"
#include "ui/reports/ReportGridItems.h"
#include "ui/reports/ReportsView.h"

namespace {

constexpr const char* kModule = "DiagnosticsDialog";
constexpr double kDivider = 0.66;
// No entry of the preset choice is chosen.
constexpr int32_t kNoPreset = -1;

} // namespace

CDiagnosticsDialog::CDiagnosticsDialog(CReportsView* reports, CProfile& profile, QWidget* parent,
                                       std::string settingsFile)
    : CReportDialogBase({kCaption, kPlacementSection, kHelpTopic, kDivider}, reports, parent, std::move(settingsFile)),
      m_Model(profile)
{
    m_pSave = new QPushButton(QStringLiteral("&Save"));
    m_pDelete = new QPushButton(QStringLiteral("&Delete"));
    AddSideButton(m_pSave);
    AddSideButton(m_pDelete);
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // BuildGrid fills the preset choice from the model's entries, so the model has to be built
    // before it.
    m_Model.Build();
    BuildGrid();
    EnableGenerateButtons(false);
}

void CDiagnosticsDialog::BuildGrid()
{
    // The item pointers kept by the dialog belong to the old grid; each is assigned again below
    // before SyncItems uses it.
    ClearGrid();
    CXTPPropertyGridItemCategory* presets = AddCategory(kPresetCategoryText);
    m_pPreset = static_cast<CXTPPropertyGridItemEnum*>(
        presets->AddChildItem(reportgrid::Choice(kPresetCategoryText, kPresetDescriptionText, kNoPreset)));
    auto name = std::make_unique<CXTPPropertyGridItem>(GetLang().GetText(kNameCaptionText) + ":");
    name->SetDescription(GetLang().GetText(kNameDescriptionText));
    // The category takes ownership of the item; the dialog keeps a plain pointer for later syncing
    // and for comparison in OnItemChanged.
    m_pName = presets->AddChildItem(std::move(name));
    CXTPPropertyGridItemCategory* categories = AddCategory(kCategoriesText);
    for (uint32_t c = 0; c < CDiagnosticsDialogModel::kCategoryCount; ++c)
        m_Categories[c] = static_cast<CXTPPropertyGridItemBool*>(categories->AddChildItem(
            reportgrid::CheckBox(CDiagnosticReportViewModel::CategoryNameText(c),
                                 CDiagnosticReportViewModel::CategoryDescriptionText(c), false)));
    SyncItems();
    ShowGrid();
    SyncButtons();
}

// Copies model to grid only. The choice list is refilled each time because a save can add an
// entry, and the enum values are preset ids, not positions in the list.
void CDiagnosticsDialog::SyncItems()
{
    m_pPreset->RemoveAllChoices();
    for (const CDiagnosticsDialogModel::Entry& entry : m_Model.Entries())
        m_pPreset->AddChoice(entry.name, static_cast<int32_t>(entry.id));
    if (const std::optional<size_t> chosen = m_Model.Chosen())
        m_pPreset->SetEnum(static_cast<int32_t>(m_Model.Entries()[*chosen].id));
    else
        m_pPreset->SetValueAndDefault(std::string());
    m_pName->SetValue(m_Model.NameValue());
    // The name can be typed only while the new-preset entry is chosen.
    m_pName->SetReadOnly(!m_Model.IsNameEditable());
    for (uint32_t c = 0; c < CDiagnosticsDialogModel::kCategoryCount; ++c)
        m_Categories[c]->SetBool(m_Model.IsChecked(c));
}

void CDiagnosticsDialog::SyncButtons()
{
    m_pSave->setEnabled(m_Model.CanSave());
    m_pDelete->setEnabled(m_Model.CanDelete());
}

void CDiagnosticsDialog::OnItemChanged(CXTPPropertyGridItem& item)
{
    if (&item == m_pPreset) {
        const auto& entries = m_Model.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            // The grid gives an id but the model wants a position. With no user presets, the
            // new-preset entry has id 65535 and position 4. ChoosePreset leaves the entry list
            // alone, so iterating over it here stays valid.
            if (static_cast<int32_t>(entries[i].id) == m_pPreset->GetEnum())
                m_Model.ChoosePreset(i);
        }
    } else if (&item == m_pName) {
        m_Model.SetName(m_pName->GetValue());
    } else {
        for (uint32_t c = 0; c < CDiagnosticsDialogModel::kCategoryCount; ++c) {
            // Items are recognised by address; the matching array index is the category number.
            if (&item == m_Categories[c])
                m_Model.SetCategory(c, m_Categories[c]->GetBool());
        }
    }
    // One edit can change other items: choosing a preset sets boxes and name, and typing a
    // built-in preset's name sets the boxes.
    SyncItems();
    RefreshRows();
    SyncButtons();
    UpdateGenerateButtons();
}

uint32_t CDiagnosticsDialog::ToggleSelectAll()
{
    m_Model.ToggleAll();
    SyncItems();
    return m_Model.SelectAllButtonText();
}

void CDiagnosticsDialog::OnSave()
{
    if (m_Model.Save()) {
        SyncItems();
        RefreshRows();
    }
    // Runs after a failed save too, when the items are left as they were.
    SyncButtons();
}

void CDiagnosticsDialog::OnDelete()
{
    // The grid is made again from scratch; the generate buttons keep their state.
    if (m_Model.Delete())
        BuildGrid();
    SyncButtons();
}

bool CDiagnosticsDialog::GenerateReport()
{
    const uint32_t mask = m_Model.Mask();
    if (mask == 0 || Reports() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    auto document = std::make_unique<CDiagnosticReportDoc>();
    // The view model takes the raw document pointer before ownership moves to the reports view;
    // moving the unique_ptr does not move the document, so the pointer stays valid.
    auto model = std::make_unique<CDiagnosticReportViewModel>(document.get());
    // The mask is captured by value, so the callback does not depend on the dialog. Its cast
    // requires that it be called with the document passed here.
    Reports()->AddReport(std::move(document), std::move(model), kReportNameText,
                         [mask](CReportDocumentBase& doc) { static_cast<CDiagnosticReportDoc&>(doc).Generate(mask); });
    return true;
}
