#pragma once
// The window of an area wizard's naming page: prefix, suffix (hidden) and
// start number edits, the error text and, on the stairwell, its picture.
#include <QLabel>
#include <QLineEdit>

#include "ui/kit/PictureEx.h"
#include "ui/wizards/WizardAuxConfigState.h"
#include "ui/wizards/WizardPage.h"

class CWizardAuxConfigPage : public CWizardPage {
    Q_OBJECT
public:
    CWizardAuxConfigPage(CWizardAuxConfigState& state, CWizardSheet& sheet);
    bool validatePage() override;

    QLineEdit& Prefix() { return m_Prefix; }
    QLineEdit& StartNumber() { return m_StartNumber; }
    QLabel& Error() { return m_Error; }

protected:
    void OnActivated() override;
    void OnLeaving() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowError();

    CWizardAuxConfigState& m_Naming;
    QLabel m_First;
    QLabel m_Second;
    QLabel m_PrefixLabel;
    QLineEdit m_Prefix;
    QLabel m_SuffixLabel;
    QLineEdit m_Suffix;
    QLabel m_StartLabel;
    QLineEdit m_StartNumber;
    QLabel m_Error;
    CPictureEx m_Picture;
};
