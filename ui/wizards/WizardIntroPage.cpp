/*
 * Builds the intro window from the state's look, then follows the state's drawing flag: activation
 * draws the picture when it is set, and leaving stops it when Next has cleared it.
 */
#include "ui/wizards/WizardIntroPage.h"

#include <QVBoxLayout>

#include "foundation/Lang.h"

CWizardIntroPage::CWizardIntroPage(CWizardIntroState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Intro(state)
{
    std::string text;
    GetLang().GetTextMultiline(text, state.GetLook().textId);
    m_Text.setText(QString::fromStdString(text));
    m_Text.setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_Text);
    layout->addWidget(&m_Picture, 1);
    m_Picture.Load(state.GetLook().pictureId, "GIF");
}

void CWizardIntroPage::OnActivated()
{
    if (m_Intro.IsDrawing())
        m_Picture.Draw();
}

bool CWizardIntroPage::validatePage()
{
    // The base call comes first because it reaches OnWizardNext, which may clear the flag read
    // below.
    const bool leaves = CWizardPage::validatePage();
    if (!m_Intro.IsDrawing())
        m_Picture.Stop();
    return leaves;
}
