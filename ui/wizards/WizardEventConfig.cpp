#include "ui/wizards/WizardEventConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "foundation/Lang.h"
#include "ui/wizards/WizardTexts.h"

namespace {

using State = CWizardEventConfigState;

constexpr const char* kInstructionText = "Configure the routing entry or link...";
constexpr const char* kCarryConditionText = "Use the current condition for the following routing entries";
constexpr const char* kAutomaticText = "Automatic configuration (skips next pages of the wizard)";

constexpr const char* kListNames[State::ListCount] = {"triggerGroup", "triggerBlock", "triggerScene", "actionGroup",
                                                      "actionBlock",  "actionScene",  "condition"};

} // namespace

CWizardEventConfig::CWizardEventConfig(CWizardEventConfigState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet),
      m_Config(state),
      m_pInstruction(new QLabel(QString::fromUtf8(kInstructionText), this)),
      m_pName(new QLineEdit(this)),
      m_pHidden(new QLineEdit(this)),
      m_pCarryCondition(new QCheckBox(QString::fromUtf8(kCarryConditionText), this)),
      m_pAutomatic(new QCheckBox(QString::fromUtf8(kAutomaticText), this))
{
    m_pInstruction->setWordWrap(true);
    m_pName->setObjectName("linkName");
    m_pCarryCondition->setObjectName("carryCondition");
    m_pAutomatic->setObjectName("automaticConfiguration");
    for (int list = 0; list < State::ListCount; ++list) {
        m_pLists[list] = new QComboBox(this);
        m_pLists[list]->setObjectName(kListNames[list]);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pInstruction, 0, 0, 1, 3);
    layout->addWidget(new QLabel(WizardText(State::kNameLabelText), this), 1, 0);
    layout->addWidget(m_pName, 1, 1, 1, 2);
    const uint32_t labels[] = {State::kGroupLabelText, State::kBlockLabelText, State::kSceneLabelText};
    for (int row = 0; row < 3; ++row) {
        layout->addWidget(new QLabel(WizardText(labels[row]), this), 2 + row, 0);
        layout->addWidget(m_pLists[State::TriggerGroup + row], 2 + row, 1);
        layout->addWidget(m_pLists[State::ActionGroup + row], 2 + row, 2);
    }
    layout->addWidget(new QLabel(WizardText(State::kConditionLabelText), this), 5, 0);
    layout->addWidget(m_pLists[State::Condition], 5, 1, 1, 2);
    layout->addWidget(m_pHidden, 6, 0, 1, 3);
    layout->addWidget(m_pCarryCondition, 7, 0, 1, 3);
    layout->addWidget(m_pAutomatic, 8, 0, 1, 3);

    connect(m_pCarryCondition, &QCheckBox::toggled, this, [this](bool ticked) {
        if (m_bShowing)
            return;
        ReadControls();
        m_Config.SetCarryCondition(ticked);
    });
    connect(m_pAutomatic, &QCheckBox::toggled, this, [this](bool ticked) {
        if (m_bShowing)
            return;
        m_Config.SetAutomatic(ticked);
        PostButtons(m_Config.GetButtons());
    });
}

void CWizardEventConfig::OnActivated()
{
    m_bShowing = true;
    if (const uint32_t instruction = m_Config.GetInstructionTextId(); instruction != 0)
        m_pInstruction->setText(WizardText(instruction));
    else
        m_pInstruction->clear();
    m_pName->setText(QString::fromStdString(m_Config.GetName()));
    for (int list = 0; list < State::ListCount; ++list) {
        QComboBox* box = m_pLists[list];
        const auto& lines = m_Config.Lines(static_cast<State::List>(list));
        if (box->count() == 0) {
            for (const State::Line& line : lines)
                box->addItem(line.textId != 0 ? WizardText(line.textId) : QString::fromStdString(line.text));
        }
        box->setCurrentIndex(m_Config.GetSelection(static_cast<State::List>(list)));
        box->setEnabled(m_Config.IsEnabled(static_cast<State::List>(list)));
    }
    m_pCarryCondition->setChecked(m_Config.IsCarryingCondition());
    m_pAutomatic->setChecked(m_Config.IsAutomatic());
    m_pHidden->hide();
    m_bShowing = false;
}

void CWizardEventConfig::ReadControls()
{
    for (int list = 0; list < State::ListCount; ++list)
        m_Config.Select(static_cast<State::List>(list), m_pLists[list]->currentIndex());
    m_Config.SetName(m_pName->text().toStdString());
}

void CWizardEventConfig::OnLeaving()
{
    ReadControls();
}
