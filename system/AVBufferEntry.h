#pragma once
// One request of the text-protocol server that waits for the replies of the
// other routers it was relayed to: who asked, how the reply is made, the
// relayed record and the reply collected so far. The reply buffer owns it.
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/ReplyBuffer.h"
#include "model/records/BrenikNetMsg.h"

// The reply modes of a buffered request: how and when its client is answered.
enum AVReplyMode : uint32_t {
    AVR_None = 0,          // deleted at its time-out without a reply
    AVR_Immediate = 1,     // the first reply is passed on; none: an internal error with the default reply
    AVR_Timeout = 2,       // the replies' numbers are summed and sent at the time-out
    AVR_TimeoutAppend = 3, // the replies' lists are joined and sent at the time-out
    AVR_Collect = 4,       // as AVR_TimeoutAppend, with the longer time-out of the workgroup lists
};

struct AVBufferEntry {
    // The flags word.
    static constexpr uint16_t kViaTCP = 0x1;
    static constexpr uint16_t kModeShift = 1;
    static constexpr uint16_t kModeMask = 0x7F << kModeShift;
    static constexpr uint16_t kReplied = 0x100;
    static constexpr size_t kMaxText = 255;

    // Tick count in ms when the time-out ends; 0 never.
    uint32_t deadline = 0;
    uint32_t requesterAddress = 0; // network order
    int requesterSocket = 0;
    uint32_t replyViaTCP = 0;
    uint16_t flags = 0;
    uint16_t textLength = 0;
    // The relayed request: type 3, word 8 the sequence number and the saved type.
    BrenikNetMsg record;
    char text[kMaxText + 1] = {};
    ReplyBuffer m_AccumilatedReply;
    uint32_t accumulatedLength = 0;

    AVReplyMode GetMode() const { return static_cast<AVReplyMode>((flags & kModeMask) >> kModeShift); }
    void SetMode(AVReplyMode mode)
    {
        flags = static_cast<uint16_t>((flags & ~kModeMask) | ((static_cast<uint16_t>(mode) << kModeShift) & kModeMask));
    }
    bool IsReplied() const { return (flags & kReplied) != 0; }
    bool HasText() const { return textLength != 0; }
};
