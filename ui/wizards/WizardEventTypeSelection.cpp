/*
 * Shows the routing-entry kinds as a list with a box below it and passes the user's choice to the
 * state object. Row numbers are the only link between the two: a row is an index into the state's
 * Kinds(). Activation copies the selection from state to list, showing the page refreshes the box,
 * and leaving copies both back.
 */
#include "ui/wizards/WizardEventTypeSelection.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "foundation/Lang.h"
#include "ui/wizards/WizardEventTypeSelectionState.h"

namespace {

constexpr const char* kPermanentText =
    "Only show if SHIFT is pressed (the selected routing entry will be used as default)";

} // namespace

CWizardEventTypeSelection::CWizardEventTypeSelection(CWizardEventTypeSelectionState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet),
      m_Kinds(state),
      m_pList(new QListWidget(this)),
      m_pPermanent(new QCheckBox(QString::fromUtf8(kPermanentText), this))
{
    const CLang& lang = GetLang();
    std::string instruction;
    lang.GetTextMultiline(instruction, CWizardEventTypeSelectionState::kInstructionText);
    auto* text = new QLabel(QString::fromStdString(instruction), this);
    text->setWordWrap(true);
    m_pList->setObjectName("entryKinds");
    m_pPermanent->setObjectName("permanentKind");
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are added in the order of Kinds(), without skipping any. Sorting or filtering the list
    // would make the row handed to Select name another kind.
    for (const CWizardEventTypeSelectionState::Kind& kind : CWizardEventTypeSelectionState::Kinds()) {
        auto* item = new QListWidgetItem(QString::fromStdString(lang.GetText(kind.textId)), m_pList);
        item->setData(Qt::UserRole, int{kind.kind});
    }
    m_pList->setCurrentRow(m_Kinds.GetSelection());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_pList);
    layout->addWidget(m_pPermanent);
}

void CWizardEventTypeSelection::showEvent(QShowEvent* event)
{
    // OnShow has to come before the box is set, since it may turn the permanent flag on.
    CWizardPage::showEvent(event);
    m_Kinds.OnShow();
    m_pPermanent->setChecked(m_Kinds.IsPermanent());
}

void CWizardEventTypeSelection::OnActivated()
{
    m_pList->setCurrentRow(m_Kinds.GetSelection());
}

void CWizardEventTypeSelection::OnLeaving()
{
    // currentRow is -1 when nothing is selected; the state accepts that, and its OnWizardNext then
    // changes no link.
    m_Kinds.Select(m_pList->currentRow());
    m_Kinds.SetPermanent(m_pPermanent->isChecked());
}
