#pragma once
// The network-interface dialog: the PC's adapters and their IPv4 addresses;
// an adapter switched between DHCP and a fixed address, alternate addresses
// added, changed and removed through the network settings. Modeless.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "comms/NetTypes.h"

class CCustomIPv4Ctrl;
class QCheckBox;
class QComboBox;
class QPushButton;

class CDlgNetIfaceEdit : public QDialog {
public:
    // Asks for the fixed address when DHCP is switched off; none: cancelled.
    using AddressPrompt = std::function<std::optional<IPv4>()>;
    // A message: instruction text and content text (both language ids, 0 for none).
    using Message = std::function<void(uint32_t instruction, uint32_t content)>;

    explicit CDlgNetIfaceEdit(QWidget* parent, AddressPrompt prompt = {}, Message message = {});

    void PopulateAdapters();
    void PopulateAddresses(uint32_t select);
    void ShowSelectedAddress();
    void UpdateControls();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnDhcp();

    QComboBox* Adapters() const { return m_pAdapters; }
    QComboBox* Addresses() const { return m_pAddresses; }
    QCheckBox* DhcpBox() const { return m_pDhcp; }
    CCustomIPv4Ctrl* AddressEdit() const { return m_pAddress; }
    CCustomIPv4Ctrl* MaskEdit() const { return m_pMask; }
    QPushButton* AddButton() const { return m_pAdd; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetTexts();
    // The adapter the selected entry stands for.
    std::optional<NICInfo> SelectedAdapter() const;
    void Refresh(const IPv4Interface& record);
    void Report(uint32_t instruction, uint32_t result);

    AddressPrompt m_Prompt;
    Message m_Message;
    QComboBox* m_pAdapters = nullptr;
    QComboBox* m_pAddresses = nullptr;
    QCheckBox* m_pDhcp = nullptr;
    CCustomIPv4Ctrl* m_pAddress = nullptr;
    CCustomIPv4Ctrl* m_pMask = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pConnections = nullptr;
    QPushButton* m_pClose = nullptr;
};
