/*
 * Turns two typed bytes into a flagged DALI frame and turns the history record of that frame into
 * text. ParseEntry reads both bytes and lets FrameFlags decide whether the frame waits for a reply
 * or goes out twice; IsRecordOf finds the matching record, and AnswerText words it with the
 * history's own formatters. Nothing here keeps state between calls.
 */
#include "ui/diagnostics/DlgSendCommandRules.h"

#include <cctype>

#include "devices/DaliFrame.h"
#include "devices/HistoryDaliDE.h"
#include "foundation/Lang.h"
#include "subnets/DaliSubnet.h"
#include "subnets/XSubNet.h"

namespace {
// Special commands by their address byte.
constexpr uint8_t kInitialise = 0xA5;
constexpr uint8_t kRandomise = 0xA7;
constexpr uint8_t kCompare = 0xA9;
constexpr uint8_t kVerifyShortAddress = 0xB9;
constexpr uint8_t kQueryShortAddress = 0xBB;
} // namespace

// The header repeats these flag values so that it need not include the subnet; the build stops if
// the two ever differ.
static_assert(DlgSendCommandRules::kForward == CDaliSubnet::kFlagsForward);
static_assert(DlgSendCommandRules::kReplyExpected == CDaliSubnet::kFlagReplyExpected);
static_assert(DlgSendCommandRules::kSendTwice == CDaliSubnet::kFlagSendTwice);

bool DaliDirectCommand::ExpectsReply() const
{
    return (flags & DlgSendCommandRules::kReplyExpected) != 0;
}

// Examples: " 0x1F " gives 31, "255" gives 255, and "256", "-1" and an empty entry give none.
std::optional<uint8_t> DlgSendCommandRules::ParseByte(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    unsigned base = 10;
    // The prefix counts only with a digit after it: a bare "0x" stays decimal and fails at the x.
    if (last - first > 2 && text[first] == '0' && (text[first + 1] == 'x' || text[first + 1] == 'X')) {
        base = 16;
        first += 2;
    }
    if (first == last)
        return std::nullopt;
    unsigned value = 0;
    for (size_t i = first; i < last; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned digit = 0;
        if (std::isdigit(c))
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value is at most 255 before the next step and a long entry
        // cannot overflow it.
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

std::optional<DaliDirectCommand> DlgSendCommandRules::ParseEntry(const std::string& address,
                                                                 const std::string& command)
{
    const std::optional<uint8_t> a = ParseByte(address);
    const std::optional<uint8_t> c = ParseByte(command);
    if (!a || !c)
        return std::nullopt;
    return DaliDirectCommand{FrameFlags(*a, *c), *a, *c};
}

// Plain frames get 0x50, queries 0x54 and frames to be sent twice 0xD0.
uint8_t DlgSendCommandRules::FrameFlags(uint8_t address, uint8_t command)
{
    const DaliForwardFrame frame{address, command};
    switch (frame.GetTarget()) {
    case DaliForwardFrame::Target::Broadcast:
    case DaliForwardFrame::Target::Short:
    case DaliForwardFrame::Target::Group:
        // Tested first because the second byte of a direct arc power frame is a level, not a
        // command, and could look like a query.
        if (frame.IsDirectArcPower())
            return kForward;
        if (DaliCommand::IsQuery(command))
            return kForward | kReplyExpected;
        if (DaliCommand::IsConfiguration(command))
            return kForward | kSendTwice;
        return kForward;
    case DaliForwardFrame::Target::Special:
        // For special commands the address byte names the command, and the second byte is only its
        // data.
        if (address == kCompare || address == kVerifyShortAddress || address == kQueryShortAddress)
            return kForward | kReplyExpected;
        if (address == kInitialise || address == kRandomise)
            return kForward | kSendTwice;
        return kForward;
    case DaliForwardFrame::Target::Other:
        break;
    }
    return kForward;
}

// The frame sits in the low 16 bits, address lowest: address 0xFF with command 0x05 matches a
// record ending in 0x05FF.
bool DlgSendCommandRules::IsRecordOf(const DaliDirectCommand& sent, uint32_t record)
{
    // Frame records have codes below the interface's events; the line's
    // history marks every frame record the engine writes.
    return (record & DaliHistoryWord::kOwnFrame) != 0 &&
           DaliHistoryWord::Code(record) < CHistoryDaliDE::kFirstInterfaceEvent &&
           CHistoryDaliDE::GetFrameKind(record) == 0 && (record & 0xFF) == sent.address &&
           ((record >> 8) & 0xFF) == sent.command;
}

std::string DlgSendCommandRules::AnswerText(const DaliDirectCommand& sent, uint32_t record)
{
    const uint32_t code = DaliHistoryWord::Code(record);
    // Codes below kNoReply are the reply byte itself, so the cast loses nothing that matters.
    if (code < CHistoryDaliDE::kNoReply) {
        const auto reply = static_cast<uint8_t>(code);
        std::string text = CHistoryDaliDE::IsSpecialCommandByte(sent.address)
                               ? CHistoryDaliDE::FormatSpecialReply(sent.address, reply)
                               : CHistoryDaliDE::FormatStandardReply(sent.command, reply);
        // A reply without wording of its own is shown as a plain value.
        return text.empty() ? CHistoryDaliDE::FormatReplyValue(sent.command, reply) : text;
    }
    if (code == CHistoryDaliDE::kNoReply)
        return CHistoryDaliDE::kNoReplyText;
    if (code == CHistoryDaliDE::kMultiReply)
        return CHistoryDaliDE::kMultiReplyText;
    // Reached when the record holds no reply outcome: a query has then failed, while a frame that
    // waits for none counts as sent.
    if (code == CDaliSubnet::kReplyFailed || sent.ExpectsReply())
        return GetLang().GetText(kFailedText);
    return GetLang().GetText(kSentText);
}
