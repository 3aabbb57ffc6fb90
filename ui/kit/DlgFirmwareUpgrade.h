#pragma once
// The modal firmware-upgrade dialog for a list of routers: the user chooses a
// flashable firmware image, starts the upgrade and watches each router's
// outcome; Cancel stops after the router under way. The decisions are
// CDlgFirmwareUpgradeModel's; the upgrade runs on a thread of its own so the
// window stays live.
#include <QDialog>

#include <atomic>
#include <thread>
#include <vector>

#include "ui/kit/DlgFirmwareUpgradeModel.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

class CDlgFirmwareUpgrade : public QDialog {
public:
    CDlgFirmwareUpgrade(const std::vector<CXNode*>& routers, QWidget* parent,
                        CDlgFirmwareUpgradeModel::SendRecord send = {});
    ~CDlgFirmwareUpgrade() override;

    CDlgFirmwareUpgradeModel& Model() { return m_model; }
    bool IsRunning() const { return m_worker.joinable(); }

    // Asks for the firmware file (the main window's open-file dialog).
    void Browse();
    // Upgrades the routers one after the other.
    void Start();
    // A close while the upgrade runs cancels it and waits for the router under way.
    void reject() override;

private:
    void ShowFileCheck(CDlgFirmwareUpgradeModel::FileCheck check);
    void Refresh();

    CDlgFirmwareUpgradeModel m_model;
    QLineEdit* m_pFile = nullptr;
    QLabel* m_pFileCheck = nullptr;
    QTreeWidget* m_pRouters = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pSummary = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pClose = nullptr;
    QTimer* m_pPoll = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_bFinished{false};
};
