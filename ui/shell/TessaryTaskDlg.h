#pragma once
// A message box shown as a task dialog: icon, main instruction, content and
// one command-link button per answer, and a verification check box when the
// box has one; the pressed button's id is the result.
#include <QDialog>

#include "ui/shell/TaskDialogStyle.h"

class QCheckBox;
class QCommandLinkButton;

class CTessaryTaskDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr uint32_t kHelpTopicGroup = 53;

    // helpOnF1: F1 opens the message boxes' context help.
    explicit CTessaryTaskDlg(const TaskDialogSpec& spec, QWidget* owner = nullptr, bool helpOnF1 = true);

    // Shows the box modally; the id of the button that closed it.
    int32_t DoModal() { return static_cast<int32_t>(exec()); }
    const TaskDialogSpec& Spec() const { return m_Spec; }
    // The button that answers the id, or null.
    QCommandLinkButton* ButtonFor(int32_t id) const;
    // Whether the verification box is ticked (false without one).
    bool IsVerificationChecked() const;
    QCheckBox* VerificationBox() const { return m_pVerification; }

    // Escape and the close box answer Cancel only where the box offers it.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TaskDialogSpec m_Spec;
    bool m_bHelpOnF1;
    QCheckBox* m_pVerification = nullptr;
};
