#pragma once
// Asks for the fixed address of a network interface; it starts at
// 10.254.254.2, and the address follows every edit of the fields.
#include <QDialog>

#include "foundation/IPv4.h"

class CCustomIPv4Ctrl;
class QLabel;
class QPushButton;

class CDlgPromptInterfaceAddress : public QDialog {
public:
    explicit CDlgPromptInterfaceAddress(QWidget* parent);

    IPv4 GetAddress() const { return m_Address; }
    CCustomIPv4Ctrl* AddressCtrl() const { return m_pAddress; }
    QLabel* Label() const { return m_pLabel; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CCustomIPv4Ctrl* m_pAddress = nullptr;
    QLabel* m_pLabel = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    IPv4 m_Address;
    bool m_bCentred = false;
};
