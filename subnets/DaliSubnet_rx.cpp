// The receive side of the line engine: the messages of the line interface,
// the completion of a transaction step, the frames handed to the device
// models, and the retry or abandoning of a transaction.
#include "subnets/DaliSubnet.h"

#include <cstring>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/Operation.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "platform/Tick.h"

namespace {
constexpr const char* kModule = "DaliSubnet_rx";

// Interface message codes.
constexpr uint8_t kAcknowledge = 0x64;   // 'd'
constexpr uint8_t kLateReply = 0x66;     // 'f'
constexpr uint8_t kLineNoise = 0x69;     // 'i'
constexpr uint8_t kNoReply = 0x6B;       // 'k'
constexpr uint8_t kCollision = 0x6C;     // 'l'
constexpr uint8_t kReply = 0x6D;         // 'm'
constexpr uint8_t kFailed = 0x6E;        // 'n'
constexpr uint8_t kAbandoned = 0x70;     // 'p'
constexpr uint8_t kUnknown = 0x73;       // 's'
constexpr uint8_t kBusy = 0x74;          // 't'
constexpr uint8_t kLinePower = 0x75;     // 'u'
constexpr uint8_t kOverrun = 0x76;       // 'v'
constexpr uint8_t kInterrupted = 0x77;   // 'w'
constexpr uint8_t kStatus = 0x82;
constexpr uint8_t kRestarted = 0x87;
constexpr uint8_t kReset = 0x8C;
constexpr uint8_t kTimingReply = 0x8D;
constexpr uint8_t kSkewReply = 0x8E;
constexpr uint8_t kOwnFrameKind = 0x68;

constexpr uint32_t kLengthLimit = 0x20;

// Flags gathered from the items.
constexpr uint8_t kGatherDone = 0x01;
constexpr uint8_t kGatherReplies = 0x02;
constexpr uint8_t kGatherAbandoned = 0x80;

bool IsSeenFrame(uint8_t code)
{
    return (code >= 0x50 && code <= 0x5F) || code == kOwnFrameKind;
}

// The size of an item by its code; p takes three bytes as the first item.
uint32_t ItemSize(uint8_t code, bool first)
{
    switch (code) {
    case kAcknowledge:
        return 1;
    case kNoReply:
    case kCollision:
    case kReply:
    case kFailed:
    case kLinePower:
    case kInterrupted:
    case kTimingReply:
    case kSkewReply:
        return 2;
    case kAbandoned:
        return first ? 3 : 2;
    default:
        return 3;
    }
}

bool IsReplyItem(uint8_t code)
{
    return code == kNoReply || code == kCollision || code == kReply || code == kFailed;
}
} // namespace

uint32_t CDaliSubnet::MakeFrameWord(const uint8_t* frame, uint32_t reply, bool own)
{
    const uint8_t flags = frame[0];
    uint32_t kind = 0;
    if (flags >= 0x68 && flags <= 0x6B)
        kind = 2;
    else if (flags & kFlagOwnCommandSet)
        kind = 1;
    uint32_t word = DaliHistoryWord::kOwnFrame | (reply & DaliHistoryWord::kCodeMask) << DaliHistoryWord::kCodeShift |
                    kind << DaliHistoryWord::kKindShift | uint32_t{frame[2]} << 8 | frame[1];
    if ((flags & kFlagSendTwice) && reply <= kReplyMissing)
        word |= DaliHistoryWord::kSentTwice;
    if (own)
        word |= DaliHistoryWord::kFromSubnet;
    return word;
}

void CDaliSubnet::LogFrame(const uint8_t* frame, uint32_t reply, bool own)
{
    LogToHistory(MakeFrameWord(frame, reply, own));
}

bool CDaliSubnet::ProcessInterfaceMessage(const uint8_t* message, uint32_t size)
{
    m_ReceiveBuffer[0] = 1;
    if (message == nullptr || size == 0) {
        LogBadInput("Interface message dropped: empty\n");
        return false;
    }
    const uint8_t* items = message;
    uint32_t length = 3;
    bool single = false;
    if (message[0] < kLengthLimit) {
        length = message[0];
        items = message + 1;
        if (length + 1 > size) {
            LogBadInput("Interface message dropped: length %u past the %u bytes received\n",
                static_cast<unsigned>(length), static_cast<unsigned>(size - 1));
            return false;
        }
    } else {
        single = true;
        if (size < 3) {
            LogBadInput("Interface message dropped: item %02X of %u bytes\n", static_cast<unsigned>(message[0]),
                static_cast<unsigned>(size));
            return false;
        }
    }
    // The message's length as the Part counts it: its item bytes.
    const uint32_t messageLength = single ? 3 : length;

    uint8_t gathered = 0;
    bool collision = false;
    for (uint32_t at = 0; at < length;) {
        const uint8_t code = items[at];
        const bool first = at == 0;
        const uint32_t itemSize = ItemSize(code, first);
        if (at + itemSize > length) {
            LogBadInput("Interface message: item %02X cut short at byte %u of %u, dropped\n",
                static_cast<unsigned>(code), static_cast<unsigned>(at), static_cast<unsigned>(length));
            break;
        }
        const uint8_t b1 = itemSize > 1 ? items[at + 1] : 0;
        const uint8_t b2 = itemSize > 2 ? items[at + 2] : 0;
        const uint32_t record = (DaliHistoryWord::kFirstMessageCode + code) << DaliHistoryWord::kCodeShift |
                                DaliHistoryWord::kFromSubnet | uint32_t{b2} << 8 | b1;
        at += itemSize;

        if (IsReplyItem(code) && first) {
            // Replies follow the acknowledgement in the same message.
            ReportAssert(kModule, __LINE__);
            LogBadInput("Interface message: reply item %02X before its acknowledgement, dropped\n",
                static_cast<unsigned>(code));
            continue;
        }
        switch (code) {
        case kAcknowledge:
            if (m_DriverState == DriverIdle)
                Log(0, DL_DETAIL, "Got TMESS_ACKNOLEDGE at DriverIdle\n");
            gathered |= kGatherDone;
            break;
        case kLateReply:
        case kLineNoise:
        case kUnknown:
        case kOverrun:
            LogToHistory(record);
            break;
        case kNoReply:
        case kCollision:
        case kReply:
        case kFailed: {
            uint32_t value = b1;
            if (code == kNoReply)
                value = kReplyNone;
            else if (code == kCollision)
                value = kReplyCollision;
            else if (code == kFailed)
                value = kReplyFailed;
            if (code == kNoReply || code == kCollision)
                m_ReplyReceived = 1;
            if (code == kCollision)
                collision = true;
            if (m_ReplyCount < kReplySlots)
                m_Replies[m_ReplyCount++] = value;
            else
                LogBadInput("Interface message: more than %u replies, reply dropped\n",
                    static_cast<unsigned>(kReplySlots));
            gathered |= kGatherDone;
            break;
        }
        case kAbandoned:
            LogToHistory(record);
            gathered |= first ? (kGatherAbandoned | kGatherDone) : kGatherAbandoned;
            break;
        case kBusy:
            DIAG_LOG(FeatureWord(0), DL_ERROR, 0, "EMESS_BUSY");
            ReportEvent(DSE_AlreadyBusy, 0);
            ResetDriverState();
            SendCommandDirect(kStartCommand.data());
            SetDriverStateBits(DriverStarting);
            break;
        case kLinePower:
            if (b1 & 1) {
                ClearNodeStatus(kStatusMissing, 0);
                ResetDriverState();
                if (messageLength == 2)
                    Discover();
            } else {
                SetNodeStatus(kStatusMissing, 0);
                SetDriverStateBits(DriverLineDown);
                SetOperationProgress(DP_None, 0);
            }
            LogToHistory(record);
            break;
        case kInterrupted:
            LogToHistory(record);
            gathered |= kGatherAbandoned | kGatherDone;
            break;
        case kStatus:
            m_InterfaceStatus = {b1, b2};
            ClearDriverStateBits(DriverTxPending | DriverStarting);
            ClearNodeStatus(kStatusInterfaceFault, 0);
            LogToHistory(record);
            if (messageLength == 3) {
                m_DriverState = DriverIdle;
                m_StateTime = platform::TickCount32();
                m_ReplyCount = 0;
                m_FrameCount = 0;
                m_PacketPending = 0;
            }
            if (!((CXSubNet::GetNodeStatus() & kStatusMissing) && m_InterfaceStatus[0] != 2))
                Discover();
            break;
        case kRestarted:
            StartSubnet();
            break;
        case kReset:
            break;
        case kTimingReply:
        case kSkewReply:
            Log(0, DL_DETAIL, "No code to understand this Skew Reply");
            LogToHistory(record);
            break;
        default:
            if (IsSeenFrame(code)) {
                const uint8_t frame[3] = {code, b1, b2};
                if (code & kFlagReplyExpected) {
                    if (m_ReceiveBuffer[0] + 3u > 1 + kReceiveBytes) {
                        ReportAssert(kModule, __LINE__);
                        break;
                    }
                    if (m_ReceiveBuffer[0] == 1)
                        m_ReplyCount = 0;
                    std::memcpy(&m_ReceiveBuffer[m_ReceiveBuffer[0]], frame, 3);
                    m_ReceiveBuffer[0] = static_cast<uint8_t>(m_ReceiveBuffer[0] + 3);
                    ++m_FrameCount;
                    SetDriverStateBits(TxReplyPending);
                } else {
                    const uint8_t buffer[4] = {3, code, b1, b2};
                    ProcessFrames(buffer, false);
                }
                break;
            }
            LogToHistory(record);
            LogBadInput("Interface message: unknown item %02X recorded\n", static_cast<unsigned>(code));
            if ((m_DriverState & DriverTxPending) && code == m_TransmitPacket[1]) {
                ClearDriverStateBits(DriverTxPending);
                m_ReplyReceived = 0;
                m_ReplyCount = 0;
                m_FrameCount = 0;
                m_PacketPending = 0;
                Log(0, DL_DETAIL, "Multi Out ???  %02X %02X,%02X,%02X\n", static_cast<unsigned>(message[0]),
                    static_cast<unsigned>(size > 1 ? message[1] : 0), static_cast<unsigned>(size > 2 ? message[2] : 0),
                    static_cast<unsigned>(size > 3 ? message[3] : 0));
            }
            break;
        }
    }

    if (gathered != 0) {
        if (CXSubNet::GetNodeStatus() & kStatusMissing) {
            Log(0, DL_DETAIL, "Had to assume the Dali Subnet is not missing as a message came in!\n");
            ClearNodeStatus(kStatusMissing, 0);
            ResetDriverState();
            Discover();
        }
        CompleteStep(gathered);
    }
    return collision;
}

void CDaliSubnet::CompleteStep(uint8_t flags)
{
    if ((m_DriverState & TxReplyPending) &&
        ((flags & kGatherReplies) || (m_DriverState == TxReplyPending && flags == kGatherDone))) {
        ClearDriverStateBits(TxReplyPending);
        // The receive buffer's length byte counts itself; the frames' buffer form does not.
        uint8_t buffer[1 + kReceiveBytes];
        const uint8_t bytes = static_cast<uint8_t>(m_ReceiveBuffer[0] - 1);
        buffer[0] = bytes;
        std::memcpy(buffer + 1, &m_ReceiveBuffer[1], bytes);
        m_ReceiveBuffer[0] = 1;
        ProcessFrames(buffer, false);
        return;
    }
    if ((m_DriverState & DriverTxPending) && (flags & kGatherDone)) {
        if (flags & kGatherAbandoned) {
            ClearDriverStateBits(DriverTxPending);
            RetryOrAbandon();
            return;
        }
        const bool processed = ProcessFrames(m_TransmitPacket.data(), true);
        if (!processed && (m_DriverState & TxReplyPending))
            Log(0, DL_DETAIL, "Stayed in the TxReplyPending state\n");
        else
            ClearDriverStateBits(DriverTxPending);
    }
}

bool CDaliSubnet::ProcessFrames(const uint8_t* buffer, bool own)
{
    bool abandon = false;
    if (buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        const uint32_t bytes = buffer[0] < 3 * kMaxFramesPerPacket + 3 ? buffer[0] : 3 * kMaxFramesPerPacket;
        // The receivers' list is kept between packets, so a frame costs no
        // allocation; a nested dispatch (a device model answering a frame at
        // once) takes a list of its own.
        std::vector<CXNode*> nested;
        std::vector<CXNode*>& children = m_DispatchDepth == 0 ? m_FrameReceivers : nested;
        children.clear();
        if (GetChildList() != nullptr)
            GetChildren(children);
        ++m_DispatchDepth;
        uint32_t replyIndex = 0;
        for (uint32_t at = 1; at + 3 <= bytes + 1; at += 3) {
            const uint8_t* frame = buffer + at;
            uint32_t repeat = (frame[0] & kFlagSendTwice) ? 1 : 0;
            if (repeat == 0 && std::memcmp(frame, m_LastFrame.data(), 3) == 0)
                repeat = 1;
            std::memcpy(m_LastFrame.data(), frame, 3);

            uint32_t reply = kReplyMissing;
            if (frame[0] & kFlagReplyExpected) {
                if (replyIndex >= kReplySlots)
                    ReportAssert(kModule, __LINE__);
                else
                    reply = replyIndex < m_ReplyCount ? m_Replies[replyIndex] : kReplyMissing;
                ++replyIndex;
            }
            if (reply == kReplyFailed)
                abandon = true;

            for (CXNode* child : children) {
                auto* device = dynamic_cast<CBaseDaliDE*>(child);
                if (device == nullptr)
                    continue;
                if (own && device->GetID() == m_CurrentAddress) {
                    // An operation of the device reads the replies itself.
                    if (device->GetOperation() == nullptr)
                        device->OnDaliFrame(frame, 1, repeat);
                } else {
                    device->OnDaliFrame(frame, 0, repeat);
                }
            }
            const uint8_t single[4] = {3, frame[0], frame[1], frame[2]};
            CaptureColourFrame(single);
            LogFrame(frame, reply, own);
            // A query left without its reply (none, several, failed) ends the
            // walk: the replies after it cannot be matched to their frames.
            if ((frame[0] & kFlagReplyExpected) && reply >= kReplyNone)
                break;
        }
        --m_DispatchDepth;
    }
    if (own) {
        m_PacketPending = 0;
        NoteInitialiseFrames(true);
        if (m_CurrentAddress == kSubnetAddress) {
            if (m_pOperation)
                m_pOperation->HandleTransaction(GetReply(0));
        } else if (m_CurrentAddress < kSubnetAddress) {
            CBaseDaliDE* device = GetDaliChild(m_CurrentAddress);
            if (device == nullptr) {
                ReportAssert(kModule, __LINE__);
            } else if (COperation* operation = device->GetOperation()) {
                operation->HandleTransaction(GetReply(0));
            } else if (device->GetPendingWork() == 0) {
                m_CurrentAddress = kNoAddress;
            }
        }
        if (abandon)
            AbandonTransaction();
    }
    return true;
}

void CDaliSubnet::RetryOrAbandon()
{
    if (m_CurrentAddress > kSubnetAddress) {
        ReportAssert(kModule, __LINE__);
    } else if (m_CurrentAddress == kSubnetAddress) {
        if (m_pOperation && m_pOperation->IsInterruptible()) {
            Log(0, DL_DETAIL, "Deleting Interruptible Transaction\n");
            DeleteCurrentOperation();
            EndTransaction();
            return;
        }
    } else {
        CBaseDaliDE* device = GetDaliChild(m_CurrentAddress);
        if (device != nullptr && device->TryCancelling()) {
            EndTransaction();
            return;
        }
        if (device == nullptr)
            ReportAssert(kModule, __LINE__);
    }
    Log(0, DL_DETAIL, "Resending Dali Transaction\n");
    m_PacketPending = 1;
    m_ReplyReceived = 0;
    m_ReplyCount = 0;
    Transmit();
}

void CDaliSubnet::AbandonTransaction()
{
    if (m_CurrentAddress > kSubnetAddress) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ReportEvent(DSE_TransactionAborted, 0);
    if (m_CurrentAddress == kSubnetAddress) {
        if (m_pOperation && m_pOperation->IsInterruptible()) {
            Log(0, DL_DETAIL, "Deleting Interruptible Transaction\n");
            DeleteCurrentOperation();
            EndTransaction();
        }
        return;
    }
    CBaseDaliDE* device = GetDaliChild(m_CurrentAddress);
    if (device != nullptr && device->TryCancelling())
        EndTransaction();
}
