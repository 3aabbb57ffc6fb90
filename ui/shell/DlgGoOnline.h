#pragma once
// The connect dialog: the workgroups discovery found (and in the stand-alone
// mode the serial ports), the name of the system to connect to, the PC's
// interface for it and the connection options. It follows discovery and the
// network settings while it is open; its decisions are CDlgGoOnlineState's.
#include <QDialog>

#include <map>
#include <optional>
#include <string>

#include "foundation/Observer.h"
#include "ui/shell/DlgGoOnlineState.h"
#include "ui/shell/GoOnlineHost.h"

class QAbstractButton;
class QKeyEvent;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgGoOnline : public QDialog, public CObserver {
public:
    // F1 opens the help of connecting to a system.
    static constexpr uint32_t kHelpTopic = 12;

    // prompts: the messages and questions of Connect (the task boxes when null).
    explicit CDlgGoOnline(QWidget* parent, CDlgGoOnlineState::IPrompts* prompts = nullptr);
    ~CDlgGoOnline() override;

    // After Connect: the chosen system.
    const std::optional<ConnectChoice>& Choice() const { return m_Choice; }

    QTreeWidget* List() const { return m_pList; }
    QLineEdit* NameEdit() const { return m_pName; }
    QPushButton* ConnectButton() const { return m_pConnect; }
    QComboBox* Interfaces() const { return m_pInterfaces; }
    QCheckBox* VpnBox() const { return m_pVpn; }
    QGroupBox* DiscoveryGroup() const { return m_pDiscoveryGroup; }
    // A radio button or the box of the discovery choice.
    QAbstractButton* DiscoveryButton(CDlgGoOnlineState::DiscoveryControl control) const;
    uint32_t DiscoverType() const { return m_DiscoverType; }

    void OnConnect();
    // Fills the systems list again from discovery (and the serial ports).
    void PopulateConnectionsList(bool clear);

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override { SetTexts(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetTexts();
    void PopulateNetIfaces();
    void OnTyped(const QString& text);
    void OnRowClicked(QTreeWidgetItem* item);
    void SelectRow(QTreeWidgetItem* item, bool keepOptions);
    void UpdateControls();
    void Detach();
    void OnDiscoveryClicked(CDlgGoOnlineState::DiscoveryControl control, bool checked);

    CDlgGoOnlineState m_State;
    CDlgGoOnlineState::IPrompts* m_pPrompts;
    std::optional<ConnectChoice> m_Choice;
    // The chosen row's name and whether it is a serial port; its workgroup is
    // looked up in discovery by that name each time it is used.
    std::string m_SelectedName;
    bool m_bSelectedPort = false;
    bool m_bSelected = false;
    uint32_t m_DiscoverType = 1;
    bool m_bAttached = false;
    QLabel* m_pExplanation = nullptr;
    QLabel* m_pListLabel = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pInterfaceLabel = nullptr;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pInterfaces = nullptr;
    QPushButton* m_pRescan = nullptr;
    QCheckBox* m_pSync = nullptr;
    QCheckBox* m_pVpn = nullptr;
    QGroupBox* m_pDiscoveryGroup = nullptr;
    std::map<CDlgGoOnlineState::DiscoveryControl, QAbstractButton*> m_DiscoveryButtons;
    QPushButton* m_pConnect = nullptr;
    QPushButton* m_pCancel = nullptr;
};
