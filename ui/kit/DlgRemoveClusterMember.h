#pragma once
// Asks for the cluster to remove from a group's members. The caller removes
// it only when the user edited the address, even if the edit was undone.
#include <QDialog>

#include "foundation/IPv4.h"

class CCustomIPv4Ctrl;
class QLabel;

class CDlgRemoveClusterMember : public QDialog {
public:
    explicit CDlgRemoveClusterMember(QWidget* parent);

    bool IsChanged() const { return m_bChanged; }
    // 0.0.0.0 until OK.
    IPv4 GetCluster() const { return m_Cluster; }
    CCustomIPv4Ctrl* ClusterCtrl() const { return m_pCluster; }
    QLabel* Label() const { return m_pLabel; }

    void accept() override;

private:
    CCustomIPv4Ctrl* m_pCluster = nullptr;
    QLabel* m_pLabel = nullptr;
    bool m_bChanged = false;
    IPv4 m_Cluster;
};
