#include "ui/kit/DlgChangeCluster.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "ui/kit/CustomIPv4Ctrl.h"

CDlgChangeCluster::CDlgChangeCluster(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Cluster"));
    auto* layout = new QGridLayout(this);
    m_pFrom = new CCustomIPv4Ctrl(this);
    m_pTo = new CCustomIPv4Ctrl(this);
    layout->addWidget(new QLabel(QStringLiteral("from:"), this), 0, 0);
    layout->addWidget(m_pFrom, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("to:"), this), 1, 0);
    layout->addWidget(m_pTo, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_pFrom->ClearAddress();
    m_pTo->ClearAddress();
}

void CDlgChangeCluster::accept()
{
    m_From = m_pFrom->GetAddress();
    m_To = m_pTo->GetAddress();
    QDialog::accept();
}
