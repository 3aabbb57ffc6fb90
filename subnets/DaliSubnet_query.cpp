#include "subnets/DaliSubnet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/AppVersion.h"
#include "foundation/Diagnostics.h"
#include "model/records/BrenikNetMsg.h"

namespace {
constexpr const char* kModule = "DaliSubnet_query";

// Text-protocol commands of the DALI line.
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint16_t kQuerySubnetVersion = 32020;
constexpr uint16_t kStartTimingTest = 32021;
constexpr uint16_t kQueryTimingResults = 32022;
constexpr uint16_t kStartSkewTest = 32023;
constexpr uint16_t kQuerySkewResults = 32024;
constexpr uint16_t kDisableForegroundPolling = 32025;
constexpr uint16_t kDisableBackgroundPolling = 32026;
constexpr uint16_t kDirectDaliMessage = 32027;

// The interface messages that start the two line tests.
constexpr uint8_t kTimingTestMessage[] = {1, 0x8D};
constexpr uint8_t kSkewTestMessage[] = {1, 0x8E};

// Trace records: the codes of a frame the interface saw, of its version
// message, and of the replies that may follow a frame.
constexpr uint8_t kTraceFrame = 0x61;
constexpr uint8_t kTraceOwnCommandSetFrame = 0x68;
constexpr uint8_t kTraceVersion = 0x82;
constexpr uint8_t kTraceNoReply = 0x6B;
constexpr uint8_t kTraceCollision = 0x6C;
constexpr uint8_t kTraceReply = 0x66;
constexpr uint8_t kTraceLateReply = 0x6D;
// The word of a record that is not a 3-byte record, and the bases of the words
// the records become (a frame without reply, of the own command set, a version).
constexpr uint32_t kTraceFaultWord = 0x10200000;
constexpr uint32_t kTraceFrameWord = 0x10200000;
constexpr uint32_t kTraceOwnCommandSetWord = 0x10210000;
constexpr uint32_t kTraceVersionWord = 0x28200000;

// Two counters into a reply of at least 8 bytes.
bool CopyCounters(uint32_t first, uint32_t second, uint8_t* reply, uint32_t& replyLength)
{
    const uint32_t counters[2] = {first, second};
    if (reply == nullptr || replyLength < sizeof counters) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::memcpy(reply, counters, sizeof counters);
    replyLength = sizeof counters;
    return true;
}
} // namespace

bool CDaliSubnet::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (CXSubNet::ServiceBrenikNetQuery(query, reply, replyLength))
        return true;
    if (query.GetKind() == BrenikNetMsg::kReplyKind)
        return false;
    const uint32_t capacity = replyLength;
    switch (query.GetCommand()) {
    case kQueryDeviceType: {
        // With a device part the child has been asked already, on the way through the line.
        if (query.GetAddressPart(static_cast<uint32_t>(GetLevel()) + 1) >= 0)
            return false;
        const uint32_t type = 1;
        if (reply == nullptr || capacity < sizeof type) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        std::memcpy(reply, &type, sizeof type);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    }
    case kQuerySubnetVersion: {
        if (reply == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        const std::string text = AppVersion(GetSoftwareVersion()).ToString();
        const size_t copied = std::min<size_t>(text.size(), capacity);
        std::memcpy(reply, text.data(), copied);
        if (copied < capacity)
            reply[copied] = 0;
        replyLength = static_cast<uint32_t>(copied);
        return true;
    }
    case kStartTimingTest:
        m_TimingCounters = {};
        SendCommandDirect(kTimingTestMessage);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    case kQueryTimingResults:
        return CopyCounters(m_TimingCounters[0], m_TimingCounters[1], reply, replyLength);
    case kStartSkewTest:
        m_SkewCounters = {};
        SendCommandDirect(kSkewTestMessage);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    case kQuerySkewResults:
        return CopyCounters(m_SkewCounters[0], m_SkewCounters[1], reply, replyLength);
    case kDisableForegroundPolling:
        SetDisableForegroundPolling(query.GetParameter() == 0, false);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    case kDisableBackgroundPolling:
        SetDisableBackgroundPolling(query.GetParameter() == 0, false);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    case kDirectDaliMessage:
        SendCommandDirect(query.GetDaliMessage());
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    default:
        return false;
    }
}

void CDaliSubnet::ImportTraceFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return;
    std::vector<uint8_t> bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(size));
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        if (read != bytes.size()) {
            ReportAssert(kModule, __LINE__);
            bytes.resize(read);
        }
    } else if (size < 0) {
        ReportAssert(kModule, __LINE__);
    }
    std::fclose(file);

    const auto total = static_cast<uint32_t>(bytes.size());
    uint32_t at = 0;
    while (at < total) {
        const uint32_t used = ImportTraceRecord(bytes.data() + at, total - at);
        // A record can never use nothing or more than is left; either would stall or overrun the walk.
        if (used == 0 || used > total - at)
            break;
        at += used;
    }
}

uint32_t CDaliSubnet::ImportTraceRecord(const uint8_t* record, uint32_t available)
{
    if (record == nullptr || available == 0) {
        ReportAssert(kModule, __LINE__);
        return available;
    }
    const uint32_t length = record[0];
    if (length > available - 1) {
        // Only part of the record is in the file: the replay ends here.
        ReportAssert(kModule, __LINE__);
        Log(0, DL_WARNING, "Trace record of %u bytes runs past the end of the file (%u bytes left)\n", length,
            available - 1);
        return available;
    }
    if (length != 3) {
        ReportAssert(kModule, __LINE__);
        LogToHistory(kTraceFaultWord);
        return 1 + length;
    }
    const uint32_t data = uint32_t{record[3]} << 8 | record[2];
    uint32_t word = 0;
    switch (record[1]) {
    case kTraceFrame:
        word = kTraceFrameWord | data;
        break;
    case kTraceOwnCommandSetFrame:
        word = kTraceOwnCommandSetWord | data;
        break;
    case kTraceVersion:
        word = kTraceVersionWord | data;
        break;
    default:
        return 4;
    }
    uint32_t used = 4;
    // A reply record right after the frame: its value takes the place of "no reply".
    if (available > used) {
        const uint8_t* next = record + used;
        const uint32_t nextLength = next[0];
        if ((nextLength == 2 || nextLength == 3) && nextLength <= available - used - 1) {
            bool isReply = true;
            uint32_t reply = 0;
            switch (next[1]) {
            case kTraceNoReply:
                reply = kReplyNone;
                break;
            case kTraceCollision:
                reply = kReplyCollision;
                break;
            case kTraceReply:
            case kTraceLateReply:
                reply = next[2];
                break;
            default:
                isReply = false;
                break;
            }
            if (isReply) {
                const uint32_t mask = DaliHistoryWord::kCodeMask << DaliHistoryWord::kCodeShift;
                word = (word & ~mask) | reply << DaliHistoryWord::kCodeShift;
                used += 1 + nextLength;
            }
        }
    }
    LogToHistory(word);
    return used;
}
