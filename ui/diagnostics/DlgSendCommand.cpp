/*
 * Sends one typed DALI frame to a line and shows what came back. OnSend parses the two entries,
 * sets the answer watch on the line's history log and hands the packet to the line; the watch
 * later calls ShowAnswer, which words the record it caught. m_Sent links the two steps: it holds
 * the frame last sent and is emptied by an attempt that fails, so a late record is then ignored.
 */
#include "ui/diagnostics/DlgSendCommand.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "ui/diagnostics/DaliAnswerWatch.h"

namespace {
QString Text(uint32_t id)
{
    return QString::fromStdString(GetLang().GetText(id));
}
} // namespace

// The serial number is kept beside the pointer because a later node can be built at the same
// address; OnSend checks both before it uses the line.
CDlgSendCommand::CDlgSendCommand(QWidget* frame, CXNode& line)
    : QDialog(frame), m_pLine(&line), m_Serial(line.GetSerialNumber()),
      m_pWatch(std::make_unique<CDaliAnswerWatch>([this] { ShowAnswer(); }))
{
    setModal(false);
    setWindowTitle(QString::fromUtf8(DlgSendCommandRules::kTitle));
    m_pAddress = new QLineEdit(this);
    m_pCommand = new QLineEdit(this);
    m_pSend = new QPushButton(Text(DlgSendCommandRules::kSendButton), this);
    m_pSend->setDefault(true);
    m_pAnswer = new QLabel(this);
    m_pAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QFormLayout(this);
    layout->addRow(Text(DlgSendCommandRules::kAddressLabel), m_pAddress);
    layout->addRow(Text(DlgSendCommandRules::kCommandLabel), m_pCommand);
    layout->addRow(QString(), m_pSend);
    layout->addRow(Text(DlgSendCommandRules::kReplyLabel), m_pAnswer);
    connect(m_pSend, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(this, &QDialog::finished, this, [this](int) {
        if (m_Closed)
            m_Closed(this);
    });
}

// Defined here because the header only declares CDaliAnswerWatch, and unique_ptr needs the
// complete type to delete it.
CDlgSendCommand::~CDlgSendCommand() = default;

bool CDlgSendCommand::ShowsNode(const CXNode& node) const
{
    return m_pLine == &node && m_Serial == node.GetSerialNumber();
}

void CDlgSendCommand::OnSend()
{
    const std::optional<DaliDirectCommand> command = DlgSendCommandRules::ParseEntry(
        m_pAddress->text().toStdString(), m_pCommand->text().toStdString());
    if (!command) {
        m_Sent.reset();
        m_pAnswer->setText(Text(DlgSendCommandRules::kBadEntryText));
        return;
    }
    // Held until OnSend returns, so that the alive check still counts when the packet is sent.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CDlgSendCommand::OnSend");
    if (m_pLine == nullptr || !IsNodeAliveBySerial(m_pLine, m_Serial)) {
        // The line has gone: nothing to send to.
        m_pLine = nullptr;
        m_Sent.reset();
        m_pSend->setEnabled(false);
        m_pAnswer->clear();
        return;
    }
    CXNode* log = m_pLine->FindHistoryLog();
    // Watched before it is sent, so that even an answer at once is seen.
    if (log == nullptr || !m_pWatch->Watch(*log, *command)) {
        m_Sent.reset();
        m_pAnswer->setText(Text(DlgSendCommandRules::kFailedText));
        return;
    }
    // Set before the send, since ShowAnswer drops a record while m_Sent is empty.
    m_Sent = command;
    m_pAnswer->clear();
    const std::array<uint8_t, 4> packet = command->Packet();
    m_pLine->SendRawProtocolMessage(packet.data(), static_cast<uint32_t>(packet.size()));
}

void CDlgSendCommand::ShowAnswer()
{
    const std::optional<uint32_t> record = m_pWatch->GetRecord();
    if (!m_Sent || !record)
        return;
    m_pAnswer->setText(QString::fromStdString(DlgSendCommandRules::AnswerText(*m_Sent, *record)));
}
