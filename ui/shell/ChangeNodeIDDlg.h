#pragma once
// The change-node-id dialog: a device's new address on its subnet, or a
// router's new IPv4 address; when another node holds it, the user swaps the
// two or moves the other one to a free address. The decisions are
// CChangeNodeIDCheck's; the parent sends the change.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/shell/ChangeNodeIDCheck.h"

class CGCColorEdit;
class CMFEIPv4Ctrl;
class CXNode;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CChangeNodeIDDlg : public QDialog {
public:
    // F1 opens the help of changing a node's number or address.
    static constexpr uint32_t kHelpTopic = 18;

    CChangeNodeIDDlg(CXNode& node, QWidget* parent = nullptr);
    ~CChangeNodeIDDlg() override;

    // Runs the dialog for the node; true when the parent was asked to change it.
    static bool RunFor(CXNode& node, QWidget* parent);

    void CheckAddress();
    void OnOK();

    QSpinBox* NumberEdit() const { return m_pNumber; }
    // A router's address: the window of the four fields and the fields themselves.
    CGCColorEdit* AddressEdit() const { return m_pAddressEdit; }
    CMFEIPv4Ctrl* AddressControl() const { return m_pAddress.get(); }
    QPushButton* OkButton() const { return m_pOk; }
    QRadioButton* SwapButton() const { return m_pSwap; }
    QRadioButton* MoveButton() const { return m_pMove; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The address window takes every key; F1, Return and Escape are the dialog's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CXNode& m_Node;
    bool m_bRouter;
    uint32_t m_Target = 0;
    bool m_bEntered = false;
    std::optional<CChangeNodeIDCheck::Facts> m_Facts;
    CChangeNodeIDCheck::Verdict m_Verdict;
    QSpinBox* m_pNumber = nullptr;
    std::unique_ptr<CMFEIPv4Ctrl> m_pAddress;
    CGCColorEdit* m_pAddressEdit = nullptr;
    QGroupBox* m_pChoice = nullptr;
    QRadioButton* m_pSwap = nullptr;
    QRadioButton* m_pMove = nullptr;
    QPushButton* m_pOk = nullptr;
};
