// Text-protocol requests as a client sends them: the input's text is parsed
// message by message as the server reads a buffer, each parsed request is
// answered (the reply messages built from the bytes that follow it as the
// reply's data) and the reply is shown as a received reply; the first 40
// bytes also go in as a raw request. The parser never reads past the text
// nor consumes nothing, and every text reply ends its message.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BrenikNetMsg.h"
#include "system/BrenikNetReply.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr uint32_t kBaseAddress = 0x0A0000C0; // 192.0.0.10 in network order
constexpr size_t kMostMessages = 64;

void Answer(BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength, const char* text, size_t textLength)
{
    for (bool error : {false, true}) {
        BrenikNetMsg copy = msg;
        const std::vector<std::string> replies = AVBuildReplies(error, copy, data, dataLength, text, textLength);
        for (const std::string& reply : replies) {
            if (textLength != 0) {
                fuzz::Check(!reply.empty() && (reply.back() == '#' || reply.back() == '$'),
                            "a text reply ends its message");
            }
            std::string line;
            ShowBrenikNetReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(),
                               textLength != 0 ? reply.size() : 0, &line);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    size_t at = 0;
    for (size_t n = 0; at < size && n < kMostMessages; ++n) {
        BrenikNetMsg msg;
        size_t consumed = 0;
        const uint32_t result = BrenikNetMsg::Parse(text + at, size - at, msg, consumed, kBaseAddress);
        fuzz::Check(consumed <= size - at, "the parser stays inside the text");
        if (consumed == 0)
            break;
        if (result == 0) {
            msg.GetSysXLevel();
            msg.GetColour();
            msg.GetCommandName();
            const size_t after = at + consumed;
            Answer(msg, data + after, static_cast<uint32_t>(std::min<size_t>(size - after, 1500)), text + at,
                   consumed);
        }
        at += consumed;
    }
    BrenikNetMsg raw;
    raw.ReadRaw(data, std::min(size, BrenikNetMsg::kRawSize));
    raw.FillQueryView();
    BrenikNetMsg::GetReplySize(raw);
    if (size > BrenikNetMsg::kRawSize)
        Answer(raw, data + BrenikNetMsg::kRawSize,
               static_cast<uint32_t>(std::min<size_t>(size - BrenikNetMsg::kRawSize, 1500)), nullptr, 0);
    return 0;
}
