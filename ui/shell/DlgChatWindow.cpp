/*
 * Sends typed lines to the workgroup and lists them together with received ones, in a window that
 * lives on when closed. Return or the send button leads to OnSend, which hands the message to the
 * application root under the global lock and then shows it through AddMessage, the entry point for
 * other senders' lines too. m_Rows holds the messages, and ShowRows rebuilds the list widget from
 * it after a change, so nothing is read back from the widget.
 */
#include "ui/shell/CaptionText.h"
#include "ui/shell/DlgChatWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/shell/ContextHelp.h"

namespace {

// The local time as ctime gives it, without its line feed.
std::string Now()
{
    const std::time_t now = std::time(nullptr);
    // ctime_r writes 26 bytes, 24 characters such as "Thu Jan  1 00:00:00 1970" plus a line feed
    // and the null, so 32 are enough.
    char text[32] = {};
    if (ctime_r(&now, text) == nullptr)
        return std::string();
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

// The dialog gets no parent, so the frame neither owns nor deletes it; m_pFrame serves only to
// restore a minimized frame.
CDlgChatWindow::CDlgChatWindow(QWidget* frame) : QDialog(nullptr), m_pFrame(frame)
{
    auto* layout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setMaxLength(CChatMessage::kMostChars);
    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pEdit);
    auto* buttons = new QHBoxLayout;
    m_pSend = new QPushButton(this);
    m_pClear = new QPushButton(this);
    m_pClose = new QPushButton(this);
    buttons->addWidget(m_pSend);
    buttons->addStretch();
    buttons->addWidget(m_pClear);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    connect(m_pSend, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_pEdit, &QLineEdit::returnPressed, this, [this] { OnSend(); });
    connect(m_pClear, &QPushButton::clicked, this, [this] {
        m_Rows.Clear();
        ShowRows();
    });
    connect(m_pClose, &QPushButton::clicked, this, &QWidget::hide);
    SetTexts();
}

void CDlgChatWindow::SetTexts()
{
    setWindowTitle(CaptionText(1362));
    m_pSend->setText(CaptionText(2575));
    m_pClear->setText(CaptionText(2576));
    m_pClose->setText(CaptionText(1236));
}

void CDlgChatWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        SetTexts();
    QDialog::changeEvent(event);
}

void CDlgChatWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window and its rows for the next message.
    event->ignore();
    hide();
}

void CDlgChatWindow::OnSend()
{
    const std::string text = m_pEdit->text().toStdString();
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root == nullptr) {
        ReportAssert("DlgChatWindow", __LINE__);
        return;
    }
    std::string localName;
    uint32_t localAddress = 0;
    {
        // The lock covers both reading the local node and handing in the message. It is released
        // before AddMessage touches the widgets.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDlgChatWindow::OnSend");
        CXDomain& local = GetLocalNode();
        localName = local.GetName(0);
        localAddress = local.GetIPv4().Get();
        std::vector<SysXMsg> words = CChatMessage::Build(text, localAddress);
        if (!words.empty()) {
            CXMsg msg;
            if (msg.ChangeTree(words.data(), true))
                root->MessageIn(msg, nullptr);
        }
    }
    AddMessage(text, localName, localAddress, true);
    m_pEdit->clear();
    m_pEdit->setFocus();
}

void CDlgChatWindow::AddMessage(const std::string& text, const std::string& senderName, uint32_t address, bool known)
{
    if (m_pFrame != nullptr && m_pFrame->isMinimized())
        m_pFrame->showNormal();
    const QWidget* focus = QApplication::focusWidget();
    // Focus on the dialog or one of its children means the user is already here, so a line sent
    // from the edit does not beep.
    if (isHidden() || focus == nullptr || (focus != this && !isAncestorOf(focus))) {
        QApplication::beep();
        // The window comes up without taking the focus from where the user is typing. The
        // attribute is cleared afterwards so that a later show activates the window as usual.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        QApplication::alert(this, 1);
    }
    m_Rows.Add(Now(), CChatMessage::SenderText(senderName, address, known), text, known);
    ShowRows();
}

void CDlgChatWindow::ShowRows()
{
    m_pList->clear();
    for (const CChatMessage::Row& row : m_Rows.Rows()) {
        auto* item = new QListWidgetItem(QString::fromStdString(row.text), m_pList);
        if (row.known)
            item->setForeground(Qt::blue);
    }
    m_pList->scrollToBottom();
}

void CDlgChatWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        GetContextHelp().ShowContextHelp(kHelpTopic, nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}
