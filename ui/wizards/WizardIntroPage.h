#pragma once
// The window of an area wizard's first page: its text and its animated picture.
#include <QLabel>

#include "ui/kit/PictureEx.h"
#include "ui/wizards/WizardIntroState.h"
#include "ui/wizards/WizardPage.h"

class CWizardIntroPage : public CWizardPage {
    Q_OBJECT
public:
    CWizardIntroPage(CWizardIntroState& state, CWizardSheet& sheet);
    bool validatePage() override;

    CPictureEx& Picture() { return m_Picture; }
    QLabel& Text() { return m_Text; }

protected:
    void OnActivated() override;

private:
    CWizardIntroState& m_Intro;
    QLabel m_Text;
    CPictureEx m_Picture;
};
