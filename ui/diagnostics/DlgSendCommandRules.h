#pragma once
// What the send-command window decides, apart from its window: the DALI frame
// that its address and command entries stand for, the interface message that
// carries it to the line, and the text of the answer the line's history
// records for it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// One forward frame with the interface's flags for it.
struct DaliDirectCommand {
    uint8_t flags = 0;
    uint8_t address = 0;
    uint8_t command = 0;

    // The interface message: its length byte, then the frame.
    std::array<uint8_t, 4> Packet() const { return {3, flags, address, command}; }
    bool ExpectsReply() const;
    bool operator==(const DaliDirectCommand&) const = default;
};

class DlgSendCommandRules {
public:
    static constexpr const char* kTitle = "DALI Subnet SendCommand";
    // Language texts.
    static constexpr uint32_t kAddressLabel = 1245;
    static constexpr uint32_t kCommandLabel = 953;
    static constexpr uint32_t kReplyLabel = 956;
    static constexpr uint32_t kSendButton = 3139;
    static constexpr uint32_t kBadEntryText = 3140;
    static constexpr uint32_t kSentText = 3141;
    static constexpr uint32_t kFailedText = 679;

    // The interface's frame flags: a forward frame, a query that waits for
    // its reply, a frame the line carries twice.
    static constexpr uint8_t kForward = 0x50;
    static constexpr uint8_t kReplyExpected = 0x04;
    static constexpr uint8_t kSendTwice = 0x80;

    // A byte typed as a decimal number or as hex after "0x"; blanks around
    // it are dropped. None for anything else or a value above 255.
    static std::optional<uint8_t> ParseByte(const std::string& text);
    // Both entries parsed, with the flags the frame needs; none when either is no byte.
    static std::optional<DaliDirectCommand> ParseEntry(const std::string& address, const std::string& command);
    // A query (of the gear's command set, or COMPARE, VERIFY SHORT ADDRESS
    // and QUERY SHORT ADDRESS) waits for its reply; a configuration command
    // and INITIALISE and RANDOMISE take effect only when sent twice.
    static uint8_t FrameFlags(uint8_t address, uint8_t command);

    // Whether a record of the line's history is the frame the line carried for the command.
    static bool IsRecordOf(const DaliDirectCommand& sent, uint32_t record);
    // The answer in the words of the line's history: the reply byte, no reply
    // or several at once; a query without any reply recorded has failed; a
    // frame that waits for no reply was sent.
    static std::string AnswerText(const DaliDirectCommand& sent, uint32_t record);
};
