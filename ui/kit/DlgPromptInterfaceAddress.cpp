/*
 * Asks for an IPv4 address and mirrors the control into m_Address at the start and at each field
 * change. GetAddress therefore gives the shown address even after Cancel, and the dialog's result
 * must tell whether it counts.
 */
#include "ui/kit/DlgPromptInterfaceAddress.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "foundation/Lang.h"
#include "ui/kit/CustomIPv4Ctrl.h"

namespace {
// One byte per field, highest first: 0A is 10, FE is 254, 02 is 2.
constexpr uint32_t kDefaultAddress = 0x0AFEFE02; // 10.254.254.2
QString Text(uint32_t id) { return QString::fromStdString(GetLang().GetText(id)); }
} // namespace

CDlgPromptInterfaceAddress::CDlgPromptInterfaceAddress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(2533));
    auto* layout = new QGridLayout(this);
    m_pLabel = new QLabel(Text(2533), this);
    m_pAddress = new CCustomIPv4Ctrl(this);
    layout->addWidget(m_pLabel, 0, 0);
    layout->addWidget(m_pAddress, 0, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(Text(2569), QDialogButtonBox::AcceptRole);
    m_pCancel = buttons->addButton(Text(2570), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    IPv4 start;
    start.Set(kDefaultAddress);
    m_pAddress->SetAddress(start);
    // The handler is installed after the start value is set, so this copy serves until the first
    // edit.
    m_Address = m_pAddress->GetAddress();
    m_pAddress->SetFieldChangedHandler([this] { m_Address = m_pAddress->GetAddress(); });
}

void CDlgPromptInterfaceAddress::showEvent(QShowEvent* event)
{
    // Centres over the parent's window at the first show; later shows leave the position alone.
    if (!m_bCentred && parentWidget() != nullptr) {
        m_bCentred = true;
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
