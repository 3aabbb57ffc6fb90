/*
 * Asks for a cluster address and records an edit and the accepted address separately: the
 * control's handler sets m_bChanged, and accept copies the address. The flag is never cleared and
 * survives Cancel, so it does not show by itself that the user pressed OK.
 */
#include "ui/kit/DlgRemoveClusterMember.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "foundation/Lang.h"
#include "ui/kit/CustomIPv4Ctrl.h"

CDlgRemoveClusterMember::CDlgRemoveClusterMember(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(GetLang().GetText(3020)));
    auto* layout = new QGridLayout(this);
    m_pLabel = new QLabel(QString::fromStdString(GetLang().GetText(3021)), this);
    m_pCluster = new CCustomIPv4Ctrl(this);
    layout->addWidget(m_pLabel, 0, 0);
    layout->addWidget(m_pCluster, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_pCluster->SetFieldChangedHandler([this] { m_bChanged = true; });
}

void CDlgRemoveClusterMember::accept()
{
    m_Cluster = m_pCluster->GetAddress();
    QDialog::accept();
}
