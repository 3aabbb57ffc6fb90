#pragma once
// Asks for the cluster address a group cluster moves from and the one it
// moves to. Both fields start empty; an empty one reads as 0.0.0.0.
#include <QDialog>

#include "foundation/IPv4.h"

class CCustomIPv4Ctrl;

class CDlgChangeCluster : public QDialog {
public:
    explicit CDlgChangeCluster(QWidget* parent);

    // 0.0.0.0 until OK.
    IPv4 GetFrom() const { return m_From; }
    IPv4 GetTo() const { return m_To; }
    CCustomIPv4Ctrl* FromCtrl() const { return m_pFrom; }
    CCustomIPv4Ctrl* ToCtrl() const { return m_pTo; }

    void accept() override;

private:
    CCustomIPv4Ctrl* m_pFrom = nullptr;
    CCustomIPv4Ctrl* m_pTo = nullptr;
    IPv4 m_From;
    IPv4 m_To;
};
