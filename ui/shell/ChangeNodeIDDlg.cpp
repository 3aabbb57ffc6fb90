/*
 * Lets the user give a node a new address and sends the change through the node's parent. Each
 * edit sets m_Target and m_bEntered and calls CheckAddress, which stores fresh facts and a verdict
 * and adjusts OK and the swap or move choice. OnOK builds the request from that stored state, so
 * every change of the target has to pass through CheckAddress first. The node is only referenced,
 * so the model is read under the global lock and the node's existence is tested again before use.
 */
#include "ui/shell/CaptionText.h"
#include "ui/shell/ChangeNodeIDDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "subnets/XSubNet.h"
#include "ui/properties/GCColorEdit.h"
#include "ui/properties/MFEIPAddressCtrl.h"
#include "ui/shell/ContextHelp.h"

namespace {
} // namespace

CChangeNodeIDDlg::CChangeNodeIDDlg(CXNode& node, QWidget* parent)
    : QDialog(parent), m_Node(node), m_bRouter(CChangeNodeIDCheck::IsRouter(node))
{
    std::string title;
    {
        // The lock covers reading the parent and the name; the window title is set after it is
        // released.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CChangeNodeIDDlg");
        if (node.GetParent() == nullptr)
            ReportAssert("ChangeNodeIDDlg", __LINE__);
        std::string plain;
        title = GetLang().GetTextTitle(plain, 65) + " " + node.GetName(0);
    }
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(CaptionText(2571), this));
    if (m_bRouter) {
        m_pAddress = std::make_unique<CMFEIPv4Ctrl>();
        m_pAddressEdit = new CGCColorEdit(this);
        m_pAddressEdit->setFocusPolicy(Qt::StrongFocus);
        m_pAddressEdit->SetBkColour(palette().color(QPalette::Base));
        m_pAddressEdit->SetTextColour(palette().color(QPalette::Text));
        m_pAddressEdit->SetControl(m_pAddress.get());
        m_pAddress->m_address = IPv4(NetU32(CChangeNodeIDCheck::PresentAddress(node)));
        // The present address is filled in as unmodified and before the signal is connected, so
        // showing it does not count as an entry by the user.
        m_pAddress->m_bModified = false;
        m_pAddress->SetAddress();
        m_pAddressEdit->installEventFilter(this);
        // The fields' text changes with every value the user gives a field.
        connect(m_pAddressEdit, &QLineEdit::textChanged, this, [this] {
            // Text changes that do not come from a user's edit of a field are ignored here.
            if (!m_pAddress->m_bModified)
                return;
            DIAG_LOG(0, DL_DETAIL, 0, "CChangeNodeIDDlg::OnChangeIPv4\n");
            IPv4 address;
            m_pAddress->GetAddress(address);
            m_Target = address.Get();
            m_bEntered = true;
            CheckAddress();
        });
        row->addWidget(m_pAddressEdit);
    } else {
        // Addresses are shown from 1.
        m_pNumber = new QSpinBox(this);
        m_pNumber->setRange(0, 0x7FFFFFFF);
        // Set before the connection below, so opening the dialog triggers no check. Address 0 is
        // shown as 1, and entering 8 makes the target 7.
        m_pNumber->setValue(static_cast<int>(node.GetAddress() + 1));
        connect(m_pNumber, &QSpinBox::valueChanged, this, [this](int value) {
            // A shown 0 stands for no entry: the target becomes 0 as well, but m_bEntered is false
            // and keeps OK disabled.
            m_bEntered = value > 0;
            m_Target = value > 0 ? static_cast<uint32_t>(value - 1) : 0;
            CheckAddress();
        });
        row->addWidget(m_pNumber);
    }
    layout->addLayout(row);
    m_pChoice = new QGroupBox(CaptionText(2574), this);
    auto* choices = new QVBoxLayout(m_pChoice);
    m_pSwap = new QRadioButton(CaptionText(2572), m_pChoice);
    m_pMove = new QRadioButton(CaptionText(2573), m_pChoice);
    choices->addWidget(m_pSwap);
    choices->addWidget(m_pMove);
    m_pChoice->hide();
    layout->addWidget(m_pChoice);
    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton(CaptionText(2569), this);
    auto* cancel = new QPushButton(CaptionText(2570), this);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Nothing has been checked yet; the first change of the address decides whether OK opens.
    m_pOk->setEnabled(false);
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CChangeNodeIDDlg::~CChangeNodeIDDlg()
{
    // The edit is a child widget and is deleted by the base class destructor, after the member
    // m_pAddress is gone. Detaching the control here keeps the edit from holding a pointer to a
    // destroyed object.
    if (m_pAddressEdit != nullptr)
        m_pAddressEdit->SetControl(nullptr);
}

bool CChangeNodeIDDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pAddressEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F1:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // The dialog handles help, confirm and cancel itself, and returning true keeps these
            // keys from the address field. Other keys go on to the field.
            keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CChangeNodeIDDlg::CheckAddress()
{
    m_Facts = CChangeNodeIDCheck::FactsOf(m_Node, m_Target);
    // Without facts, because the node or its parent is gone, the default verdict disables OK and
    // hides the choice.
    m_Verdict = m_Facts ? CChangeNodeIDCheck::CheckAddress(*m_Facts, m_bEntered) : CChangeNodeIDCheck::Verdict{};
    m_pOk->setEnabled(m_Verdict.okEnabled);
    m_pChoice->setVisible(m_Verdict.conflict);
    m_pMove->setEnabled(m_Verdict.moveEnabled);
    (m_Verdict.choice == CChangeNodeIDCheck::kMove ? m_pMove : m_pSwap)->setChecked(true);
    // A conflict can only come from existing facts, which makes reading m_Facts here valid.
    if (m_Verdict.conflict && m_Facts->freeAddress) {
        std::string prefix;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CChangeNodeIDDlg::CheckAddress");
            if (CXParent* parent = m_Node.GetParent())
                prefix = "@" + parent->GetAddressPath() + ".";
        }
        const uint32_t free = *m_Facts->freeAddress;
        // A router's free address is shown as an IPv4 text, any other counted from 1 behind the
        // parent's path: path 1.2 with address 11 free reads "@1.2.12".
        const std::string where = m_bRouter ? IPv4Text(IPv4(NetU32(free))) : prefix + std::to_string(free + 1);
        m_pMove->setText(CaptionText(2573) + " " + QString::fromStdString(where));
    } else {
        m_pMove->setText(CaptionText(2573));
    }
}

void CChangeNodeIDDlg::OnOK()
{
    if (!m_Facts || !m_Verdict.okEnabled)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CChangeNodeIDDlg::OnOK");
    // The lock was free between the last check and this click, so the node may have been deleted
    // since. Returning here leaves the dialog open and sends nothing.
    if (IsNodeAlive(&m_Node) == nullptr)
        return;
    CXParent* parent = m_Node.GetParent();
    if (parent == nullptr)
        return;
    // Read before the serial entries below are changed, so the request carries the address the
    // node is leaving.
    const uint32_t old = CChangeNodeIDCheck::PresentAddress(m_Node);
    if (!m_bRouter) {
        if (auto* subnet = dynamic_cast<CXSubNet*>(parent)) {
            // Under a subnet, the node's serial entry is taken from its present address and added
            // at the target. Routers skip this, as their target is an IPv4 address and not a
            // position within the parent.
            subnet->RemoveSerialNodeId(m_Node.GetUniqueID(), m_Node.GetAddress());
            subnet->AddSerialNodeId(&m_Node, m_Target);
        }
    }
    // With no conflict the buttons are hidden, and SwapRequest then ignores the choice.
    const uint32_t choice = m_pMove->isChecked() ? CChangeNodeIDCheck::kMove : CChangeNodeIDCheck::kSwap;
    const CChangeNodeIDCheck::Request request = CChangeNodeIDCheck::SwapRequest(old, *m_Facts, m_Verdict, choice);
    parent->SendSwapNodeIDs(request.oldAddress, request.newAddress, request.occupantAddress, request.destinations);
    accept();
}

bool CChangeNodeIDDlg::RunFor(CXNode& node, QWidget* parent)
{
    CChangeNodeIDDlg dialog(node, parent);
    // The dialog's own event loop runs here, and the node may vanish meanwhile. The result is true
    // only after OnOK has handed the request to the parent.
    return dialog.exec() == QDialog::Accepted;
}

void CChangeNodeIDDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        GetContextHelp().ShowContextHelp(kHelpTopic, nullptr);
        return;
    }
    // QDialog turns Enter into a click on the default button and Escape into a reject.
    QDialog::keyPressEvent(event);
}
