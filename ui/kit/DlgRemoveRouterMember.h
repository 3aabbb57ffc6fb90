#pragma once
// Asks for the number of the router to remove from a group's members.
#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;

class CDlgRemoveRouterMember : public QDialog {
public:
    explicit CDlgRemoveRouterMember(QWidget* parent);

    // -1 until the dialog opens, then 0 until OK.
    int32_t GetRouter() const { return m_Router; }
    QLineEdit* RouterEdit() const { return m_pEdit; }
    QLabel* Label() const { return m_pLabel; }

    // A text that is no number keeps the dialog open and says so.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_pEdit = nullptr;
    QLabel* m_pLabel = nullptr;
    int32_t m_Router = -1;
    bool m_bOpened = false;
};
