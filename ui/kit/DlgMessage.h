#pragma once
// A resizable warning box with a check box that keeps the warning on; after
// OK, NoLongerWanted tells whether the user turned it off.
#include <QDialog>

#include <string>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class CDlgMessage : public QDialog {
public:
    static constexpr uint32_t kCaptionText = 2832;
    static constexpr uint32_t kAlwaysDisplayText = 3085;
    static constexpr uint32_t kOkText = 3086;

    CDlgMessage(const std::string& message, QWidget* parent);

    bool NoLongerWanted() const { return m_noLongerWanted; }
    QCheckBox* AlwaysDisplayBox() const { return m_always; }
    QPlainTextEdit* MessageEdit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    bool m_noLongerWanted = false;
    QPlainTextEdit* m_edit = nullptr;
    QCheckBox* m_always = nullptr;
    QPushButton* m_ok = nullptr;
};
