// The text-protocol server's relaying of requests to the other routers, its
// reply buffer, its transmit queue and its own thread.
#include "system/BrenikNet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/EIOSocket.h"
#include "comms/MulticastSocket.h"
#include "comms/TCPSocket.h"
#include "comms/UDPSocket.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/StringUtils.h"
#include "foundation/ThreadName.h"
#include "model/records/BrenikNetTables.h"
#include "platform/Thread.h"
#include "platform/Tick.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "BrenikNet_relay";

constexpr DiagnosticsFeatureWord kFeatureQueue = 0x10000 | DF_BRENIKNET;
constexpr DiagnosticsFeatureWord kFeatureExpired = 0x200000 | DF_BRENIKNET;
constexpr DiagnosticsFeatureWord kFeatureForward = 0x400000 | DF_BRENIKNET;
constexpr DiagnosticsFeatureWord kFeatureBuffer = 0x8000000 | DF_BRENIKNET;

// Ten steps of 5000 ms give StopAVThread 50 seconds of logged waits before it falls back to an
// unlimited join.
constexpr uint32_t kStopStepMs = 5000;
constexpr uint32_t kStopSteps = 10;
// Placeholder that stands until a forwarding mode picks an address. It stays in place when a
// broadcast goes to the multicast group, because that send does not use it.
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

// The order must match the AVEvent values: CreateEvents pairs name i with event i, and the thread
// compares the index returned by its wait with those same values.
const char* const kAVEventNames[CBrenikNet::kAVEventCount] = {"TxRxAVEventMessageReady", "TxRxAVEventCalcTimeout",
                                                               "TxRxAVEventThreadExit"};

// Set while the buffer service answers expired entries on the server thread:
// those replies go out at once, the receive thread's go through the queue.
thread_local bool t_inBufferService = false;

// Sets the flag for one block and clears it on any way out, exceptions included. The destructor
// writes false rather than the former value, so scopes must not be nested on a thread.
struct BufferServiceScope {
    BufferServiceScope() { t_inBufferService = true; }
    ~BufferServiceScope() { t_inBufferService = false; }
    BufferServiceScope(const BufferServiceScope&) = delete;
    BufferServiceScope& operator=(const BufferServiceScope&) = delete;
};

// Only AVR_Collect has a wait of its own. An unknown mode is reported and yields 0, which makes
// the entry due at once instead of keeping it forever.
uint32_t ReplyTimeoutOf(AVReplyMode mode)
{
    switch (mode) {
    case AVR_None:
    case AVR_Immediate:
    case AVR_Timeout:
    case AVR_TimeoutAppend:
        return CBrenikNet::kReplyTimeoutMs;
    case AVR_Collect:
        return CBrenikNet::kCollectTimeoutMs;
    default:
        ReportAssert(kModule, __LINE__);
        return 0;
    }
}

// 0 means "never" in an entry: a sum that lands on it is moved by one tick
// so that the request is still answered.
uint32_t DeadlineAfter(uint32_t now, uint32_t timeout)
{
    // The addition may wrap, and the due test has to cope with that. With now 0xFFFFFFF0 and
    // timeout 0x20 the deadline is 0x10; with timeout 0x10 the sum is 0 and becomes 1.
    const uint32_t deadline = now + timeout;
    return deadline != 0 ? deadline : 1;
}


// The type the record had before it became an internal request.
void RestoreType(BrenikNetMsg& msg)
{
    // AVBufferMsg keeps the former type in the top byte of word 8, above the sequence number. Type
    // 5 with sequence 0x12 is stored as 0x05000012, and the shift gives 5 back. On a record that
    // did not pass through there, the result is meaningless.
    msg.SetType(static_cast<uint8_t>(msg.GetWord(8) >> 24));
}

// For log lines only. The default text stands for AVR_Collect, the one other mode the buffer
// service passes in.
const char* ModeName(AVReplyMode mode)
{
    switch (mode) {
    case AVR_Immediate:
        return "AVR_Immediate";
    case AVR_Timeout:
        return "AVR_Timeout";
    case AVR_TimeoutAppend:
        return "AVR_TimeoutAppend";
    default:
        return "AVR_TimeoutAppend(5000)";
    }
}

// Takes the address as the requester fields hold it, in network order, unlike IPv4Text, which is
// used here on host-order addresses.
std::string AddressText(uint32_t networkOrder)
{
    std::string text;
    IPv4ToString(networkOrder, text);
    return text;
}

// Room for total bytes in the buffer; false (reported) when it cannot grow.
bool EnsureRoom(ReplyBuffer& buffer, uint32_t total)
{
    // The total is the full size wanted, not the increase. Storage may move when the buffer grows,
    // so callers fetch GetData() only after this call.
    if (total <= buffer.GetCapacity() && buffer.GetData() != nullptr)
        return true;
    // Sizes are kept in 16 bits, so a larger total would be cut by the casts. A total below the
    // used size would wrap the subtraction that follows.
    if (total > UINT16_MAX || total < buffer.GetUsed()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Reserve is given the room wanted beyond the used bytes: with 10 used and a total of 30 it is
    // asked for 20.
    buffer.Reserve(static_cast<uint16_t>(total - buffer.GetUsed()));
    if (total > buffer.GetCapacity() || buffer.GetData() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return true;
}

// Copies instead of casting the pointer, because reply data need not be aligned to four bytes. The
// word is read in the machine's own byte order.
uint32_t WordAt(const uint8_t* bytes, uint32_t index)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + index * 4, sizeof value);
    return value;
}

// Adds a router's reply to the collected values word by word. A buffer holding {5} and a reply of
// {3, 7} give {8, 7}. Bytes after the last whole word of the reply are ignored.
void AddNumbers(ReplyBuffer& buffer, uint16_t command, const uint8_t* data, uint32_t length)
{
    const uint32_t words = length / 4;
    if (words == 0)
        return;
    // The maximum covers a reply shorter than what is already collected; EnsureRoom rejects a
    // total below the used size.
    if (!EnsureRoom(buffer, std::max<uint32_t>(buffer.GetUsed(), words * 4)))
        return;
    uint8_t* sum = buffer.GetData();
    const uint32_t had = buffer.GetUsed() / 4;
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t add = WordAt(data, i);
        // Words beyond the used part hold no value yet, so they must not be read; they count as 0
        // here.
        const uint32_t old = i < had ? WordAt(sum, i) : 0;
        uint32_t result = 0;
        // The values of commands 160 and 161 are floats carried in the same four bytes, so they
        // are added as floats. Adding their bit patterns as integers would give nonsense. Other
        // commands use unsigned addition, which wraps at 32 bits.
        if (command == 160 || command == 161) {
            float a = 0;
            float b = 0;
            std::memcpy(&a, &old, sizeof a);
            std::memcpy(&b, &add, sizeof b);
            const float total = i < had ? a + b : b;
            std::memcpy(&result, &total, sizeof result);
        } else {
            result = old + add;
        }
        std::memcpy(sum + i * 4, &result, sizeof result);
    }
    // The used size only grows: a short reply leaves the later words of a longer earlier one in
    // the sum.
    if (words * 4 > buffer.GetUsed())
        buffer.SetUsed(static_cast<uint16_t>(words * 4));
}

// Joins comma-separated lists. The reply's text ends at its first NUL or at length, whichever
// comes first, and no terminator is stored. "1,2" followed by "3,4" becomes "1,2,3,4", with a
// total of 3 + 1 + 3 = 7 bytes.
void AppendList(ReplyBuffer& buffer, const uint8_t* data, uint32_t length)
{
    const size_t text = data != nullptr ? strnlen(reinterpret_cast<const char*>(data), length) : 0;
    if (text == 0)
        return;
    const uint32_t used = buffer.GetUsed();
    // No comma goes before the first list, nor after one that already ends in a comma, so no empty
    // item arises at the joint.
    const bool comma = used != 0 && buffer.GetData()[used - 1] != ',';
    const uint32_t total = used + (comma ? 1 : 0) + static_cast<uint32_t>(text);
    if (!EnsureRoom(buffer, total))
        return;
    uint8_t* out = buffer.GetData() + used;
    if (comma)
        *out++ = ',';
    std::memcpy(out, data, text);
    buffer.SetUsed(static_cast<uint16_t>(total));
}

// Builds the union of the collected words and the reply's words, sorted as unsigned numbers. {3,
// 7} merged with {7, 1} gives {1, 3, 7}, 12 bytes. Several routers may report the same group, and
// it must appear once.
void MergeGroups(ReplyBuffer& buffer, const uint8_t* data, uint32_t length)
{
    std::vector<uint32_t> groups;
    for (uint32_t i = 0; i < buffer.GetUsed() / 4; ++i)
        groups.push_back(WordAt(buffer.GetData(), i));
    for (uint32_t i = 0; i < length / 4; ++i)
        groups.push_back(WordAt(data, i));
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    const uint32_t total = static_cast<uint32_t>(groups.size() * 4);
    if (total == 0 || !EnsureRoom(buffer, total))
        return;
    std::memcpy(buffer.GetData(), groups.data(), total);
    buffer.SetUsed(static_cast<uint16_t>(total));
}
} // namespace

// ---- The reply buffer ---------------------------------------------------------------------------------

BrenikNetMsg* CBrenikNet::AVBufferMsg(BrenikNetMsg& msg, AVReplyMode mode, const char* text, size_t textLength,
                                      uint32_t defaultReply)
{
    // Turns the client's request into an internal one in place and files a copy of it, with the
    // requester and the text, for the reply. The same record is returned, ready to be forwarded
    // under its new sequence number.
    const uint32_t deadline = DeadlineAfter(GetTime(), ReplyTimeoutOf(mode));
    // The old type has to be read before SetType overwrites it; RestoreType later takes it from
    // this word. The sequence must fit in the lower 24 bits or it would spoil the type.
    msg.SetWord(8, (static_cast<uint32_t>(msg.GetType()) << 24) | GetAVSequence());
    msg.SetType(AVRawInternalCommandOrQuery);

    // The requester fields are read under the lock because the buffer service puts another
    // requester in them for a while, under this same lock.
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVBufferMsg");
    auto entry = std::make_unique<AVBufferEntry>();
    entry->deadline = deadline;
    entry->requesterAddress = m_AVRequesterAddress;
    entry->requesterSocket = m_AVRequesterSocket;
    entry->replyViaTCP = m_bAVReplyViaTCP ? 1 : 0;
    entry->flags = m_bAVReplyViaTCP ? AVBufferEntry::kViaTCP : 0;
    entry->SetMode(mode);
    entry->record = msg;
    if (text == nullptr)
        textLength = 0;
    // The entry's text is a fixed array, so longer text is reported and cut to fit rather than
    // written past its end.
    if (textLength > AVBufferEntry::kMaxText) {
        ReportAssert(kModule, __LINE__);
        textLength = AVBufferEntry::kMaxText;
    }
    if (textLength != 0)
        std::memcpy(entry->text, text, textLength);
    entry->textLength = static_cast<uint16_t>(textLength);
    // A nonzero default is the starting value of the collected reply. For an integer sum with
    // default 1, replies of 2 and 3 end at 6, and if no router replies the client still gets 1.
    if (defaultReply != 0) {
        // A copy of so small a buffer would carry no storage: it is built in place.
        std::destroy_at(&entry->m_AccumilatedReply);
        std::construct_at(&entry->m_AccumilatedReply, static_cast<uint16_t>(sizeof defaultReply));
        std::memcpy(entry->m_AccumilatedReply.GetData(), &defaultReply, sizeof defaultReply);
        entry->m_AccumilatedReply.SetUsed(sizeof defaultReply);
    }
    DIAG_LOG(kFeatureBuffer, DL_DETAIL, 0,
             "CBrenikNet::AVBufferMsg() seq: %u, avr: %u, cmd: %u, deadline: %u, default: %u, to %s",
             static_cast<unsigned>(msg.GetSequence()), static_cast<unsigned>(mode),
             static_cast<unsigned>(msg.GetCommand()), deadline, defaultReply,
             AddressText(entry->requesterAddress).c_str());

    // Room is made by dropping entries from the front, the oldest first. Their clients get no
    // reply from here, and a router's late reply to them finds no entry and is ignored.
    if (m_AVRxBuffer.size() > kAVRxMaxBufferSz) {
        DIAG_LOG(kFeatureBuffer, DL_INFO, 0,
                 "\x1b"
                 "31mCBrenikNet::AVBufferMsg() Buffer Full m_AVRxBuffer.size()(%u) > (%u)m_AVRxMaxBufferSz",
                 static_cast<unsigned>(m_AVRxBuffer.size()), static_cast<unsigned>(kAVRxMaxBufferSz));
        for (size_t i = 0; i < kAVRxBufferDrop && !m_AVRxBuffer.empty(); ++i)
            m_AVRxBuffer.pop_front();
    }
    m_AVRxBuffer.push_back(std::move(entry));
    DIAG_LOG(kFeatureBuffer, DL_DETAIL, 0, "CBrenikNet::AVBufferMsg() m_AVRxBuffer.size(): %u",
             static_cast<unsigned>(m_AVRxBuffer.size()));
    // The thread may be asleep with a longer or endless wait; this wakes it so that the new
    // deadline is counted in.
    SetAVEvent(TxRxAVEventCalcTimeout);
    return &msg;
}

// Finds the entry a reply belongs to and hands it over in one of two ways. An unanswered
// AVR_Immediate entry leaves the list and belongs to the caller, so a second reply finds nothing.
// Any other entry stays listed and comes back through the pointer, which is good only while the
// caller itself holds m_csAVObjects. The lock is therefore taken twice by one thread and must
// allow that.
std::unique_ptr<AVBufferEntry> CBrenikNet::AVLookupBufferEntry(uint16_t sequence, AVBufferEntry*& listed)
{
    listed = nullptr;
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVLookupBufferEntry");
    for (auto it = m_AVRxBuffer.begin(); it != m_AVRxBuffer.end(); ++it) {
        if (*it == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if ((*it)->record.GetSequence() != sequence)
            continue;
        if ((*it)->GetMode() == AVR_Immediate && !(*it)->IsReplied()) {
            std::unique_ptr<AVBufferEntry> entry = std::move(*it);
            m_AVRxBuffer.erase(it);
            return entry;
        }
        listed = it->get();
        return nullptr;
    }
    DIAG_LOG(kFeatureBuffer, DL_DETAIL, 0, "CBrenikNet::AVLookupBufferEntry() no matching buffer found");
    return nullptr;
}

// Drops a request without answering it, for instance one that could not be forwarded. The thread
// is woken because the removed entry may have been the one its wait was based on.
void CBrenikNet::AVDiscardBufferEntry(uint16_t sequence)
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVDiscardBufferEntry");
    for (auto it = m_AVRxBuffer.begin(); it != m_AVRxBuffer.end(); ++it) {
        if (*it != nullptr && (*it)->record.GetSequence() == sequence) {
            m_AVRxBuffer.erase(it);
            SetAVEvent(TxRxAVEventCalcTimeout);
            return;
        }
    }
}

// Gives the milliseconds until the earliest deadline, 0 when one is already due, or kInfinite when
// no entry has a deadline.
uint32_t CBrenikNet::AVCalculateTimeout()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVCalculateTimeout");
    const uint32_t now = GetTime();
    uint32_t timeout = platform::kInfinite;
    for (const auto& entry : m_AVRxBuffer) {
        if (entry == nullptr || entry->deadline == 0)
            continue;
        // Tested before the subtraction, since a deadline already past would come out as a huge
        // wait. For a future deadline the unsigned difference is right even across the tick wrap:
        // deadline 0x10 and now 0xFFFFFFF0 give 0x20.
        if (platform::IsTickDue(entry->deadline, now))
            return 0;
        timeout = std::min(timeout, entry->deadline - now);
    }
    return timeout;
}

// Answers and removes the entries whose deadline has come. The lock is held throughout, so neither
// the list nor the swapped requester fields are seen half changed by other users of the lock.
void CBrenikNet::ServiceAVReplyBuffer()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::ServiceAVReplyBuffer");
    const uint32_t now = GetTime();
    size_t looked = 0;
    for (auto it = m_AVRxBuffer.begin(); it != m_AVRxBuffer.end();) {
        // Limits the entries looked at in one pass, due or not, so that the lock is given up in
        // between. The event makes the thread come back for another pass instead of sleeping.
        if (looked == kServicePassEntries) {
            DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "ServiceAVReplyBuffer, loop_ctr > 50, m_AVRxBuffer.size():%u",
                     static_cast<unsigned>(m_AVRxBuffer.size()));
            SetAVEvent(TxRxAVEventMessageReady);
            return;
        }
        ++looked;
        AVBufferEntry* entry = it->get();
        if (entry == nullptr) {
            ReportAssert(kModule, __LINE__);
            it = m_AVRxBuffer.erase(it);
            continue;
        }
        if (entry->deadline == 0 || !platform::IsTickDue(entry->deadline, now)) {
            ++it;
            continue;
        }
        const AVReplyMode mode = entry->GetMode();
        // The modes from AVR_Immediate to AVR_Collect must stay consecutive for this test. An
        // entry of a mode outside that range expires without a reply.
        if (mode >= AVR_Immediate && mode <= AVR_Collect) {
            // An immediate entry still listed at its deadline got no reply from any router, so its
            // client is sent an error. Without the flag the lookup would take the entry out of the
            // list, and both the iterator and the entry pointer used below would be left dangling.
            if (mode == AVR_Immediate) {
                // Replied: the lookup of the error below leaves the entry listed.
                entry->flags = static_cast<uint16_t>(entry->flags | AVBufferEntry::kReplied);
                entry->record.SetType(AVRawInternalError);
            } else {
                // The collecting modes have their result in the entry, so the record goes back to
                // its former type and is answered as the client's own request.
                RestoreType(entry->record);
            }
            // The receive thread's requester is put back: it may be in the middle of a message.
            const uint32_t address = m_AVRequesterAddress;
            const int socket = m_AVRequesterSocket;
            const bool tcp = m_bAVReplyViaTCP;
            // AVTransmitReply takes its destination from these members, so the entry's requester
            // has to be in place before the reply is sent.
            m_bAVReplyViaTCP = entry->replyViaTCP != 0;
            m_AVRequesterAddress = entry->requesterAddress;
            m_AVRequesterSocket = entry->requesterSocket;
            DIAG_LOG(kFeatureExpired, DL_INFO, 0, "ServiceAVReplyBuffer - %s, seq: %u, cmd: %u, used: %u, to %s",
                     ModeName(mode), static_cast<unsigned>(entry->record.GetSequence()),
                     static_cast<unsigned>(entry->record.GetCommand()),
                     static_cast<unsigned>(entry->m_AccumilatedReply.GetUsed()),
                     AddressText(entry->requesterAddress).c_str());
            {
                // The inner block ends the scope right after the reply, so the flag covers this
                // one send. It makes AVCollectReply send directly when the reply passes through
                // it.
                const BufferServiceScope service;
                AVSendReply(false, false, entry->record, entry->m_AccumilatedReply.GetData(),
                            entry->m_AccumilatedReply.GetUsed(), entry->HasText() ? entry->text : nullptr,
                            entry->textLength);
            }
            m_AVRequesterAddress = address;
            m_AVRequesterSocket = socket;
            m_bAVReplyViaTCP = tcp;
        }
        // Logged before the erase, which destroys the entry.
        DIAG_LOG(kFeatureExpired, DL_DETAIL, 0, "ServiceAVReplyBuffer - delete seq: %u, avr: %u",
                 static_cast<unsigned>(entry->record.GetSequence()), static_cast<unsigned>(mode));
        it = m_AVRxBuffer.erase(it);
    }
}

void CBrenikNet::AVTraceBufferEntries()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVTraceBufferEntries");
    DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVTraceBufferEntries - m_AVRxBuffer.size():%u\n",
             static_cast<unsigned>(m_AVRxBuffer.size()));
    for (const auto& entry : m_AVRxBuffer) {
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "AVTraceBufferEntries - pavbe: 0x%08x, pavbe->m_AccumilatedReply.used: %u\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(entry.get())),
                 static_cast<unsigned>(entry != nullptr ? entry->m_AccumilatedReply.GetUsed() : 0));
    }
}

// The count is only a snapshot: the list may change as soon as the lock is released.
size_t CBrenikNet::GetAVRxBufferCount()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::GetAVRxBufferCount");
    return m_AVRxBuffer.size();
}

// ---- Relaying -------------------------------------------------------------------------------------------

uint32_t CBrenikNet::AVForwardMsg(CUDPSocket* socket, CMulticastSocket* multicast, BrenikNetMsg& msg,
                                  AVForwardMode mode, const char* text, size_t textLength)
{
    // A nonzero result tells why nothing was forwarded. A result of 0 does not prove delivery,
    // since the outcome of the send is only logged.
    if (socket == nullptr)
        return 0;
    const CXDomain* local = GetLocalDomain();
    const IPv4 mask = local != nullptr ? local->GetClusterMask() : IPv4();
    const uint32_t ownAddress = local != nullptr ? local->GetIPv4().Get() : 0;
    const uint32_t myCluster = ownAddress & mask.Get();
    const uint32_t target = msg.GetWord(1);
    const uint32_t targetCluster = target & mask.Get();

    // What the discovery knows: the other routers of this cluster, and the other clusters.
    std::set<uint32_t> siblings;
    // Many routers of one cluster yield the same masked key, and the set keeps it once. The keys
    // are copied out under the lock and checked with ClusterExists after it has been released.
    std::set<uint32_t> candidates;
    {
        CCSLockGuard guard(GetLock(), "CBrenikNet::AVForwardMsg");
        for (const CXDomain* router : GetRouters()) {
            if (router == nullptr || router == local)
                continue;
            const uint32_t address = router->GetIPv4().Get();
            // Discovery may list this router under a second object. Without the test it would
            // count as its own sibling and the "only router" case would be missed.
            if (address == ownAddress)
                continue;
            if ((address & mask.Get()) == myCluster)
                siblings.insert(address);
            else
                candidates.insert(address & mask.Get());
        }
    }
    std::set<uint32_t> clusters;
    for (const uint32_t key : candidates) {
        if (ClusterExists(IPv4(key), false))
            clusters.insert(key);
    }

    // Hands the request back with its former type, so the caller can answer the client with the
    // error. The record must have come through AVBufferMsg. Its buffered entry is not removed
    // here; AVDiscardBufferEntry does that by sequence number.
    const auto refuse = [&msg](uint32_t error) {
        RestoreType(msg);
        return error;
    };
    bool toGroup = false;
    uint32_t destination = kNoDestination; // host order
    switch (mode) {
    case AVMF_Target:
        DIAG_LOG(kFeatureForward, DL_DETAIL, 0, "CBrenikNet::AVForwardMsg() AVMF_Target");
        // For another cluster only the cluster has to be known, not the router itself. In our own
        // cluster the target must be a known sibling, so this router's own address is refused too.
        if (targetCluster != myCluster) {
            if (clusters.count(targetCluster) == 0) {
                DIAG_LOG(kFeatureForward, DL_DETAIL, 0,
                         "CBrenikNet::AVForwardMsg() AVMF_Target, external cluster:%s does not exists, nothing "
                         "forwarded",
                         IPv4Text(IPv4(targetCluster)).c_str());
                return refuse(AVE_ClusterDoesNotExist);
            }
        } else if (siblings.count(target) == 0) {
            DIAG_LOG(kFeatureForward, DL_DETAIL, 0,
                     "CBrenikNet::AVForwardMsg() AVMF_Target, local router: %s does not exists, nothing forwarded",
                     IPv4Text(IPv4(target)).c_str());
            return refuse(AVE_RouterDoesNotExist);
        }
        destination = target;
        break;
    case AVMF_ClusterMaster: {
        DIAG_LOG(kFeatureForward, DL_DETAIL, 0, "CBrenikNet::AVForwardMsg() AVMF_ClusterMaster");
        // Our own cluster is not in the set, because its routers were sorted into the siblings. A
        // request for the master of our own cluster is therefore refused as well.
        const CXDomain* master = clusters.count(targetCluster) != 0 ? GetPrimaryMaster(IPv4(targetCluster)) : nullptr;
        if (master == nullptr) {
            DIAG_LOG(kFeatureForward, DL_DETAIL, 0,
                     "CBrenikNet::AVForwardMsg() AVMF_ClusterMaster, external cluster does not exists, nothing "
                     "forwarded");
            return refuse(AVE_ClusterDoesNotExist);
        }
        destination = master->GetIPv4().Get();
        break;
    }
    case AVMF_Broadcast: {
        // The low byte of the command only selects which log lines are written; the forwarding is
        // the same for both.
        const uint32_t low = msg.GetCommand() & 0xFFu;
        if (low >= 101 && low <= 193) {
            DIAG_LOG(kFeatureForward, DL_DETAIL, 0,
                     "CBrenikNet::AVForwardMsg() AVMF_Broadcast Query, SibCount: %u, ClusterCount: %u",
                     static_cast<unsigned>(siblings.size()), static_cast<unsigned>(clusters.size()));
            DIAG_LOG(kFeatureForward, DL_DETAIL, 0,
                     "CBrenikNet::AVForwardMsg() AVMF_Broadcast Query, IsMember(GetAddress()): %u, "
                     "IsMember(myCluster): %u",
                     static_cast<unsigned>(siblings.count(ownAddress)), static_cast<unsigned>(clusters.count(myCluster)));
        } else {
            DIAG_LOG(kFeatureForward, DL_DETAIL, 0, "CBrenikNet::AVForwardMsg() AVMF_Broadcast SibCount: %u, ClusterCount: %u",
                     static_cast<unsigned>(siblings.size()), static_cast<unsigned>(clusters.size()));
        }
        if (siblings.empty() && clusters.empty()) {
            DIAG_LOG(kFeatureForward, DL_DETAIL, 0,
                     "CBrenikNet::AVForwardMsg() AVMF_Broadcast, I am the only router nothing forwarded");
            return refuse(AVE_OnlyRouter);
        }
        // The multicast group is preferred when it is enabled and has a socket; otherwise the
        // local router's broadcast address is used.
        if (m_bAVMulticast && multicast != nullptr) {
            toGroup = true;
        } else if (local == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            // The record keeps the address in network order, as the send takes it.
            destination = local->CopyDiscoMsg().GetBroadcastAddress().Get();
        }
        break;
    }
    default:
        DIAG_LOG(kFeatureForward, DL_ERROR, 0, "CBrenikNet::AVForwardMsg() unknown forwarding type");
        destination = ownAddress;
        break;
    }

    platform::NetAddress to;
    to.address = IPv4(destination).Stored();
    to.port = socket->GetPort();
    DIAG_LOG(kFeatureForward, DL_DETAIL, 0, "CBrenikNet::AVForwardMsg() Forwarding to %s",
             toGroup ? IPv4Text(multicast->GetJoinedGroup()).c_str() : IPv4Text(IPv4(destination)).c_str());
    // The routers match their replies to the request by its sequence number,
    // which only the internal record carries: a client's text would reach
    // them as an outside request that no reply could be matched to. The
    // record goes; the text stays in the reply buffer for the client's reply.
    (void)text;
    (void)textLength;
    // The raw record has a fixed size and carries the internal type and the sequence number that
    // the replies are matched by.
    uint8_t record[BrenikNetMsg::kRawSize];
    msg.WriteRaw(record);
    const uint8_t* bytes = record;
    const size_t length = sizeof record;
    int sent = 0;
    if (toGroup)
        sent = multicast->SendToGroup(bytes, static_cast<uint32_t>(length));
    else
        sent = platform::NetSendTo(socket->GetHandle(), bytes, length, 0, to);
    DIAG_LOG(kFeatureForward, DL_DETAIL, 0, "CBrenikNet::AVForwardMsg() %d bytes txd", sent);
    return 0;
}

// ---- Collecting the other routers' replies --------------------------------------------------------------

void CBrenikNet::AVCollectReply(bool /*error*/, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                                const char* text, size_t textLength)
{
    // The reply's own type tells an error: the reception acknowledges every
    // message it hands on with the error flag set.
    const uint8_t type = msg.GetType();
    const bool error = type == AVRawInternalError || type == AVASCIIInternalError;
    // Held to the end of the function: a listed entry may be erased by the server thread as soon
    // as the lock is free, and the requester fields are swapped meanwhile.
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVCollectReply");
    AVBufferEntry* listed = nullptr;
    // The owning pointer keeps an entry taken from the list alive until the reply is out. For a
    // listed entry it is empty, and the list remains the owner.
    const std::unique_ptr<AVBufferEntry> owned = AVLookupBufferEntry(msg.GetSequence(), listed);
    AVBufferEntry* entry = owned != nullptr ? owned.get() : listed;
    // The request has already been answered, has expired or was dropped from a full buffer, so the
    // late reply is ignored.
    if (entry == nullptr)
        return;
    if (data == nullptr)
        dataLength = 0;

    // The stored requester is the destination; the message being processed keeps its own afterwards.
    const uint32_t address = m_AVRequesterAddress;
    const int socket = m_AVRequesterSocket;
    const bool tcp = m_bAVReplyViaTCP;
    m_AVRequesterAddress = entry->requesterAddress;
    m_AVRequesterSocket = entry->requesterSocket;
    m_bAVReplyViaTCP = entry->replyViaTCP != 0;
    // On the receive thread a reply is queued; the buffer service answers at once.
    const bool queue = !t_inBufferService;

    const AVReplyMode mode = entry->GetMode();
    // A reply in text form goes straight to the client whatever the mode; nothing is collected
    // from it.
    if (type == AVASCIIInternalReply || type == AVASCIIInternalError) {
        if (text == nullptr || textLength == 0) {
            ReportAssert(kModule, __LINE__);
        } else {
            std::string reply(text, textLength);
            // The first character is the reply mark and is replaced, not preceded: "xABC" becomes
            // "!ABC" for an error and "?ABC" otherwise.
            reply[0] = type == AVASCIIInternalError ? '!' : '?';
            AVTransmitReply(queue, reply);
        }
    } else if (mode == AVR_None || mode == AVR_Immediate) {
        // The answer to the client's own request.
        BrenikNetMsg request = entry->record;
        RestoreType(request);
        AVSendReply(queue, error, request, data, dataLength, entry->HasText() ? entry->text : nullptr,
                    entry->textLength);
    } else {
        // The command of the stored request decides how replies are combined, not the one in the
        // router's reply.
        const uint16_t command = entry->record.GetCommand();
        ReplyBuffer& reply = entry->m_AccumilatedReply;
        if (error) {
            // An error number is no part of the value collected.
            DIAG_LOG(kFeatureBuffer, DL_INFO, 0, "CBrenikNet::AVCollectReply() seq: %u, error reply not collected",
                     static_cast<unsigned>(msg.GetSequence()));
        } else if (mode == AVR_Timeout) {
            AddNumbers(reply, command, data, dataLength);
        } else if (command == 100 || command == 108 || command == 164 || command == 166) {
            AppendList(reply, data, dataLength);
        } else if (command == 165) {
            MergeGroups(reply, data, dataLength);
        } else {
            ReportAssert(kModule, __LINE__);
        }
        entry->accumulatedLength = reply.GetUsed();
        // Each reply, even an error, restarts the wait, so the client is answered one full timeout
        // after the last one. With a timeout of 1000, replies at ticks 4000 and 4600 move the
        // deadline to 5000 and then 5600. The thread need not be woken: it wakes at the old
        // deadline, finds nothing due and computes the wait again.
        entry->deadline = DeadlineAfter(GetTime(), ReplyTimeoutOf(mode));
    }

    // Put back before the lock is released, so that the message in progress goes on with its own
    // requester.
    m_AVRequesterAddress = address;
    m_AVRequesterSocket = socket;
    m_bAVReplyViaTCP = tcp;
}

// ---- The transmit queue ---------------------------------------------------------------------------------

void CBrenikNet::AVTransmitReply(bool queue, const std::string& message)
{
    // The limit also keeps the length within the entry's 16-bit field. A refused message is
    // reported and not sent in part.
    if (message.empty() || message.size() > SysXAVMsgQEntry::kMaxBytes) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
    const auto length = static_cast<uint32_t>(message.size());
    const uint16_t port = m_bAVReplyViaTCP ? kTCPPort : kUDPMessagePort;
    if (!queue) {
        if (m_bAVReplyViaTCP)
            AVSendMsgViaTCP(bytes, length, m_AVRequesterAddress, m_AVRequesterSocket, port, false);
        else
            AVSendMsgViaUDP(bytes, length, m_AVRequesterAddress, port);
        return;
    }
    auto entry = std::make_unique<SysXAVMsgQEntry>();
    // The requester is copied into the entry because the members may name another client by the
    // time the server thread sends it.
    entry->address = m_AVRequesterAddress;
    entry->socket = m_AVRequesterSocket;
    entry->port = port;
    entry->bytes.assign(bytes, bytes + length);
    entry->flags = m_bAVReplyViaTCP ? SysXAVMsgQEntry::kViaTCP : 0;
    entry->length = static_cast<uint16_t>(length);
    AVMessageIn(std::move(entry));
}

// Takes ownership of the entry and queues it for the server thread, dropping the oldest messages
// when a limit is reached.
void CBrenikNet::AVMessageIn(std::unique_ptr<SysXAVMsgQEntry> entry)
{
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVMessageIn");
    // The byte count must be 0 whenever the queue is empty; anything else means an addition and a
    // removal did not match.
    if (m_qAVTxMsgs.empty() && m_AVTxBuffActualRAMUsage != 0)
        DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "AVMessageIn - WARNING m_qAVTxMsgs.empty but m_AVTxBuffActualRAMUsage is %u",
                 m_AVTxBuffActualRAMUsage);
    // Counted before the loop so that the byte limit includes the new message. Cost() must give
    // the same figure at removal, or the count drifts.
    m_AVTxBuffActualRAMUsage += entry->Cost();
    DIAG_LOG(kFeatureQueue, DL_DETAIL, 0, "AVMessageIn - m_qAVTxMsgs.size():%u, pSysXAVMsgQEntry: 0x%08x to %s",
             static_cast<unsigned>(m_qAVTxMsgs.size()), static_cast<unsigned>(reinterpret_cast<uintptr_t>(entry.get())),
             AddressText(entry->address).c_str());
    // The new entry is not queued yet, so the loop ends with at most kAVTxMaxEntries - 1 waiting
    // and the push reaches the limit at most. When the queue runs empty the loop stops and the new
    // message is accepted whatever its cost.
    while (!m_qAVTxMsgs.empty() &&
           (m_qAVTxMsgs.size() >= kAVTxMaxEntries || m_AVTxBuffActualRAMUsage >= kAVTxMaxBytes)) {
        m_AVTxBuffActualRAMUsage -= m_qAVTxMsgs.front()->Cost();
        m_qAVTxMsgs.pop_front();
    }
    m_qAVTxMsgs.push_back(std::move(entry));
    DIAG_LOG(kFeatureQueue, DL_DETAIL, 0, "MySetEventEx(TxRxAVEventMessageReady, EVENT_REF m_EventsTxRxAV)");
    SetAVEvent(TxRxAVEventMessageReady);
}

// Queues a message for any peer, not just the current requester. It uses a list and a lock of its
// own, so the caller does not wait for m_csAVObjects, which the server thread holds while it
// sends. These entries are not part of the byte count.
void CBrenikNet::AVSendExternal(const uint8_t* bytes, uint32_t length, uint32_t address, uint16_t port, bool tcp)
{
    if (bytes == nullptr || length == 0 || length > SysXAVMsgQEntry::kMaxBytes) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    auto entry = std::make_unique<SysXAVMsgQEntry>();
    entry->address = address;
    entry->port = port;
    entry->bytes.assign(bytes, bytes + length);
    entry->length = static_cast<uint16_t>(length);
    // A TCP message has no client socket to go back through, so the send is allowed to open a
    // connection.
    entry->flags = tcp ? (SysXAVMsgQEntry::kViaTCP | SysXAVMsgQEntry::kConnectIfNeeded) : 0;
    {
        std::lock_guard<std::mutex> guard(m_ExternalLock);
        // A peer that never takes them must not grow the list without end.
        if (m_qAVExternal.size() >= kAVTxMaxEntries)
            m_qAVExternal.pop_front();
        m_qAVExternal.push_back(std::move(entry));
    }
    SetAVEvent(TxRxAVEventMessageReady);
}

void CBrenikNet::ServiceAVTxMsgs()
{
    // The list is swapped out whole so that its lock is held only for a moment. It is released
    // before m_csAVObjects is taken; the two are not held together, which rules out a deadlock
    // through their order.
    std::list<std::unique_ptr<SysXAVMsgQEntry>> external;
    {
        std::lock_guard<std::mutex> guard(m_ExternalLock);
        external.swap(m_qAVExternal);
    }
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::ServiceAVTxMsgs");
    for (const std::unique_ptr<SysXAVMsgQEntry>& entry : external)
        AVSendQueuedMsg(*entry);
    while (!m_qAVTxMsgs.empty()) {
        std::unique_ptr<SysXAVMsgQEntry> entry = std::move(m_qAVTxMsgs.front());
        m_qAVTxMsgs.pop_front();
        // The entry has left the queue, so its cost is taken off before the send, whatever becomes
        // of it.
        m_AVTxBuffActualRAMUsage -= entry->Cost();
        AVSendQueuedMsg(*entry);
    }
}

void CBrenikNet::AVSendQueuedMsg(const SysXAVMsgQEntry& entry)
{
    // The stored length is what gets sent, so it must not exceed the bytes actually held.
    if (entry.bytes.empty() || entry.length == 0 || entry.bytes.size() < entry.length) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if ((entry.flags & SysXAVMsgQEntry::kViaTCP) != 0)
        AVSendMsgViaTCP(entry.bytes.data(), entry.length, entry.address, entry.socket, entry.port,
                        (entry.flags & SysXAVMsgQEntry::kConnectIfNeeded) != 0);
    else
        AVSendMsgViaUDP(entry.bytes.data(), entry.length, entry.address, entry.port);
}

void CBrenikNet::AVTxBufferMsgs()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVTxBufferMsgs");
    for (auto& [address, connection] : m_AVConnections) {
        if (connection == nullptr || !connection->IsValid())
            continue;
        // What a connection could not take at once goes on now; the thread looks again soon.
        if (connection->SendAll(nullptr, 0) > 0 && m_AVWaitTimeout > kTxPendingWaitMs)
            m_AVWaitTimeout = kTxPendingWaitMs;
    }
}

// Empties both queues, each under its own lock and one after the other. Whatever was still waiting
// is discarded unsent.
void CBrenikNet::ClearAVTxMsgs()
{
    {
        std::lock_guard<std::mutex> guard(m_ExternalLock);
        m_qAVExternal.clear();
    }
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::ClearAVTxMsgs");
    while (!m_qAVTxMsgs.empty()) {
        m_AVTxBuffActualRAMUsage -= m_qAVTxMsgs.front()->Cost();
        m_qAVTxMsgs.pop_front();
    }
    m_AVTxBuffActualRAMUsage = 0;
}

size_t CBrenikNet::GetAVTxQueueCount()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::GetAVTxQueueCount");
    return m_qAVTxMsgs.size();
}

uint32_t CBrenikNet::GetAVTxBuffActualRAMUsage()
{
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::GetAVTxBuffActualRAMUsage");
    return m_AVTxBuffActualRAMUsage;
}

// ---- The server thread ----------------------------------------------------------------------------------

void CBrenikNet::SetAVEvent(AVEvent event)
{
    // The events exist only between CreateEvents and KillThreadAndEvents; outside that time the
    // signal is dropped.
    if (event < kAVEventCount && m_EventsTxRxAV[event] != nullptr)
        m_EventsTxRxAV[event]->Set();
}

void CBrenikNet::ThreadProcInstance()
{
    SetThreadName(platform::CurrentThreadId(), "BrenikNet");
    // These plain pointers are read once and used until the thread ends. That is why CreateEvents
    // leaves the events alone while a thread runs, and why they are released only after the join.
    platform::Event* events[kAVEventCount] = {m_EventsTxRxAV[0].get(), m_EventsTxRxAV[1].get(),
                                              m_EventsTxRxAV[2].get()};
    for (;;) {
        // Sleeps until the earlier of two moments: the next reply deadline, or the shorter wait
        // AVTxBufferMsgs asked for during the last round.
        m_AVWaitTimeout = std::min(m_AVWaitTimeout, AVCalculateTimeout());
        const int result = platform::WaitForAnyEvent(events, kAVEventCount, m_AVWaitTimeout);
        // Cleared before the servicing, because AVTxBufferMsgs may shorten it for the next wait;
        // clearing it afterwards would lose that.
        m_AVWaitTimeout = platform::kInfinite;
        if (result == TxRxAVEventThreadExit)
            break;
        if (result == platform::kWaitTimeout) {
            ServiceAVReplyBuffer();
        } else if (result == TxRxAVEventCalcTimeout) {
            // Waking up was the whole purpose: the top of the loop works out the new wait.
            events[TxRxAVEventCalcTimeout]->Reset();
        } else {
            // Reset comes before the servicing. A message queued while the queues are being
            // emptied then sets the event again and gets another round; a reset afterwards would
            // wipe out that signal and leave the message waiting.
            events[TxRxAVEventMessageReady]->Reset();
            // Bytes left over from earlier sends go first, so that new messages on the same
            // connection do not overtake them.
            AVTxBufferMsgs();
            ServiceAVTxMsgs();
            ServiceAVReplyBuffer();
        }
    }
    DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "CBrenikNet Exit");
    // The last act of the thread, after which it touches no member; StopAVThread waits for it.
    m_AVThreadEnded.Set();
}

void CBrenikNet::CreateEvents()
{
    CEthDR::CreateEvents();
    // A running thread waits on the events it has.
    if (m_bHaveAVThread.load())
        return;
    // The index is offset by kEventCount + kRootEventCount, which keeps these three apart from the
    // numbers below that sum.
    for (uint32_t i = 0; i < kAVEventCount; ++i)
        m_EventsTxRxAV[i] = CreateNamedEvent(kAVEventNames[i], kEventCount + kRootEventCount + i);
}

void CBrenikNet::MyCreateThread(int32_t priority)
{
    CEthDR::MyCreateThread(priority);
    // CreateEvents must have run before: without the exit event the thread could not be stopped,
    // so it is not started. A second call while it runs starts no other.
    if (m_bHaveAVThread.load() || m_EventsTxRxAV[TxRxAVEventThreadExit] == nullptr)
        return;
    // Cleared before the start. Left set from an earlier run it would make the stop believe the
    // new thread had ended, and cleared later it could erase the signal of a thread that ends
    // quickly.
    m_AVThreadEnded.Reset();
    m_AVWaitTimeout = platform::kInfinite;
    try {
        m_hTxRxAVThread = std::thread(&CBrenikNet::ThreadProcInstance, this);
    } catch (const std::system_error& failure) {
        DIAG_LOG(DF_BRENIKNET, DL_DETAIL, 0, "CreateThread - failure - gle: %u\n",
                 static_cast<unsigned>(failure.code().value()));
        // No thread exists, so "ended" is the true state; the flag stays false and a later call
        // may try again.
        m_AVThreadEnded.Set();
        return;
    }
    m_bHaveAVThread.store(true);
}

// Does nothing without a running thread, so it may be called again. It must not be called on the
// server thread, which would be waiting for itself.
void CBrenikNet::StopAVThread()
{
    if (!m_bHaveAVThread.load())
        return;
    SetAVEvent(TxRxAVEventThreadExit);
    bool ended = false;
    // Each step that runs out is logged, so a slow stop shows up; the loop ends as soon as the
    // thread reports its end.
    for (uint32_t step = 1; step <= kStopSteps && !ended; ++step) {
        ended = m_AVThreadEnded.Wait(kStopStepMs);
        if (!ended)
            DIAG_LOG(DF_INFO, DL_ERROR, 0,
                     "CBrenikNet::KillThreadAndEvents failed obtain resource after 5 secs, ctr: %u, gle: %u", step, 0u);
    }
    if (!ended)
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CBrenikNet::KillThreadAndEvents thread still running after %u waits, waiting for it to end",
                 kStopSteps);
    // The thread uses the events and the server: neither goes before it has ended.
    if (m_hTxRxAVThread.joinable())
        m_hTxRxAVThread.join();
    m_bHaveAVThread.store(false);
}

// The order matters: the thread is stopped before its events are released, and the queues are
// cleared last, when the thread can no longer take messages from them.
void CBrenikNet::KillThreadAndEvents()
{
    CEthDR::KillThreadAndEvents();
    StopAVThread();
    for (auto& event : m_EventsTxRxAV)
        event.reset();
    ClearAVTxMsgs();
}
