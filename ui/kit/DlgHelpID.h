#pragma once
// Shows the number of the help topic asked for (with Shift and Ctrl held).
#include <QDialog>

#include <string>

class QLineEdit;

class CDlgHelpID : public QDialog {
public:
    explicit CDlgHelpID(QWidget* parent = nullptr);

    // Set before the dialog is shown; the read-only edit shows it.
    void SetText(const std::string& text);
    QLineEdit* TextEdit() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;
};
