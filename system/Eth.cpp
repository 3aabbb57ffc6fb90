/*
 * Carries messages between this computer and others over TCP: it accepts clients, dials routers,
 * cuts the byte stream into frames and queues what they contain. A receive thread waits on the
 * sockets in m_SktReadSet, then reads links and accepts connections until a pass brings nothing
 * new. Sending goes through MessageFromQ, which builds one wire image and gives it to each chosen
 * link, while CustomEvents and CalculateTimeout drive the timed work. The node lists and links are
 * shared under GetLock(); where the global lock is needed too, it is taken first. A link's
 * connection state steers its life: kStateNone leads to closing and permits a new dial.
 */
#include "system/Eth.h"

#include <algorithm>
#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>

#include "comms/DiscoMsg.h"
#include "comms/MulticastSocket.h"
#include "comms/TCPSocket.h"
#include "comms/UDPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "foundation/ThreadName.h"
#include "model/ApplicationState.h"
#include "model/SysXMsgCoding.h"
#include "model/SysXMsgTrace.h"
#include "model/records/ProductId.h"
#include "platform/NetSocket.h"
#include "platform/Thread.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "system/ObserverTxRx.h"
#include "system/RouterTCPSocket.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "Eth.cpp";

// Sub-features of the transport's lines.
constexpr DiagnosticsFeatureWord kLinkFeature = 0x4000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kFrameFeature = 0x8000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kSendFeature = 0x80000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kLoopFeature = 0x8000000 | DF_TRANSPORT;

constexpr uint32_t kStatusUpToDate = 0x20;
constexpr uint32_t kStatusContext = 1;
constexpr uint32_t kFlashingImageBit = 6;
constexpr uint16_t kPingReplyCommand = 128;
constexpr uint16_t kRefusedCommand = 22;
// Application-state option bits read here.
constexpr uint32_t kOptionNoClientOutputs = 0x10000;
// Repeating conditions log their first occurrence and then one in 128, so counts 0, 128 and 256
// produce a line.
constexpr uint32_t kLogEvery = 128;
constexpr uint32_t kFullQueuePauseMs = 50;
constexpr uint32_t kSelectErrorPauseMs = 20;
constexpr uint32_t kStopStepMs = 5000;
// With the first wait this bounds a stop at 5000 + 10 * 5000 = 55000 ms.
constexpr uint32_t kStopExtraSteps = 10;
constexpr uint32_t kWakeupEvent = 7;
const IPv4 kLoopback = IPv4(NetU32::FromOctets(127, 0, 0, 1));

// Shared by all roots in the process. While it is null, IsAcceptableClient applies its own rule.
std::atomic<CEth::WorkgroupMemberCheck> g_memberCheck{nullptr};

// Works byte by byte, so neither the buffer's alignment nor the host's byte order matters. Bytes
// 00 00 01 2C give 300.
uint32_t ReadBigEndian(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// Call this directly after the failed accept, because another socket call may replace the last
// error.
void ReportAcceptFailure()
{
    const int error = platform::NetLastError();
    switch (error) {
    // Nothing is waiting to be accepted. The accept loop normally ends this way, so it is not
    // logged.
    case platform::WSAEWOULDBLOCK: break;
    case platform::WSAEMFILE:
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "HandleAcceptFailure - No more socket handles\n");
        break;
    case platform::WSAENOBUFS:
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "HandleAcceptFailure - No System Resources to handle the Accept\n");
        break;
    default: DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "HandleAcceptFailure - FAILURE %d\n", error); break;
    }
}
} // namespace

// ---- Construction ---------------------------------------------------------------------------------

CEth::CEth(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup,
           uint16_t options)
    : CSysXRoot(productId, id, productInfo, workgroup)
{
    InitEth(options);
    // At most 63 bytes, never ending inside a UTF-8 character (the record's
    // name may come already cut at a byte count).
    std::string name = workgroup.GetName().substr(0, 63);
    // Finds the last byte that is not a UTF-8 continuation byte; start ends one past it. For a
    // 63-byte name ending in E2 82, the loop skips 82 and stops with start at 62.
    size_t start = name.size();
    while (start > 0 && (static_cast<unsigned char>(name[start - 1]) & 0xC0) == 0x80)
        --start;
    // start is 0 for an empty name or one made only of continuation bytes, and then there is no
    // lead byte to judge.
    if (start > 0) {
        const auto lead = static_cast<unsigned char>(name[start - 1]);
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Compares the bytes present from the lead byte on with the number it announces. In the
        // example E2 needs 3 but only 63 - 61 = 2 are there, so the name is cut to 61 bytes. A
        // complete last character stays.
        if (name.size() - (start - 1) < need)
            name.resize(start - 1);
    }
    if (!name.empty())
        SetName(name, false);
    // An offline workgroup gets no observer, so m_pObserver may be null for the whole life of the
    // root.
    if (workgroup.IsOnline())
        m_pObserver = std::make_unique<CObserverTxRx>(this);
}

CEth::CEth(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CSysXRoot(productId, id, productInfo)
{
    InitEth(0);
}

// Shared by both constructors. The atomics get their start values here, before a receive thread
// can exist: no send check is due, and the first service falls kServiceDelayMs from now.
void CEth::InitEth(uint16_t options)
{
    m_EthOptions.store(options);
    m_ThreadWord.store(kThreadWordInitial);
    m_NextSendCheck.store(kNoCheckDue);
    m_NextServiceTime.store(GetTime() + kServiceDelayMs);
    // TCP without its companion option is reported, but construction goes on with the options as
    // given.
    if ((options & kOptionTCP) != 0 && (options & kOptionTCPPair) == 0)
        ReportAssert(kModule, __LINE__);
    // Router and client nodes made from now on get real links.
    if ((options & kOptionTCP) != 0)
        SetRouterSocketMaker(&CRouterTCPSocket::Make);
}

CEth::~CEth()
{
    DestructorHelper(true);
}

// Tears down in dependency order. The receive thread goes first, since it uses the listener, the
// clients and their links; only then may those be destroyed.
void CEth::DestructorHelper(bool final)
{
    StopReceiveThread();
    m_pObserver.reset();
    if (m_pListener) {
        if (!HasOption(kOptionTCP))
            ReportAssert(kModule, __LINE__);
        m_pListener.reset();
    }
    if (IsLive()) {
        // Counted before the clean-up, so that the warning can tell how many requests were still
        // waiting.
        const size_t unserviced = GetCacheQueueMessageCount();
        CleanUpCacheQueue(this);
        if (unserviced != 0)
            DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0,
                     "Shutting down transport with unserviced cache requests: Count: %u\n",
                     static_cast<unsigned>(unserviced));
        const int64_t outstanding = GetPendingReplyCount();
        if (outstanding != 0) {
            DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0,
                     "Shutting down transport with outstanding cache replies: Count: %u\n",
                     static_cast<unsigned>(outstanding));
            // Takes off exactly the number read above, which brings the counter to zero unless it
            // changed in between.
            AddPendingReplies(-outstanding);
        }
    }
    DestroyAllClients();
    // The destructor passes true and stops here, without calling the base class's helper from this
    // function. With false the base helper runs as well.
    if (final) {
        // Nodes made after the live root has gone need no links of their own.
        if (HasOption(kOptionTCP))
            SetRouterSocketMaker(nullptr);
        return;
    }
    CSysXRoot::DestructorHelper(false);
}

void CEth::DestroyAllClients()
{
    std::vector<std::unique_ptr<CXDomain>> owned;
    {
        CCSLockGuard guard(GetLock(), "CEth::DestructorHelper");
        // The swap empties the member under the lock and leaves this function as sole owner, so
        // the nodes can be destroyed after the lock is released.
        owned.swap(m_OwnedClients);
    }
    for (std::unique_ptr<CXDomain>& node : owned) {
        // The node leaves the sorted list before it is destroyed; the other way round the list
        // would briefly hold a dangling pointer.
        RemoveDomain(node.get(), &GetVirtualRouters());
        node.reset();
    }
}

// Returns true if at least one bit of the mask was still clear. With 0x1 set, a mask of 0x3 yields
// 0x3 and true; repeating the call yields false. The single atomic step lets two threads set
// different bits without losing one.
bool CEth::SetOption(uint16_t mask)
{
    const uint16_t before = m_EthOptions.fetch_or(mask);
    return (before & mask) != mask;
}

// Returns true only if all bits of the mask were set before. With 0x1 set, a mask of 0x3 clears
// that bit yet returns false.
bool CEth::ClearOption(uint16_t mask)
{
    const uint16_t before = m_EthOptions.fetch_and(static_cast<uint16_t>(~mask));
    return (before & mask) == mask;
}

void CEth::SetWorkgroupMemberCheck(WorkgroupMemberCheck check)
{
    g_memberCheck.store(check);
}

// Gives null when the node, its socket or the TCP link behind it is absent. A non-null link may
// still be closed, so callers that read or send also test IsValid().
CTCPSocket* CEth::LinkOf(const CXDomain* node)
{
    if (node == nullptr)
        return nullptr;
    IRouterSocket* socket = node->GetTCPSocket();
    return socket != nullptr ? socket->GetTCPLink() : nullptr;
}

// ---- Simple operations ----------------------------------------------------------------------------

uint32_t CEth::GetTime() const
{
    return platform::TickCount32();
}

bool CEth::IsOwnAddress(IPv4 address) const
{
    // Loopback counts as the own address even while there is no local node.
    if (address == kLoopback)
        return true;
    const CXDomain* local = GetLocalDomain();
    return local != nullptr && local->GetIPv4() == address;
}

// Returns 0 once the exit flag is set. TxRxThreadProc then computes a wait equal to kSelectSlackMs
// and skips select, so stopping is not delayed by a quiet network.
uint32_t CEth::GetPollInterval() const
{
    return (m_ThreadWord.load() & kThreadExit) != 0 ? 0 : kPollIntervalMs;
}

void CEth::MessageCheck()
{
    if (IsLive())
        CheckTCPDomains();
}

// Reads before it deletes, so a ping reply already waiting on a client's link can restore the
// client's integrity before TCPDeleteDomains judges it.
void CEth::CheckTCPDomains()
{
    TCPMessageCheckDomains(NodeList::Routers);
    TCPMessageCheckDomains(NodeList::Clients);
    TCPDeleteDomains();
}

// Returns a copy of the list, so callers can delete clients while walking it. The pointers stay
// good only while the caller keeps the nodes from being deleted, normally by holding GetLock(). An
// entry is null when the listed node is no CXDomain.
std::vector<CXDomain*> CEth::GetClients()
{
    CCSLockGuard guard(GetLock(), "CEth::GetClients");
    std::vector<CXDomain*> clients;
    CSortedNodeVector& list = GetVirtualRouters();
    for (size_t i = 0; i < list.GetCount(); ++i)
        clients.push_back(dynamic_cast<CXDomain*>(list.GetAt(i)));
    return clients;
}

std::vector<CXDomain*> CEth::NodesOf(NodeList list)
{
    if (list == NodeList::Clients)
        return GetClients();
    // Callers such as SendToConnections already hold this lock, so it has to be one that the same
    // thread can take again.
    CCSLockGuard guard(GetLock(), "CEth::NodesOf");
    return GetRouters();
}

// From here on m_OwnedClients decides the node's lifetime; the sorted list refers to it by raw
// pointer. A null node is ignored.
void CEth::AdoptClient(std::unique_ptr<CXDomain> node)
{
    if (!node)
        return;
    CCSLockGuard guard(GetLock(), "CEth::AdoptClient");
    m_OwnedClients.push_back(std::move(node));
}

// Removes and destroys a client owned by this root. With notify the node goes through
// RemoveDomain, without it the node is just taken off the sorted list. After a true result the
// caller's pointer is dead.
bool CEth::DeleteClient(CXDomain* node, bool notify)
{
    if (node == nullptr)
        return false;
    std::unique_ptr<CXDomain> owned;
    {
        CCSLockGuard guard(GetLock(), "CEth::DeleteClient");
        auto it = std::find_if(m_OwnedClients.begin(), m_OwnedClients.end(),
                               [node](const std::unique_ptr<CXDomain>& n) { return n.get() == node; });
        if (it == m_OwnedClients.end()) {
            // Someone else's node: the root may not destroy it.
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Moving the node out keeps it alive through RemoveDomain below; it is destroyed when the
        // function returns, after this function's own lock guard is gone.
        owned = std::move(*it);
        m_OwnedClients.erase(it);
        // The list is searched by id, so the entry is compared with the node itself; a different
        // node filed under the same id stays.
        if (!notify && GetVirtualRouters().GetById(node->GetID()) == node)
            GetVirtualRouters().Remove(node->GetID());
    }
    if (notify)
        RemoveDomain(node, &GetVirtualRouters());
    return true;
}

const char* CEth::HardwareIssueName(uint32_t issue)
{
    switch (HardwareIssue(issue)) {
    case 0: return "Issue AB";
    case 1: return "Issue C";
    case 2: return "Issue DEFG";
    case 3: return "Issue WIN32";
    default: return "New Hardware";
    }
}

int32_t CEth::HardwareIssue(uint32_t issue)
{
    // The top bit is ignored: 0x80000002 gives 2. Apart from 0, 1, 2 and 128, each number is
    // reported and answered with -1.
    const uint32_t number = issue & 0x7FFFFFFF;
    if (number == 0 || number == 1 || number == 2 || number == 128)
        return static_cast<int32_t>(number);
    ReportAssert(kModule, __LINE__);
    return -1;
}

// ---- Threads -----------------------------------------------------------------------------------------

void CEth::StartThreads(int32_t priority)
{
    CSysXRoot::StartThreads(priority);
}

void CEth::MyCreateThread(int32_t priority)
{
    CSysXRoot::MyCreateThread(priority);
    // m_bHaveRxThread makes a second call harmless: no second thread is started while the first is
    // still recorded.
    if (!RunsReceiveThread() || m_bHaveRxThread.load())
        return;
    // The thread word and the end event are prepared before the thread exists, because it may read
    // the one and set the other at once.
    m_ThreadWord.store(kThreadWordInitial);
    m_RxThreadEnded.Reset();
    // pthread_create returns its error code directly, so the log shows this value and not the last
    // socket error.
    const int error = pthread_create(&m_hRxThread, nullptr, &CEth::RxThreadEntry, this);
    if (error != 0) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CreateThread - failure - gle: %u\n", static_cast<unsigned>(error));
        m_RxThreadEnded.Set();
        return;
    }
    m_bHaveRxThread.store(true);
}

uint32_t CEth::CustomThreadStart()
{
    CalculateTimeout();
    return 0;
}

void* CEth::RxThreadEntry(void* self)
{
    auto* eth = static_cast<CEth*>(self);
    SetThreadName(platform::CurrentThreadId(), "Transport Rx");
    eth->TxRxThreadProc();
    // Set as the last act on the object. StopReceiveThread takes it as the sign that the loop no
    // longer touches links or nodes.
    eth->m_RxThreadEnded.Set();
    return nullptr;
}

// One pass serves timeouts, waits for a readable socket unless work is left over, and then reads
// and accepts until nothing new comes in. The loop ends only after a complete pass that began with
// the exit flag set.
void CEth::TxRxThreadProc()
{
    static std::atomic<uint32_t> s_leftCounter{0};
    uint32_t errorCounter = 0;
    uint32_t readyCounter = 0;
    for (;;) {
        // Read before the pass: only a pass that began with the exit flag set
        // has seen it when it checked the links, and so closed them all.
        const bool exiting = (m_ThreadWord.load() & kThreadExit) != 0;
        ServiceTimeouts();
        const uint32_t wait = GetPollInterval() + kSelectSlackMs;
        SelectSet ready;
        {
            // The lock covers only the copying of the set. The thread then waits on its copy, so
            // other threads can add or remove sockets meanwhile; a new socket is seen on the next
            // pass.
            CCSLockGuard guard(GetLock(), "CEth::TxRxThreadProc");
            ready = m_SktReadSet;
        }
        // Fetches and clears the count in one step, so an addition made at the same moment is not
        // lost. Anything left over means that the thread reads again at once, without select.
        const uint32_t left = m_msgsLeftToProcess.exchange(0);
        if (left != 0) {
            const uint32_t counter = s_leftCounter.fetch_add(1);
            if (counter % kLogEvery == 0)
                DIAG_LOG(kLoopFeature, DL_DETAIL, 0, "msgLeftProc: %u, m_msgsLeftToProcess:0x%08x", counter, left);
        } else if (wait > kSelectSlackMs) {
            const int result = SelectRead(ready, wait);
            if (result < 0) {
                if (errorCounter++ % kLogEvery == 0) {
                    DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "TxRxThreadProc - SOCKET_ERROR selectRet:%d gle:%u", result,
                             static_cast<unsigned>(platform::NetLastError()));
                    DumpSelectSet(DF_TRANSPORT, "TxRxThreadProc - m_SktReadSet", &m_SktReadSet);
                }
                // A lasting select error would return immediately each time; the pause keeps the
                // thread from using a whole processor.
                platform::SleepMs(kSelectErrorPauseMs);
            } else if (result > 0 && readyCounter++ % kLogEvery == 0) {
                DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "TxRxThreadProc - select: %d", result);
                DumpSelectSet(DF_TRANSPORT, "TxRxThreadProc - set_waitselect", &ready);
            }
        }
        // Read until quiet.
        m_RxActivity.store(1);
        // The flag is cleared before each pass and set by CheckTCPConnection when bytes arrive.
        // After the last bytes one more, empty pass follows, which proves that the links are
        // quiet.
        do {
            m_RxActivity.store(0);
            MessageCheck();
            ProcessConnectionRequests();
        } while (m_RxActivity.load() != 0);
        CheckForDeletion();
        // Tested at the end, so that the final MessageCheck has had its chance to close the links.
        if (exiting)
            break;
    }
}

// Sets the exit flag and waits for the thread to report its end. It must not be called on the
// receive thread, which would then wait for itself.
void CEth::StopReceiveThread()
{
    // Makes repeated stops harmless: the destructor may follow an earlier KillThreadAndEvents, and
    // then only the thread word is reset.
    if (!m_bHaveRxThread.load()) {
        m_ThreadWord.store(kThreadWordInitial);
        return;
    }
    m_ThreadWord.fetch_or(kThreadExit);
    // The event reports the end rather than pthread_join, because a join cannot be given a time
    // limit. Once the event is set, the join has little left to wait for.
    bool ended = m_RxThreadEnded.Wait(kStopStepMs);
    for (uint32_t step = 1; !ended && step <= kStopExtraSteps; ++step) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CEth::KillThreadAndEvents failed obtain resource after 5 secs, ctr: %u, gle: %u",
                 step, 0u);
        ended = m_RxThreadEnded.Wait(kStopStepMs);
    }
    if (ended)
        pthread_join(m_hRxThread, nullptr);
    else
        pthread_detach(m_hRxThread);
    m_hRxThread = pthread_t{};
    m_bHaveRxThread.store(false);
    m_ThreadWord.store(kThreadWordInitial);
}

void CEth::KillThreadAndEvents()
{
    CSysXRoot::KillThreadAndEvents();
    StopReceiveThread();
}

// ---- Reading -------------------------------------------------------------------------------------------

void CEth::TCPMessageCheckDomains(NodeList list)
{
    {
        // Held while the whole list is walked, so no client can be deleted by another thread in
        // the middle of its read. The block ends before the queue check below, which may sleep.
        CCSLockGuard guard(GetLock(), "CEth::TCPMessageCheckDomains");
        const bool exiting = (m_ThreadWord.load() & kThreadExit) != 0;
        for (CXDomain* node : NodesOf(list)) {
            if (node == nullptr)
                continue;
            // During the exit pass links are closed instead of read, and frames still waiting in
            // them are dropped.
            if (exiting) {
                DIAG_LOG(kLinkFeature, DL_DETAIL, 0, "TCPMessageCheckDomains - ExitNow Close");
                if (CTCPSocket* link = LinkOf(node); link != nullptr && link->IsValid())
                    link->Close();
                continue;
            }
            if (node->HasFlag(Discovered) || node->IsVirtualRouter())
                CheckTCPConnection(node);
        }
    }
    const uint32_t capacity = GetRootQueueCapacity();
    // Slows reading when the root queue is more than half full, which gives its consumer time to
    // catch up. With a capacity of 100 the pause begins at 51 messages. A capacity of 0 is skipped
    // and so cannot reach the divisions.
    if (capacity != 0 && capacity / 2 < GetRootQueueCount()) {
        const float before = static_cast<float>(GetRootQueueCount()) / static_cast<float>(capacity);
        platform::SleepMs(kFullQueuePauseMs);
        const float after = static_cast<float>(GetRootQueueCount()) / static_cast<float>(capacity);
        DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "RootThread - m_RxdMsgQ.QUsage b4:%f, aft: %f", before, after);
    }
}

// Returns the link to the start of a frame: nothing read, and only the header expected. Needed
// after each frame and for each new socket, since leftover counts would misplace the next header.
void CEth::ResetFrame(CTCPSocket& link)
{
    link.SetRxPosition(0);
    link.SetRxExpected(CSocketBase::kFrameHeaderSize);
}

void CEth::ReadFrameRest(CTCPSocket& link, uint16_t length)
{
    // One attempt only. Whatever is still missing is fetched by later calls of CheckTCPConnection,
    // which continue from the stored position.
    const int rest = link.Recv(link.GetRxBuffer() + CSocketBase::kFrameHeaderSize,
                               length - CSocketBase::kFrameHeaderSize);
    // A closed or failed link leaves the position unchanged; the next regular read meets the same
    // condition and passes it to CheckTcp.
    if (rest > 0)
        link.SetRxPosition(static_cast<uint16_t>(CSocketBase::kFrameHeaderSize + rest));
}

// Advances one link by at most one frame, keeping its progress in the link's receive position and
// expected length. Those are the header size until the header is in, then the length it announces.
// Returns true only when a whole frame was handled; a partial frame or a closed link gives false.
bool CEth::CheckTCPConnection(CXDomain* node)
{
    CTCPSocket* link = LinkOf(node);
    if (!HasOption(kOptionTCP) || link == nullptr || !link->IsValid())
        return false;
    // A framing that no longer fits the buffer starts over at a header.
    if (link->GetRxExpected() > CSocketBase::kRxBufferSize || link->GetRxPosition() >= link->GetRxExpected())
        ResetFrame(*link);
    bool completed = false;
    const uint16_t position = link->GetRxPosition();
    // Asks for no more than the current frame still lacks, so bytes of the following frame stay in
    // the socket. With 300 expected and 120 present it asks for 180.
    const int received = link->Recv(link->GetRxBuffer() + position, link->GetRxExpected() - position);
    if (received <= 0) {
        CheckTcp(node, received);
    } else {
        m_RxActivity.store(1);
        link->SetRxPosition(static_cast<uint16_t>(position + received));
        if (link->GetRxPosition() == CSocketBase::kFrameHeaderSize &&
            link->GetRxExpected() == CSocketBase::kFrameHeaderSize) {
            // The first header word is still in network order here, and its other bits are flags,
            // so only the length bits are kept.
            const uint16_t length = static_cast<uint16_t>(ReadBigEndian(link->GetRxBuffer()) & SYSX_HDR_LENGTH);
            // TCP has no message borders. After a wrong length there is no way to find the next
            // header, so the link is given up instead of one frame being skipped.
            if (length < kMinFrameLength || length > kMaxFrameLength) {
                DIAG_LOG(kFrameFeature, DL_ERROR, 0,
                         "CheckTCPConnection  ***** FATAL ERROR ***** Brenik Message Header Invalid, TCPCSDeleteSock @ %s",
                         IPv4Text(link->GetPeerAddress()).c_str());
                link->SetTCPConnState(CTCPSocket::kStateNone, false);
                ResetFrame(*link);
            } else {
                link->SetTCPConnState(CTCPSocket::kStateAlive, false);
                link->SetRxExpected(length);
                ReadFrameRest(*link, length);
            }
        }
        if (link->GetRxExpected() > CSocketBase::kFrameHeaderSize &&
            link->GetRxPosition() == link->GetRxExpected()) {
            // HandleFrame takes the length from the expected count, so the reset has to come after
            // it.
            HandleFrame(node, *link);
            ResetFrame(*link);
            completed = true;
        }
    }
    DIAG_LOG(kFrameFeature, DL_DETAIL, 0, "pConnection->TcpSocket().GetTCPConnState() - %u",
             static_cast<unsigned>(link->GetTCPConnState()));
    // The common closing point: CheckTcp, HandleFrame and ProcessTCPDisco only set kStateNone, and
    // the link is closed here once they are done with it. For a router, the next message sent to
    // it can then dial again.
    if (link->GetTCPConnState() == CTCPSocket::kStateNone && link->IsValid()) {
        DIAG_LOG(kLinkFeature, DL_DETAIL, 0, "CheckTCPConnection - Close");
        link->Close();
    }
    return completed;
}

// Turns one complete frame into a queued message. The order matters: discovery records are picked
// out first, then the words are expanded, put into host order and parsed.
void CEth::HandleFrame(CXDomain* node, CTCPSocket& link)
{
    const uint16_t length = link.GetRxExpected();
    const uint8_t* frame = link.GetRxBuffer();
    if (ProcessTCPDisco(frame, length, node))
        return;
    // Words, aligned, in a whole-message buffer.
    SysXMsgBuffer received{};
    std::memcpy(received.data(), frame, length);
    SysXMsg* words = received.data();
    // The flag is tested in the raw frame, since the words are still in network order. An
    // uncompressed frame goes on in the local buffer.
    if ((ReadBigEndian(frame) & SYSX_HDR_COMPRESSED) != 0) {
        // The expansion is bounded by the receive buffer; a frame that would
        // pass it is a corrupt or hostile peer, and its link goes.
        words = SysXMsgExpand(received.data(), m_RxBuffer.data(), true);
        if (words == nullptr) {
            DIAG_LOG(kFrameFeature, DL_ERROR, 0,
                     "CheckTCPConnection - compressed frame from %s does not expand within %u bytes, TCPCSDeleteSock",
                     IPv4Text(link.GetPeerAddress()).c_str(), static_cast<unsigned>(kMaxFrameLength));
            link.SetTCPConnState(CTCPSocket::kStateNone, false);
            return;
        }
    }
    // A message that fails here is dropped but the link stays, because the frame's length was
    // sound and the next header will be found.
    if (!SysXMsgToHostOrder(words, true)) {
        DIAG_LOG(kFrameFeature, DL_ERROR, 0, "CheckTCPConnection - malformed message from %s dropped",
                 IPv4Text(link.GetPeerAddress()).c_str());
        return;
    }
    // Without this option the frame ends here. It has still been read and checked, which keeps the
    // byte stream moving.
    if (!HasOption(kOptionPassOn))
        return;
    CXMsg msg;
    if (!msg.ChangeTree(words, false)) {
        DIAG_LOG(kFrameFeature, DL_ERROR, 0, "CheckTCPConnection - malformed message from %s dropped",
                 IPv4Text(link.GetPeerAddress()).c_str());
        return;
    }
    HandleRxdMessage(msg, node);
}

// Translates a failed read into a connection state. A result of 0 is the peer's orderly close and
// -1 a socket error; positive results do not belong here and are reported.
void CEth::CheckTcp(CXDomain* node, int result)
{
    CTCPSocket* link = LinkOf(node);
    if (link == nullptr)
        return;
    if (result > 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const std::string address = IPv4Text(node->GetIPv4());
    if (result == 0) {
        DIAG_LOG(kLinkFeature, DL_INFO, 0,
                 "CheckTcp - RECV ERROR: TCPCSDeleteSock connection @ %s closed at remote end\n", address.c_str());
        link->SetTCPConnState(CTCPSocket::kStateNone, false);
        return;
    }
    if (result != -1)
        return;
    const int error = platform::NetLastError();
    switch (error) {
    case 0: break;
    // Merely no data at the moment. The error also shows that the socket is usable, so a link
    // still marked as connecting becomes alive here.
    case platform::WSAEWOULDBLOCK: link->SetTCPConnState(CTCPSocket::kStateAlive, false); break;
    case platform::WSAECONNABORTED:
    case platform::WSAECONNRESET:
        DIAG_LOG(kLinkFeature, DL_INFO, 0, "HandleRecieveError - TCPCSDeleteSock connection @ %s is closed - gle: %u",
                 address.c_str(), static_cast<unsigned>(error));
        link->SetTCPConnState(CTCPSocket::kStateNone, false);
        break;
    // A dial may still be under way, so the state stays and CheckTCPConnection does not close the
    // link for this error.
    case platform::WSAENOTCONN:
        DIAG_LOG(kLinkFeature, DL_INFO, 0, "\x1b" "38mHandleTcpRecieveError - Socket not yet connected @ %s",
                 address.c_str());
        break;
    default:
        DIAG_LOG(kLinkFeature, DL_ERROR, 0, "HandleTcpRecieveError - Unhandled error @ %s gle: %d", address.c_str(),
                 error);
        break;
    }
}

// Filters a decoded message and queues what remains. The checks run from form to meaning:
// operation and address, then a client's right to ask, then commands that are dropped or answered
// on the spot.
void CEth::HandleRxdMessage(CXMsg& msg, CXDomain* node)
{
    if (!msg.HasOperation() || node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.SetLocallyOriginated(false);
    // Set on the received words themselves, so the queued message carries the bit whatever the
    // peer sent.
    msg.GetWords()[0] |= SYSX_HDR_SOURCE_FIELD;
    uint32_t start = 0;
    uint32_t end = 0;
    if (!msg.GetRouterAddress(start, end)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (DiagShouldLog(kFrameFeature, DL_DETAIL))
        DiagLogMsg(kFrameFeature, DL_DETAIL, 0, msg, "RxdMessage from %s- ", IPv4Text(node->GetIPv4()).c_str());
    if (msg.IsBrowseGet() && node->IsVirtualRouter()) {
        // A client asks only for what its own node holds.
        const uint8_t* payload = msg.GetPayload();
        uint32_t word = 0;
        // The router id is in the second payload word, already in host order. A shorter payload
        // leaves word at 0, which matches no client with a nonzero id. The copy avoids reading
        // through a possibly unaligned pointer.
        if (payload != nullptr && msg.GetPayloadSize() >= 8)
            std::memcpy(&word, payload + 4, sizeof(word));
        // Asking on behalf of another router id would let one computer read
        // the routers through another: the request is dropped.
        if ((word & SYSX_ADDR_ROUTER_MASK) != node->GetID()) {
            ReportAssert(kModule, __LINE__);
            DIAG_LOG(kFrameFeature, DL_WARNING, 0,
                     "RxdMessage from %s- browse request for router id %u dropped: not the client's own",
                     IPv4Text(node->GetIPv4()).c_str(), static_cast<unsigned>(word & SYSX_ADDR_ROUTER_MASK));
            return;
        }
    }
    const uint16_t command = msg.GetCommand();
    const uint32_t header = msg.GetWords()[0];
    // Concerns only output commands that are addressed to clients; other commands pass this
    // option.
    if (IsOutputCommand(command) && (header & SYSX_HDR_SEND_CLIENTS) != 0 &&
        GetApplicationState().HasOptionBits(kOptionNoClientOutputs))
        return;
    if (command == kRefusedCommand) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (command == kPingReplyCommand) {
        // A ping reply proves that the peer is there, so its countdown starts again from the full
        // tolerance. The message itself is not queued.
        node->SetIntegrity(static_cast<int>(CXDomain::GetDiscoveryTolerance()));
        return;
    }
    if (IsOutputCommand(command) && GetApplicationState().GetLiveOperationFlag() != 0)
        return;
    QueueReceivedMessage(msg);
}

void CEth::QueueReceivedMessage(CXMsg& msg)
{
    // Replaces the destinations that the sender chose, so that the queued message is meant for
    // this computer alone.
    msg.SetDestinations(Send_Internal);
    QueueMessage(msg);
}

// ---- Connections --------------------------------------------------------------------------------------

void CEth::HandleAcceptFailure()
{
    ReportAcceptFailure();
}

bool CEth::IsAcceptableClient(IPv4 address)
{
    // The pointer is loaded once, so replacing the check meanwhile cannot turn it to null between
    // test and call. An installed check decides alone, even about the own address.
    if (WorkgroupMemberCheck check = g_memberCheck.load())
        return check(address);
    if (IsOwnAddress(address))
        return false;
    // Without an installed check, an address is accepted only if GetDomain already finds a node
    // for it.
    return GetDomain(address) != nullptr;
}

void CEth::ProcessConnectionRequests()
{
    if (!IsLive())
        return;
    // Takes all waiting connections in one call; the loop ends when Accept fails, normally because
    // none is left.
    while (m_pListener && m_pListener->IsValid()) {
        platform::NetHandle handle = platform::kInvalidNetHandle;
        platform::NetAddress peer;
        if (!m_pListener->Accept(handle, peer) || handle == platform::kInvalidNetHandle) {
            ReportAcceptFailure();
            break;
        }
        const IPv4 address = IPv4::FromStored(peer.address);
        DIAG_LOG(kLinkFeature, DL_WARNING, 0, "PCR - Accept hSocket:%04x from %s", static_cast<unsigned>(handle),
                 IPv4Text(address).c_str());
        // Only computers of the own workgroup may talk to the routers through this one.
        if (!IsAcceptableClient(address)) {
            DIAG_LOG(kLinkFeature, DL_WARNING, 0, "PCR - Refused connection from %s: not seen in the workgroup",
                     IPv4Text(address).c_str());
            // Until Attach takes it, the handle belongs to this function, so each way out before
            // that has to close it.
            platform::NetClose(handle);
            continue;
        }
        // The global lock comes before the family lock, as in TCPDeleteDomains. Taking them in
        // opposite orders on two threads could block both for good.
        CCSLockGuard system(&GetGlobalLock(), "CEth::ProcessConnectionRequests");
        CCSLockGuard family(GetLock(), "CEth::ProcessConnectionRequests");
        CSortedNodeVector& clients = GetVirtualRouters();
        // The client id is derived from the address, so a computer that connects again finds its
        // earlier node here.
        auto* node = dynamic_cast<CXDomain*>(clients.GetById(address.GetRouterId()));
        if (node != nullptr) {
            CTCPSocket* link = LinkOf(node);
            const int32_t state = link != nullptr ? link->GetTCPConnState() : 0;
            DIAG_LOG(kLinkFeature, DL_INFO, 0,
                     "PCR - Got incoming Connect from duplicate IP or the existing connection @ %s, ConnState: %u",
                     IPv4Text(node->GetIPv4()).c_str(), static_cast<unsigned>(state));
            // A node whose link never got beyond connecting is deleted and built anew. With a
            // further state the node is kept, and only its socket is exchanged below.
            if (state <= CTCPSocket::kStateConnecting) {
                DIAG_LOG(kLinkFeature, DL_INFO, 0, "PCR - Deleting Client: @ %s", IPv4Text(node->GetIPv4()).c_str());
                DeleteClient(node, true);
                node = nullptr;
            }
        }
        std::unique_ptr<CXDomain> made;
        if (node == nullptr) {
            CXNode* created =
                GetNodeFactory().CreateNode(CProductId(kClientKind), address.GetRouterId(), false);
            // made owns the node until AdoptClient takes it. If the cast fails made is null, and
            // the created node has to be deleted directly.
            made.reset(dynamic_cast<CXDomain*>(created));
            if (!made) {
                delete created;
                ReportAssert(kModule, __LINE__);
                platform::NetClose(handle);
                continue;
            }
            // The new client uses the root's observer lock, provided both sides have a subject.
            if (CSubject* subject = made->GetSubject(); subject != nullptr && GetSubject() != nullptr)
                subject->SetLock(GetSubject()->GetLock());
            node = made.get();
        }
        CTCPSocket* link = LinkOf(node);
        if (link == nullptr) {
            ReportAssert(kModule, __LINE__);
            platform::NetClose(handle);
            continue;
        }
        // A kept node may still have its old socket open; that one is closed before the new handle
        // takes its place.
        if (link->IsValid())
            link->Close();
        link->Attach(handle);
        link->SetTCPConnState(CTCPSocket::kStateConnecting, true);
        // Half a frame from the earlier socket must not be joined with bytes from the new one.
        ResetFrame(*link);
        const uint32_t tolerance = CXDomain::GetDiscoveryTolerance();
        DIAG_LOG(kLinkFeature, DL_DETAIL, 0, "PCR UDS %u", tolerance);
        // Starts the countdown at its full value. A client whose integrity is 0 or less would be
        // deleted by the next TCPDeleteDomains.
        node->SetIntegrity(static_cast<int>(tolerance));
        link->SetSelectSet(&m_SktReadSet);
        link->SetPeerAddress(address);
        if (made) {
            // Flags, address and parent are set before AddDomain, so the node is complete when it
            // appears in the list. A kept node is already listed and skips this block.
            node->SetDiscoFlags(node->GetDiscoFlags() | (1u << DiscoFlags::kClient));
            node->SetIPv4(address);
            node->SetParent(this);
            // Ownership moves first, and made is empty afterwards; node keeps the raw pointer for
            // the calls that follow.
            AdoptClient(std::move(made));
            AddDomain(node, &clients);
        }
        // The accepting side opens the conversation.
        // A copy under the local node's lock: discovery writes the record on its own thread.
        const CXDomain* local = GetLocalDomain();
        const CDiscoMsg own = local != nullptr ? local->CopyDiscoMsg() : CDiscoMsg();
        const int sent = local != nullptr ? platform::NetSend(link->GetHandle(), own.Bytes(), kDiscoRecordLength, 0)
                                          : -1;
        // A failed or short send is only logged. The link remains, and if the peer has gone, later
        // reads or the integrity countdown will show it.
        if (sent < static_cast<int>(kDiscoRecordLength))
            DIAG_LOG(kLinkFeature, DL_WARNING, 0, "PCR - TCP Disco send error:%u",
                     static_cast<unsigned>(platform::NetLastError()));
    }
}

// Starts an outgoing connection without waiting for it. A call on a link that is connecting or
// alive does nothing, so callers need not check first.
void CEth::ConnectTCPDomain(CXDomain* node)
{
    if (node == nullptr) {
        DIAG_LOG(kLinkFeature, DL_ERROR, 0, "ConnectTCPDomain - WARNING - pConnection == NULL");
        return;
    }
    if (node->IsMissing())
        return;
    if (!node->HasFlag(Discovered) && !node->IsVirtualRouter())
        ReportAssert(kModule, __LINE__);
    CTCPSocket* link = LinkOf(node);
    if (link == nullptr || link->GetTCPConnState() != CTCPSocket::kStateNone)
        return;
    if (link->IsValid())
        link->Close();
    const CXDomain* local = GetLocalDomain();
    const IPv4 localAddress = local != nullptr ? local->GetIPv4() : IPv4();
    // Port 0 lets the system choose the local port; the fixed transport port is used for the
    // remote side only.
    if (!link->Create(localAddress, 0, SOCK_STREAM, IPPROTO_TCP)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ResetFrame(*link);
    link->SetTCPConnState(CTCPSocket::kStateConnecting, true);
    link->SetPeerAddress(node->GetIPv4());
    DIAG_LOG(kLinkFeature, DL_DETAIL, 0, "ConnectDomain - Connecting to %s", IPv4Text(node->GetIPv4()).c_str());
    platform::NetAddress remote;
    remote.address = node->GetIPv4().Stored();
    remote.port = m_TransportPort;
    if (platform::NetConnect(link->GetHandle(), remote) != 0) {
        const int error = platform::NetLastError();
        // Would-block is the usual answer of a non-blocking connect: the dial is under way. The
        // state remains connecting until CheckTCPConnection or CheckTcp marks the link alive.
        if (error != platform::WSAEWOULDBLOCK) {
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "ConnectTCPDomain - Connect error:%u", static_cast<unsigned>(error));
            link->Close();
            return;
        }
    } else {
        link->SetTCPConnState(CTCPSocket::kStateAlive, true);
    }
    // Reached when the connection stands or is under way; after another connect error the function
    // has already returned.
    link->SetSelectSet(&m_SktReadSet);
}

// True means that the frame was used up here, even when its content was refused. False sends
// HandleFrame on to treat it as an ordinary message. A discovery record is recognized by its exact
// length together with its command.
bool CEth::ProcessTCPDisco(const uint8_t* frame, uint32_t length, CXDomain* node)
{
    CXDomain* local = GetLocalDomain();
    CTCPSocket* link = LinkOf(node);
    if (local == nullptr || node == nullptr || link == nullptr || !link->IsValid()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (length != kDiscoRecordLength)
        return false;
    const CDiscoMsg& record = CDiscoMsg::View(frame);
    if (record.GetCommand() != CDiscoMsg::kDiscoveryCommand)
        return false;
    // A record that names another address than the link's node is swallowed without being stored,
    // so one peer cannot overwrite another's record.
    if (record.GetIPv4Address() != node->GetIPv4())
        return true;
    node->SetDiscoMsg(frame, length);
    const CDiscoMsg stored = node->CopyDiscoMsg();
    const bool peerIsClient = stored.GetDiscoFlags().IsClient();
    // Of two computers, only the higher address answers.
    if (!peerIsClient || stored.GetIPv4Address() < local->GetIPv4()) {
        // Both operands are in network order, as the comparison expects. Only a peer that would be
        // answered is tested.
        if (!IsNetOrderGreaterOrEqual(stored.GetAppVersion().Stored(), NetU32(kMinimumPeerVersion).Stored())) {
            ReportWSAError("ProcessTCPDisco - ");
            DIAG_LOG(kLinkFeature, DL_WARNING, 0, "ProcessTCPDisco - %s refused: version %s is below 5.0.0.0",
                     IPv4Text(node->GetIPv4()).c_str(), stored.GetAppVersion().ToString().c_str());
            link->SetTCPConnState(CTCPSocket::kStateNone, false);
            return true;
        }
        // The change comes before the copy, so the record sent below already carries the bit.
        local->ChangeDiscoMsg([](CDiscoMsg& disco) { return disco.GetDiscoFlags().SetBit14(true); }, false);
        const CDiscoMsg own = local->CopyDiscoMsg();
        DIAG_LOG(kLinkFeature, DL_DETAIL, 0, "ProcessTCPDisco Caching:%u", own.GetDiscoFlags().IsCaching() ? 1u : 0u);
        if (link->SendAll(own.Bytes(), kDiscoRecordLength) < 0) {
            ReportWSAError("ProcessTCPDisco - ");
            link->SetTCPConnState(CTCPSocket::kStateNone, false);
            return true;
        }
    }
    // SendToConnection refuses missing nodes, so clearing this status opens the node for messages
    // again.
    node->ClearNodeStatus(CXDomain::kStatusMissing, kStatusContext);
    if (HasOption(kOptionSendPending))
        link->ConnectionEstablished();
    return true;
}

void CEth::TCPDeleteDomains()
{
    // A cheap way out for a root without clients, which avoids taking the global lock on each pass
    // of the receive thread.
    if (GetVirtualRouters().GetCount() == 0)
        return;
    CCSLockGuard system(&GetGlobalLock(), "CEth::TCPDeleteDomains");
    CCSLockGuard family(GetLock(), "CEth::TCPDeleteDomains");
    for (CXDomain* node : GetClients()) {
        // Only clients whose integrity has run out are deleted. GetClients returns a copy, so the
        // loop goes on undisturbed.
        if (node == nullptr || node->GetIntegrity() > 0)
            continue;
        DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "Deleting Client @ %s", IPv4Text(node->GetIPv4()).c_str());
        DeleteClient(node, true);
    }
}

// One step of the countdown that finds silent peers. A client starting at 4 goes to 3, 2 and 1,
// and on the fourth call reaches 0 and is deleted; each ping reply puts it back to the full
// tolerance. Routers only count down and are not deleted here.
void CEth::ReduceRouterIntegrities()
{
    CCSLockGuard guard(GetLock(), "CEth::ReduceRouterIntegrities");
    for (CXDomain* client : GetClients()) {
        if (client == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const int n = client->GetIntegrity();
        const bool flashing = (client->GetDiscoFlags() & (1u << kFlashingImageBit)) != 0;
        // While the flashing bit is set, 3 drops straight to 0, two calls sooner than the usual 2,
        // 1, 0. A value of 2 with the bit set still takes the normal steps.
        if (n == 1 || (n == 3 && flashing))
            client->SetIntegrity(0);
        else if (n != 0) {
            client->SetIntegrity(n - 1);
            continue;
        }
        DIAG_LOG(kLinkFeature, DL_INFO, 0, "ReduceRouterIntegrities - deleting client @ %s",
                 IPv4Text(client->GetIPv4()).c_str());
        // Without notification the client is taken off the list directly. RemoveDomain is not
        // called, so this function needs no global lock.
        DeleteClient(client, false);
    }
    for (CXDomain* router : GetRouters()) {
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (!router->IsLive())
            continue;
        const int n = router->GetIntegrity();
        // Leaves an exhausted router at its value instead of counting on below zero.
        if (n <= 0)
            continue;
        const bool flashing = (router->GetDiscoFlags() & (1u << kFlashingImageBit)) != 0;
        router->SetIntegrity(n == 1 || (n == 3 && flashing) ? 0 : n - 1);
    }
    DumpSelectSet(kLoopFeature, "ReduceRouterIntegrities", &m_SktReadSet);
}

void CEth::ClearUpToDateDomains()
{
    CCSLockGuard guard(GetLock(), "CEth::ClearUpToDateDomains");
    for (CXDomain* router : GetRouters())
        router->SetNodeStatus(kStatusUpToDate, kStatusContext);
}

// ---- Sending ----------------------------------------------------------------------------------------------

void CEth::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    const bool hasOperation = msg.GetWords() != nullptr && msg.HasOperation();
    // Saved before the destinations are changed further down, since the later decisions need the
    // bits as they came from the queue.
    const uint32_t header = msg.GetWords() != nullptr ? msg.GetWords()[0] : 0;
    // Routers are sent only browse requests and replies, and only when the message is not
    // addressed to a group.
    const bool bSendToRouters = hasOperation && (header & SYSX_HDR_SEND_ROUTERS) != 0 &&
                                (header & SYSX_HDR_GROUP) == 0 && msg.IsBrowseGetOrReply();
    const bool bSendExternalClients = (header & (SYSX_HDR_SEND_CLIENTS | SYSX_HDR_SEND_CLIENT)) != 0;
    if (bSendToRouters || (bSendExternalClients && GetVirtualRouters().GetCount() != 0)) {
        if (DiagShouldLog(kSendFeature, DL_INFO))
            DiagLogMsg(kSendFeature, DL_INFO, 0, msg, "CEth::MessageFromQ - bSendToRouters:%u, bSendExternalClients:%u",
                       bSendToRouters ? 1u : 0u, bSendExternalClients ? 1u : 0u);
        uint32_t start = 0;
        uint32_t end = 0;
        // A message that cannot be sent is reported but still reaches the base class at the end,
        // with its destinations unchanged.
        if (!hasOperation || msg.GetLength() > SYSXMSGSIZE_MAX || !msg.GetRouterAddress(start, end)) {
            ReportAssert(kModule, __LINE__);
        } else {
            if (msg.IsBrowseGetOrReply()) {
                // Written before the wire image is built, otherwise the peer would not see the
                // sender's address.
                if (const CXDomain* local = GetLocalDomain())
                    msg.SetSenderAddress(local->GetIPv4().Stored());
                LogToHistory(msg);
            }
            uint32_t length = 0;
            // When no image can be built nothing goes out, yet the external destinations are still
            // removed below.
            if (const uint8_t* wire = BuildWireMessage(msg, length)) {
                if (bSendToRouters) {
                    SendToConnections(msg, wire, length, start, end, NodeList::Routers);
                    ProgressStep(1);
                }
                // Clients are served as a broadcast to the whole client list, whatever router
                // address the message carries.
                if ((header & SYSX_HDR_SEND_CLIENTS) != 0)
                    SendToConnections(msg, wire, length, 0, kDRBroadcast, NodeList::Clients);
            }
            // The outside world has been dealt with, so only an internal destination is left for
            // the base class.
            msg.SetDestinations((header & SYSX_HDR_SEND_INTERNAL) != 0 ? static_cast<uint32_t>(Send_Internal) : 0u);
        }
    }
    CSysXRoot::MessageFromQ(msg, replyBuffer);
}

// Produces the network-order, possibly compressed bytes of a message. The result points into
// m_TxBuffer and holds only until the next call, so it must be sent before another message is
// built. Null means that the size was out of range or the conversion failed.
const uint8_t* CEth::BuildWireMessage(const CXMsg& msg, uint32_t& length)
{
    length = 0;
    const uint16_t size = msg.GetLength();
    if (msg.GetWords() == nullptr || size < SYSXMSGSIZE_MIN || size > SYSXMSGSIZE_MAX)
        return nullptr;
    std::memset(m_TxWork.data(), 0, sizeof(m_TxWork));
    // The conversion works in place, so it is done on a copy; the caller goes on using the message
    // in host order.
    std::memcpy(m_TxWork.data(), msg.GetWords(), size);
    CXMsg wire;
    if (!wire.ChangeTree(m_TxWork.data(), false) || !SysXMsgToNetworkOrder(wire, true))
        return nullptr;
    SysXMsg* coded = SysXMsgCompress(m_TxWork.data(), m_TxBuffer.data(), true);
    // The coder did not deliver its result in m_TxBuffer, so the uncompressed words are copied
    // there and both cases end in the same buffer.
    if (coded != m_TxBuffer.data())
        std::memcpy(m_TxBuffer.data(), m_TxWork.data(), size);
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_TxBuffer.data());
    // Read from the finished header, because a compressed message is shorter than the original
    // size.
    length = ReadBigEndian(bytes) & SYSX_HDR_LENGTH;
    return bytes;
}

void CEth::SendToConnections(const CXMsg& /*msg*/, const uint8_t* wire, uint32_t length, uint32_t firstId,
                             uint32_t lastId, NodeList list)
{
    // With a broadcast the lock stays held over all the sends, so the list's nodes remain valid
    // throughout.
    if (lastId == kDRBroadcast) {
        CCSLockGuard guard(GetLock(), "SendToConnections: kDRBroadcast");
        for (CXDomain* node : NodesOf(list))
            SendToConnection(node, wire, length);
        return;
    }
    // Apart from a broadcast just one router can be addressed; a true range such as 3 to 5 is
    // reported and not sent.
    if (firstId != lastId) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard family(GetLock(), "SendToConnections: DomainStart == DomainEnd");
    const uint32_t id = firstId & SYSX_ADDR_ROUTER_MASK;
    for (CXDomain* node : NodesOf(list)) {
        if (node == nullptr || node->GetRouterId() != id)
            continue;
        // The node's own lock is taken before the family lock is released, so there is no moment
        // without either. The send then no longer holds up users of the other nodes.
        CCSLockGuard own(node->GetLock(), "CEth::SendToConnections");
        family.Unlock();
        SendToConnection(node, wire, length);
        return;
    }
}

// Returns the link's result when the message was taken by an open link, otherwise -1. A -1 can
// still mean that the message was handed to a link being dialled.
int CEth::SendToConnection(CXDomain* node, const uint8_t* wire, uint32_t length)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    if (node->HasFlag(Design))
        ReportAssert(kModule, __LINE__);
    // Nodes that are neither discovered nor virtual, and nodes marked missing, are not dialled
    // either.
    if ((!node->HasFlag(Discovered) && !node->IsVirtualRouter()) || node->IsMissing())
        return -1;
    CTCPSocket* link = LinkOf(node);
    if (link == nullptr)
        return -1;
    const bool wasOpen = link->IsValid();
    if (wasOpen) {
        const int result = link->SendAll(wire, length);
        if (result >= 0) {
            const uint32_t soon = GetTime() + kLinkCheckDelayMs;
            const uint32_t due = m_NextSendCheck.load();
            // The check is only ever moved forward. The signed difference copes with the wrapping
            // tick counter: soon at 0x10 against due at 0xFFFFFFF0 gives +32, so the earlier due
            // time stays.
            if (due == kNoCheckDue || static_cast<int32_t>(soon - due) < 0)
                m_NextSendCheck.store(soon);
            return result;
        }
    }
    // Dials only if the link's state is kStateNone. After a failed send on an open link the
    // message is not repeated here.
    ConnectTCPDomain(node);
    if (!wasOpen)
        link->SendAll(wire, length); // held back for the new connection
    return -1;
}

void CEth::SendAllOnDomains(NodeList list)
{
    CCSLockGuard guard(GetLock(), "CEth::SendAllOnDomains");
    for (CXDomain* node : NodesOf(list)) {
        CTCPSocket* link = LinkOf(node);
        // LinkOf gives null for a null node, so the first test also protects the calls on node
        // that follow it.
        if (link == nullptr || !link->IsConnected() || !node->HasFlag(Discovered) || !link->IsValid())
            continue;
        // Passes no new data; the call only lets the link continue with what it may still hold.
        link->SendAll(nullptr, 0);
    }
}

// ---- Timers ----------------------------------------------------------------------------------------------

void CEth::CustomEvents(uint32_t event)
{
    // Clears the previous wait, so that CalculateTimeout at the end works out a new one from the
    // current due times.
    SetEventTimeOut(kNoTimeout);
    const uint32_t now = GetTime();
    if (platform::IsTickDue(m_NextServiceTime.load(), now))
        m_NextServiceTime.store(GetNextTimeout());
    const uint32_t check = m_NextSendCheck.load();
    if (check != kNoCheckDue && platform::IsTickDue(check, now)) {
        // Cleared before the sending starts, so that a check requested by another thread during
        // the sends is not wiped out afterwards.
        m_NextSendCheck.store(kNoCheckDue);
        SendAllOnDomains(NodeList::Routers);
        SendAllOnDomains(NodeList::Clients);
    }
    ServiceTimedList(GetCurrentTime(), true);
    // Comes after the timed work, which may have moved the due times.
    CalculateTimeout();
    if (event == kWakeupEvent)
        MyResetEvent(kWakeupEvent);
}

uint32_t CEth::GetNextTimeout() const
{
    const uint32_t now = GetTime();
    if (!IsLive())
        return now + kPollIntervalMs;
    // Although const, this call does work: it serves the cache queue and may request a sync
    // verify. It should therefore not be used as a mere query.
    auto* self = const_cast<CEth*>(this);
    ServiceCacheQueue(self);
    const CApplicationState& state = GetApplicationState();
    // The verify waits until caching has finished, and the second bit keeps it from being
    // requested again once that is recorded.
    if (state.HasOptionBits(kOptionCachingFinished) && !state.HasOptionBits(kOptionSyncVerifyRequested))
        self->RequestSyncVerify();
    // A request left waiting is served again at the next wake-up.
    return GetCacheQueueMessageCount() == 0 ? now + kPollIntervalMs : kServiceDelayMs;
}

void CEth::CalculateTimeout()
{
    CXQueue::CalculateTimeout();
    const uint32_t now = GetTime();
    const uint32_t service = m_NextServiceTime.load();
    const uint32_t check = m_NextSendCheck.load();
    uint32_t due = service;
    if (check != kNoCheckDue && check < service)
        due = check;
    // The unsigned subtraction read as signed still works when the tick counter wraps: a time 20
    // ms ahead gives 20, one that has passed gives a negative number.
    const int32_t ms = static_cast<int32_t>(due - now);
    if (ms <= 0) {
        // Something is already due, so the shortest wait of one unit, 10 ms, is used.
        SetEventTimeOut(1);
        return;
    }
    // The queue thread waits in units of 10 ms.
    const uint32_t units = (static_cast<uint32_t>(ms) + 9) / 10;
    // Keeps a shorter wait that the base class has already worked out.
    SetEventTimeOut(std::min(GetEventTimeOut(), units));
}

// ---- Socket factories ---------------------------------------------------------------------------------------

bool CEth::CreateTCPListenerSocket(std::unique_ptr<CTCPSocket>& member, uint16_t port)
{
    // The old listener is destroyed first, because it may still occupy the port that the new one
    // is to bind.
    member.reset();
    const CXDomain* local = GetLocalDomain();
    auto socket = std::make_unique<CTCPSocket>();
    // Without a local node the default address is used, whereas the two factories below refuse to
    // work. On failure the member stays empty.
    if (!socket->Create(local != nullptr ? local->GetIPv4() : IPv4(), port, SOCK_STREAM, IPPROTO_TCP)) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CreateTCPListenerSocket - Create Failure - error code = %u",
                 static_cast<unsigned>(platform::NetLastError()));
        return false;
    }
    socket->SetSelectSet(&m_SktReadSet);
    const bool listening = socket->Listen();
    // The socket is kept even if Listen failed, so a false result does not imply an empty member.
    member = std::move(socket);
    return listening;
}

bool CEth::CreateUDPCommunicationsSocket(std::unique_ptr<CUDPSocket>& member, uint16_t port)
{
    member.reset();
    const CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    member = std::make_unique<CUDPSocket>();
    // The member is filled before the result is known; after a failure it holds a socket whose
    // creation did not succeed.
    const bool created = member->Create(local->GetIPv4(), port);
    member->SetSelectSet(&m_SktReadSet);
    return created;
}

bool CEth::CreateMulticastSocket(std::unique_ptr<CMulticastSocket>& member, uint16_t port)
{
    member.reset();
    const CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    member = std::make_unique<CMulticastSocket>();
    // The multicast address comes from a copy of the local record, since discovery may change the
    // record on another thread.
    return member->CreateMulticast(local->GetIPv4(), port, local->CopyDiscoMsg().GetMulticastAddress(),
                                   &m_SktReadSet);
}

bool CEth::CreateListener()
{
    if (!HasOption(kOptionTCP))
        return false;
    return CreateTCPListenerSocket(m_pListener, m_TransportPort);
}

// ---- Tool tips -----------------------------------------------------------------------------------------------

bool CEth::GetToolTipLine(uint32_t n, std::string& out) const
{
    // Checked before the cast, so numbers beyond Caching never become an enum value. A kind added
    // after Caching needs this limit raised.
    if (n > static_cast<uint32_t>(ToolTipKind::Caching))
        return false;
    return GetToolTipText(static_cast<ToolTipKind>(n), out);
}

bool CEth::GetToolTipText(ToolTipKind kind, std::string& out) const
{
    const CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const CLang& lang = GetLang();
    std::string text;
    switch (kind) {
    case ToolTipKind::Root: return CSysXRoot::GetToolTipText(false, out);
    case ToolTipKind::Address:
        // With no address set the line is empty but the result is still true: the line exists and
        // has nothing to show.
        out.clear();
        if (local->GetIPv4() != IPv4()) {
            FormatString(out, "%s %s", lang.GetTextMultiline(text, 1826).c_str(), IPv4Text(local->GetIPv4()).c_str());
            const std::string name = local->GetName(1);
            if (!name.empty())
                out += "(" + name + ")";
        }
        return true;
    case ToolTipKind::Routers: {
        // The label changes with the count: a separate text is used for none, so the line never
        // shows a 0.
        const size_t count = GetRouters().size();
        if (count != 0)
            FormatString(out, "%s %u", lang.GetTextMultiline(text, 1825).c_str(), static_cast<unsigned>(count));
        else
            FormatString(out, "%s:", lang.GetTextMultiline(text, 1827).c_str());
        return true;
    }
    case ToolTipKind::Caching:
        FormatString(out, "%s:%s", lang.GetTextMultiline(text, 1494).c_str(),
                     GetApplicationState().HasOptionBits(kOptionCachingRunning) ? "true" : "false");
        return true;
    }
    return false;
}
