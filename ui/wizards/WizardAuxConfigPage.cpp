#include "ui/wizards/WizardAuxConfigPage.h"

#include <QEvent>
#include <QFormLayout>
#include <QVBoxLayout>

#include "foundation/Lang.h"
#include "ui/wizards/WizardTexts.h"

CWizardAuxConfigPage::CWizardAuxConfigPage(CWizardAuxConfigState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Naming(state)
{
    const CWizardAuxConfigState::Look& look = state.GetLook();
    m_First.setText(WizardText(look.firstTextId, true));
    m_Second.setText(WizardText(look.secondTextId, true));
    m_First.setWordWrap(true);
    m_Second.setWordWrap(true);
    m_PrefixLabel.setText(WizardText(3260, true));
    m_SuffixLabel.setText(WizardText(3261, true));
    m_StartLabel.setText(WizardText(3262, true));
    m_Prefix.setText(QString::fromStdString(state.m_Prefix));
    m_Suffix.setText(QString::fromStdString(state.m_Suffix));
    m_StartNumber.setText(QString::fromStdString(state.m_StartNumber));
    m_Error.setStyleSheet(QStringLiteral("color: red"));
    m_Error.setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_First);
    layout->addWidget(&m_Second);
    auto* form = new QFormLayout;
    form->addRow(&m_PrefixLabel, &m_Prefix);
    form->addRow(&m_SuffixLabel, &m_Suffix);
    form->addRow(&m_StartLabel, &m_StartNumber);
    layout->addLayout(form);
    layout->addWidget(&m_Error);
    layout->addWidget(&m_Picture, 1);

    m_Second.setVisible(look.secondShown);
    // The suffix is kept but not asked for.
    m_SuffixLabel.setVisible(false);
    m_Suffix.setVisible(false);
    m_StartLabel.setVisible(look.startNumberShown);
    m_StartNumber.setVisible(look.startNumberShown);
    m_Error.setVisible(false);
    m_Picture.setVisible(look.pictureId != 0);
    if (look.pictureId != 0)
        m_Picture.Load(look.pictureId, "GIF");
    m_StartNumber.installEventFilter(this);
}

void CWizardAuxConfigPage::OnActivated()
{
    if (m_Naming.IsDrawing())
        m_Picture.Draw();
}

void CWizardAuxConfigPage::OnLeaving()
{
    m_Naming.m_Prefix = m_Prefix.text().toStdString();
    m_Naming.m_Suffix = m_Suffix.text().toStdString();
    m_Naming.m_StartNumber = m_StartNumber.text().toStdString();
}

bool CWizardAuxConfigPage::validatePage()
{
    const bool leaves = CWizardPage::validatePage();
    ShowError();
    if (!m_Naming.IsDrawing())
        m_Picture.Stop();
    return leaves;
}

void CWizardAuxConfigPage::ShowError()
{
    const uint32_t error = m_Naming.GetErrorTextId();
    if (error != 0)
        m_Error.setText(WizardText(error, true));
    m_Error.setVisible(error != 0);
}

bool CWizardAuxConfigPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_StartNumber && event->type() == QEvent::FocusIn) {
        m_Naming.OnStartNumberFocus();
        ShowError();
    }
    return CWizardPage::eventFilter(watched, event);
}
