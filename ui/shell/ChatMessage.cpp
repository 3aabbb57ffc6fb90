/*
 * Packs a typed chat line into a broadcast system message, and keeps the conversation as a bounded
 * queue of finished row texts.
 */
#include "ui/shell/ChatMessage.h"

#include "foundation/IPv4.h"
#include "model/SysXMessageWrapper.h"

std::vector<SysXMsg> CChatMessage::Build(const std::string& text, uint32_t localAddress)
{
    if (text.empty())
        return {};
    // Within one message: the longest a line can be typed is far shorter.
    const std::string line = text.substr(0, SYSXMSGSIZE_MAX - 20);
    // For "hello" the length is 5 + 20 = 25, and the payload below takes 25 - 16 = 9 bytes: five
    // characters and four zeros.
    const auto length = static_cast<uint16_t>(line.size() + 20);
    SysXMsgBuffer buffer{};
    buffer[0] = 8 | SYSX_HDR_ADDRESS_FOLLOWS;
    buffer[1] = SYSX_BROADCAST;
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return {};
    msg.AddOperation(SysXMakeOperation(kCommand, 0));
    msg.AddOperationData(localAddress);
    // The text, its zero and the zeroed rest up to the length.
    std::vector<char> payload(length - 16, '\0');
    std::copy(line.begin(), line.end(), payload.begin());
    msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    msg.SetDestinations(Send_Clients);
    // Rounded up to whole words: a length of 25 gives 28 / 4 = 7.
    const size_t words = (msg.GetLength() + 3) / 4;
    return std::vector<SysXMsg>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(words));
}

std::string CChatMessage::SenderText(const std::string& knownName, uint32_t address, bool known)
{
    if (known)
        return knownName;
    return "Client: <" + IPv4Text(IPv4(NetU32(address))) + ">";
}

void CChatMessage::Add(const std::string& time, const std::string& sender, const std::string& message, bool known)
{
    // Measured before the new row goes in: at 101 rows the push makes 102 and the pop brings it
    // back to 101.
    const bool full = m_Rows.size() >= kMostRows;
    m_Rows.push_back({time + " " + sender + " " + message, known});
    if (full)
        m_Rows.pop_front();
}
