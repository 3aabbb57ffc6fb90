/*
 * Puts widgets around a state object that makes the decisions. A selected or double-clicked row
 * goes to the state, which keeps the choice and yields the text id of the description to show.
 * Launch, Cancel and a double-click end the modal run, and Run turns the dialog's result into the
 * state's codes.
 */
#include "ui/wizards/DialogWizardSelection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/wizards/WizardTexts.h"

// The state works on the caller's variable, which therefore has to outlive the dialog.
CDialogWizardSelection::CDialogWizardSelection(QWidget* parent, int32_t& choice) : QDialog(parent), m_State(choice)
{
    setWindowTitle(QStringLiteral("Wizard Selection"));
    // The dialog's 309 by 176 dialog units.
    resize(464, 286);
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout();
    m_List = new QListWidget(this);
    m_List->setObjectName(QStringLiteral("WizardList"));
    // The row number is what the state receives later, so the rows must stay in the order of
    // ListTextIds; sorting the list would select the wrong wizard.
    for (uint32_t id : CDialogWizardSelectionState::ListTextIds())
        m_List->addItem(WizardText(id));
    panes->addWidget(m_List, 1);
    m_Description = new QLabel(this);
    m_Description->setObjectName(QStringLiteral("WizardDescription"));
    m_Description->setWordWrap(true);
    m_Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panes->addWidget(m_Description, 1);
    layout->addLayout(panes, 1);

    auto* buttons = new QHBoxLayout();
    m_Suggest = new QPushButton(QStringLiteral("Suggest New Wizard"), this);
    m_Suggest->setObjectName(QStringLiteral("SuggestNewWizard"));
    m_Suggest->hide();
    buttons->addWidget(m_Suggest);
    buttons->addStretch(1);
    m_Launch = new QPushButton(WizardText(CDialogWizardSelectionState::LaunchTextId()), this);
    m_Launch->setObjectName(QStringLiteral("LaunchWizard"));
    // Makes Enter launch the chosen wizard.
    m_Launch->setDefault(true);
    buttons->addWidget(m_Launch);
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_Cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(m_Cancel);
    layout->addLayout(buttons);

    // The user's selection only: the list making its first row current when
    // it takes the focus selects nothing and leaves the choice.
    connect(m_List, &QListWidget::itemSelectionChanged, this, [this] {
        // The signal also comes when the selection is cleared; the choice and its description then
        // stay as they were.
        const QList<QListWidgetItem*> selected = m_List->selectedItems();
        if (!selected.isEmpty())
            ShowDescription(m_State.OnSelect(m_List->row(selected.front())));
    });
    connect(m_List, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int answer = m_State.OnDoubleClick(m_List->row(item));
        // The double-click may have changed the choice, so the text is brought into line before
        // the dialog closes.
        UpdateDescription();
        done(answer == CDialogWizardSelectionState::kOk ? QDialog::Accepted : QDialog::Rejected);
    });
    connect(m_Launch, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because the description label must exist by then; ShowDescription would otherwise
    // report an assertion and show nothing.
    ShowDescription(m_State.OnInit());
}

int CDialogWizardSelection::Run()
{
    // Escape and the window's close button reject the dialog, so they count as kCancel too.
    return exec() == QDialog::Accepted ? CDialogWizardSelectionState::kOk : CDialogWizardSelectionState::kCancel;
}

void CDialogWizardSelection::UpdateDescription()
{
    ShowDescription(CDialogWizardSelectionState::DescriptionTextId(m_State.GetChoice()));
}

void CDialogWizardSelection::ShowDescription(std::optional<uint32_t> textId)
{
    if (m_Description == nullptr) {
        ReportAssert("DialogWizardSelection", __LINE__);
        return;
    }
    if (!textId)
        return;
    std::string text;
    // The label gets its own converted copy, so the local buffer may go at the end of the call.
    m_Description->setText(QString::fromStdString(GetLang().GetTextMultiline(text, *textId)));
}
