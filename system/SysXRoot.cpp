/*
 * Runs the top of the node tree: it keeps the routers as children and the local domain beside
 * them, delivers and logs messages, ends caching, and reads and writes the root's properties.
 * MessageFromQ completes the sender address and hands internal messages to SendInternal, which
 * logs them and chooses between the local domain, the routers and the group handling by the kind
 * of address. Slow follow-up work is posted as a root event and done by the "Root" thread. Because
 * the local domain is not in the child list, operations over the tree treat it as a separate step.
 * Functions that take both locks take the global lock first and the root's node lock second, and
 * new code has to keep that order to avoid a deadlock.
 */
#include "system/SysXRoot.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "diagnostics/DiagnosticReader.h"
#include "foundation/CSLockGuard.h"
#include "diagnostics/DiagnosticWriter.h"
#include "foundation/Diagnostics.h"
#include "foundation/tables/ModuleContainers.h"
#include "foundation/GeoCoordinate.h"
#include "foundation/TimeState.h"
#include "foundation/Lang.h"
#include "foundation/ThreadName.h"
#include "foundation/Subject.h"
#include "model/BigSceneType.h"
#include "model/PropertyResultCodes.h"
#include "platform/Thread.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeServices.h"
#include "model/ProcessGlobals.h"
#include "model/PropertyDefinitions.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/RootFactory.h"
#include "system/ScheduleLocation.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "SysXRoot.cpp";
constexpr size_t kRootBlock = 508;

constexpr uint32_t kTraceFeature = 0x800E;
constexpr uint32_t kCachingFeature = DF_NODES | 0x10000;
// Option bits of the application state: caching in progress, caching complete.
constexpr uint32_t kOptionCaching = 0x2;
constexpr uint32_t kOptionCachingComplete = 0x4;
// Discovery flag of the local node: set while the routers are being cached.
constexpr uint32_t kDiscoFlagCachingRouters = 0x4000;
constexpr uint32_t kOptionLiveOperation = 0x10000;
constexpr uint32_t kUserModeTop = 0x10000000;
constexpr uint32_t kSysXPing = 128;
constexpr uint32_t kObserverAttach = 123;
constexpr uint32_t kObserverDetach = 124;

// Indexed by RootEvent; the restart event's name has the prefix twice.
const char* const kRootEventNames[CSysXRoot::kRootEventCount] = {
    "RE_PopulateDB", "RE_DeleteDB", "RE_PostCachingProcessing", "RE_RE_RestartDisco",
    "RE_MessageReady", "RE_ThreadExit", "RE_CalculateTimeout"};

// One count for the whole process, not one per root. GetRouterCount answers this number rather
// than the size of the child list, so the two can differ until SetPresentRouterCount is called.
std::atomic<uint16_t> g_presentRouterCount{0};

// Guards the stored saver. FinishCaching copies the saver under this lock and calls the copy after
// releasing it, so a slow saver, or one that installs another saver, does not block on the lock.
std::mutex g_backupSaverLock;
CSysXRoot::BackupCopySaver& BackupSaver()
{
    static CSysXRoot::BackupCopySaver saver;
    return saver;
}

// The commands whose events the local groups container logs.
bool IsGroupLoggedEvent(uint32_t command)
{
    return command == SysXDirectLevelLastTP || command == SysXCallSceneLastTP ||
           command == SysXDirectLevelSceneMask || command == SysXDirectProportion ||
           command == SysXCallSceneLEDOnly;
}

// Level and scene commands that the scene event log keeps.
bool IsSceneEventCommand(uint32_t command)
{
    switch (command) {
    case 0: case 1: case 10: case 11: case 15: case 21: case 38: case 39:
    case 41: case 45: case 46: case 50: case 52:
        return true;
    default:
        return false;
    }
}

IPv4 LocalNodeIPv4()
{
    return IPv4::FromStored(GetLocalNodeAddress());
}

// Replaces the top byte of the host-order address and keeps the other three: 0x00010203 with octet
// 10 becomes 0x0A010203. It is used to complete addresses that were shortened to a router id.
IPv4 WithFirstOctet(IPv4 address, uint8_t octet)
{
    return IPv4((address.Get() & 0x00FFFFFFu) | (static_cast<uint32_t>(octet) << 24));
}

uint8_t FirstOctet(IPv4 address)
{
    return static_cast<uint8_t>(address.Get() >> 24);
}
} // namespace

// ---- Construction ------------------------------------------------------------------

CSysXRoot::CSysXRoot(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kDesignQueueSize), m_pWorkgroup(std::make_unique<CWorkgroup>())
{
    InitRoot();
}

CSysXRoot::CSysXRoot(const CProductId& productId, uint32_t id, const CEntity* productInfo,
                     const CWorkgroup& workgroup)
    : CXQueue(productId, id, productInfo, kTransportQueueSize), m_pWorkgroup(std::make_unique<CWorkgroup>(workgroup))
{
    InitRoot();
}

// The common part of both constructors. The node data and the lock come first because the later
// steps build on them; the logs need the workgroup, which the constructors' initialiser lists have
// already made.
void CSysXRoot::InitRoot()
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kRootBlock>>(this, &kSysXRootLayout));
    // The root's node lock exists from the start: every router borrows it.
    CreateObjectMutext();
    // Being static, this one lock serves the subjects of all roots in the process and is not
    // destroyed with any single root. Nodes that borrow it from a root's subject therefore do not
    // hold a pointer into that root.
    static CExLock subjectLock("CSysXRoot::m_pcs");
    GetSubject()->SetLock(&subjectLock);
    SetLevel(1);
    SetFlag(Cached, false);
    SetID(kRootNodeId);
    SetDefaults(7);
    // A live root is expected to start with no pending cache requests. If some are left in the
    // process-wide queue, they are cleared under the queue's own lock and the event is reported.
    if (IsLive() && GetCacheQueueMessageCount() != 0) {
        ProcessGlobals& globals = GetProcessGlobals();
        CCSLockGuard guard(&globals.m_csToBeCached, "CXNode::GetCacheQueueMessageCount");
        globals.CacheRequestQueue.Clear();
        ReportAssert(kModule, __LINE__);
    }
    ClearBuildingFlag();
    GetSystemOptions().LoadFromUserProfile();
    CreateLogs(GetWorkgroup().GetName());
    SetRoot(this);
    SetSystemRoot(this);
    // The queue knows its owner before it can be given a message. The destructor goes the other
    // way: it flushes the queue while the owner is still set and only then takes the owner away.
    m_RootMsgQ.SetOwner(&m_RootQueueOwner);
    m_RootMsgQ.RaiseCapacity(kRootQueueSize);
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CSortedNodeVector>());
    m_CachingLatch = GetUserProfile().GetUInt("Caching Latch", kDefaultCachingLatch);
}

CSysXRoot::~CSysXRoot()
{
    // The helper runs while all members still exist, because it deletes the routers and releases
    // the local domain, and both steps use the root's lock and child list. The members cleared
    // below are no longer needed by then.
    DestructorHelper(true);
    m_mGroupClusterMembership.clear();
    m_RootMsgQ.FlushQ();
    m_RootMsgQ.SetOwner(nullptr);
    m_Routers = std::make_unique<CSortedNodeVector>();
    m_DesignWords.clear();
    m_ChatMessages.clear();
}

size_t CSysXRoot::GetMemorySize() const
{
    return CXParent::GetMemorySize() + sizeof(*this);
}

void CSysXRoot::SetDefaults(uint32_t /*flags*/)
{
    // Clears the first four bytes of field 3. The length test keeps the write inside the field
    // when the node data is missing or its layout gives that field less room.
    if (NodeData* data = GetNodeData(); data != nullptr && data->GetFieldLength(3) >= 4)
        std::memset(data->GetFieldData(3), 0, 4);
}

// Replaces the local domain and records who owns it. The old domain is deleted when the root owned
// it; otherwise only its links to this root are cut. Passing the same pointer again deletes
// nothing and just updates the ownership flag, and passing null leaves the root without a local
// domain, a state the other methods test for.
void CSysXRoot::SetLocalDomain(CXDomain* domain, bool owned)
{
    if (m_pLocalDomain != nullptr && m_pLocalDomain != domain) {
        if (m_bOwnsLocalDomain)
            delete m_pLocalDomain;
        else
            ReleaseLocalNode(m_pLocalDomain);
    }
    m_pLocalDomain = domain;
    m_bOwnsLocalDomain = owned;
    if (domain != nullptr) {
        domain->SetRoot(this);
        domain->SetSystemRoot(this);
    }
}

// Each of the three links is cleared only if it points at this root. A link that already names
// another root is left alone, so releasing the node here cannot detach it from there.
void CSysXRoot::ReleaseLocalNode(CXDomain* node)
{
    // The process-wide local node outlives every root: it must not point at this one.
    if (node->GetParent() == this)
        node->SetParent(nullptr);
    if (node->GetRoot() == this)
        node->SetRoot(nullptr);
    if (node->GetSystemRoot() == this)
        node->SetSystemRoot(nullptr);
}

CXNode* CSysXRoot::GetDesignRoot() const
{
    return m_pLocalDomain;
}

uint32_t CSysXRoot::GetRouterCount() const
{
    return g_presentRouterCount.load();
}

uint16_t CSysXRoot::GetPresentRouterCount()
{
    return g_presentRouterCount.load();
}

void CSysXRoot::SetPresentRouterCount(uint16_t count)
{
    g_presentRouterCount.store(count);
}

// ---- The logs ----------------------------------------------------------------------

void CSysXRoot::CreateLogs(const std::string& name)
{
    // An empty name is replaced by language text 2005, so that the makers get a usable name for a
    // workgroup that has none.
    const std::string logName = name.empty() ? GetLang().GetText(2005) : name;
    // Without an installed maker the three log pointers stay empty. The code that writes to them
    // tests the pointer first, so a root without logs handles messages in the same way.
    if (RootLogMaker maker = GetRootLogMaker()) {
        m_pHistoryLog = maker(RootLogKind::WorkgroupHistory, logName, this);
        m_pSceneEventLog = maker(RootLogKind::SceneEvents, logName, this);
    }
    // The reader is initialised before the writer is attached to it. It belongs to the process and
    // not to the root, which is why DeleteLogs leaves m_pDiagnosticsReader as it is.
    CDiagnosticReader& reader = GetDiagnosticReader();
    reader.Initialise();
    GetDiagnosticWriter().AttachReader();
    m_pDiagnosticsReader = &reader;
    if (RootLogMaker maker = GetRootLogMaker())
        m_pEmergencyLog = maker(RootLogKind::Emergency, logName, this);
}

void CSysXRoot::DeleteLogs()
{
    m_pHistoryLog.reset();
    m_pSceneEventLog.reset();
    m_pEmergencyLog.reset();
}

CXNode* CSysXRoot::FindHistoryLog() const
{
    return m_pHistoryLog ? m_pHistoryLog->GetNode() : nullptr;
}

// ---- Threads -------------------------------------------------------------------------

void CSysXRoot::CreateEvents()
{
    // The queue's own events are made first. The root's events take the numbers after them: the
    // event at index 0 is created with kEventCount + 0, the one at index 6 with kEventCount + 6.
    CXQueue::CreateEvents();
    std::lock_guard<std::mutex> guard(m_RootEventsLock);
    // ThreadExit is created before MessageReady; each keeps its RootEvent index.
    for (const uint32_t i : {0u, 1u, 2u, 3u, 5u, 4u, 6u})
        m_hRootEvents[i] = CreateNamedEvent(kRootEventNames[i], kEventCount + i);
}

// Answers false when the index is out of range or the event does not exist, which is the case
// before CreateEvents and after KillThreadAndEvents. QueueMessage uses that answer to notice that
// no thread can be woken.
bool CSysXRoot::SetRootEvent(uint32_t n)
{
    std::lock_guard<std::mutex> guard(m_RootEventsLock);
    if (n >= kRootEventCount || !m_hRootEvents[n])
        return false;
    m_hRootEvents[n]->Set();
    return true;
}

bool CSysXRoot::ResetRootEvent(uint32_t n)
{
    std::lock_guard<std::mutex> guard(m_RootEventsLock);
    if (n >= kRootEventCount || !m_hRootEvents[n])
        return false;
    m_hRootEvents[n]->Reset();
    return true;
}

bool CSysXRoot::HasRootThread() const
{
    std::lock_guard<std::mutex> guard(m_RootEventsLock);
    return m_bHaveRootThread;
}

// Starts the local domain's threads, then the root's own, then those of the children. A
// design-only workgroup gets no threads at all; the call is reported and ends there.
void CSysXRoot::StartThreads(int32_t priority)
{
    if (GetWorkgroup().HasFlag(DesignOnly)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (m_pLocalDomain != nullptr)
        m_pLocalDomain->StartThreads(priority);
    MyCreateThread(15);
    // The child list is copied under the lock, and the threads are started after the lock is
    // released. A new thread that needs the root's lock at once therefore does not have to wait
    // for the whole loop.
    std::vector<CXNode*> children;
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::StartThreads");
        GetChildren(children);
    }
    for (CXNode* child : children) {
        if (auto* parent = dynamic_cast<CXParent*>(child))
            parent->StartThreads(15);
    }
}

void CSysXRoot::MyCreateThread(int32_t priority)
{
    CXQueue::MyCreateThread(priority);
    if (HasNoThread())
        return; // the queue part could not start: the root works on its callers' threads
    {
        // A second call ends here because the thread is already recorded. So does a call made when
        // the exit event does not exist, since such a thread could not be told to stop.
        std::lock_guard<std::mutex> guard(m_RootEventsLock);
        if (m_bHaveRootThread || !m_hRootEvents[RE_ThreadExit])
            return;
    }
    // Reset before the thread is created, because the event may still be set by an earlier thread.
    // Resetting it afterwards could wipe out the signal of a thread that ended quickly, and
    // KillThreadAndEvents would then wait without end.
    m_RootThreadEnded.Reset();
    const int error = pthread_create(&m_hRootThread, nullptr, &CSysXRoot::RootThreadEntry, this);
    // pthread_create hands its error back as the return value and does not set errno, so this
    // value is what gets logged. The flag stays false, and HasRootThread goes on telling callers
    // that there is no thread.
    if (error != 0) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CreateThread - ThreadProcRoot failed. gle: %u", static_cast<unsigned>(error));
        return;
    }
    std::lock_guard<std::mutex> guard(m_RootEventsLock);
    m_bHaveRootThread = true;
}

void* CSysXRoot::RootThreadEntry(void* self)
{
    static_cast<CSysXRoot*>(self)->ThreadProcRoot();
    return nullptr;
}

// The body of the "Root" thread: it waits for one of the root events or a timeout and handles one
// result per turn. The event pointers are fetched once, under the lock, and then used without it.
// That holds because KillThreadAndEvents destroys the events only after this thread has been
// joined.
void CSysXRoot::ThreadProcRoot()
{
    SetThreadName(platform::CurrentThreadId(), "Root");
    ApplyThreadPriority(kRootThreadPriority, "Root");
    platform::Event* events[kRootEventCount];
    {
        std::lock_guard<std::mutex> guard(m_RootEventsLock);
        for (uint32_t i = 0; i < kRootEventCount; ++i)
            events[i] = m_hRootEvents[i].get();
    }
    for (;;) {
        const int result = platform::WaitForAnyEvent(events, kRootEventCount, kRootThreadWaitMs);
        if (result == RE_ThreadExit)
            break; // the event stays set
        switch (result) {
        case RE_PostCachingProcessing:
            // The event is reset before the work starts. A request that arrives while the work is
            // running sets it again and leads to another pass, where a reset after the work would
            // lose that request.
            events[RE_PostCachingProcessing]->Reset();
            PostCachingProcessing();
            break;
        case RE_RestartDisco:
            events[RE_RestartDisco]->Reset();
            RestartDiscovery();
            break;
        case RE_MessageReady:
            m_RootMsgQ.PopAndProcess(nullptr);
            events[RE_MessageReady]->Reset();
            // A message queued between the drain and the reset waits for the next one.
            if (m_RootMsgQ.GetCount() != 0)
                events[RE_MessageReady]->Set();
            break;
        case RE_CalculateTimeout:
            events[RE_CalculateTimeout]->Reset();
            break;
        // Reached only when kRootThreadWaitMs has passed without any root event, so the emergency
        // test check runs in quiet periods and is put off while events keep coming.
        case platform::kWaitTimeout:
            DoEmergencyTestCheck();
            break;
        default:
            break; // RE_PopulateDB, RE_DeleteDB: nothing
        }
    }
    // The last access to the root from this thread. KillThreadAndEvents waits for this signal and
    // then joins the thread, so nothing that touches the root may be added after it.
    m_RootThreadEnded.Set();
}

// Runs on the "Root" thread once FinishCaching has posted its event. The associations are built
// before the sequences are recalculated, and conflicts are looked for after that, so each step
// works on the result of the one before. BuildGroupAssociations takes both locks again on this
// thread, which works only because the same thread may enter them more than once.
void CSysXRoot::PostCachingProcessing()
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::ThreadProcRoot");
    CCSLockGuard node(GetLock(), "CSysXRoot::ThreadProcRoot");
    CXParent* conditions = m_pLocalDomain != nullptr ? m_pLocalDomain->GetConditionsContainer() : nullptr;
    if (conditions == nullptr)
        ReportAssert(kModule, __LINE__);
    else if (GetRootGroupServices().requestLightLevelTermData != nullptr)
        GetRootGroupServices().requestLightLevelTermData(conditions);
    BuildGroupAssociations();
    RecalculateSequences();
    if (HasLogicConflicts())
        FixLogicConflicts();
    ValidateRouterCommonSettings();
}

void CSysXRoot::RestartDiscovery()
{
    // Roots made by tests stay off the network unless the test asks otherwise.
    if (!RootsStartDiscovery())
        return;
    // Both addresses are read from one copy of the record, so they belong together even if
    // discovery changes the record in the meantime.
    const CDiscoMsg own = GetLocalNode().CopyDiscoMsg();
    GetDisco().RestartOnInterface(own.GetIPv4Address(), own.GetMulticastAddress());
}

// Stops the queue's thread, then the "Root" thread, and after that the threads of the routers, the
// local domain and the nodes directly below it. It can be called when no root thread was started;
// the wait and the join are then skipped and the rest is done all the same.
void CSysXRoot::KillThreadAndEvents()
{
    CXQueue::KillThreadAndEvents();
    bool haveThread = false;
    {
        // The flag is read and the exit event is set under one lock, so the event cannot be
        // destroyed between the two steps.
        std::lock_guard<std::mutex> guard(m_RootEventsLock);
        haveThread = m_bHaveRootThread;
        if (haveThread && m_hRootEvents[RE_ThreadExit])
            m_hRootEvents[RE_ThreadExit]->Set();
    }
    if (haveThread) {
        // The thread works on the root: the root may not go while it runs, so
        // the wait goes on, every overrun logged.
        uint32_t retries = 0;
        while (!m_RootThreadEnded.Wait(kRootThreadWaitMs)) {
            ++retries;
            DIAG_LOG(DF_INFO, DL_ERROR, 0,
                     "CSysXRoot::KillThreadAndEvents failed obtain resource after 5 secs, ctr: %u, gle: %u", retries,
                     0u);
        }
        // The ended signal comes from inside the thread, shortly before its function returns. The
        // join waits for the real end and releases the thread's resources; only then are the
        // events it was waiting on destroyed.
        pthread_join(m_hRootThread, nullptr);
    }
    {
        std::lock_guard<std::mutex> guard(m_RootEventsLock);
        m_hRootThread = pthread_t{};
        m_bHaveRootThread = false;
        for (auto& event : m_hRootEvents)
            event.reset();
    }
    m_RootMsgQ.FlushQ();
    for (CXDomain* router : GetRouters())
        router->KillThreadAndEvents();
    if (m_pLocalDomain == nullptr)
        return;
    m_pLocalDomain->KillThreadAndEvents();
    // The children are copied into a list of their own because the local domain is not a child of
    // the root, and the loop over the routers above did not reach them.
    std::vector<CXNode*> below;
    m_pLocalDomain->GetChildren(below);
    for (CXNode* node : below)
        node->KillThreadAndEvents();
}

// Takes the root apart: logs, local domain, child routers, then the list of virtual routers. With
// fromDestructor false it also starts a progress display and calls the queue's helper; with true
// it leaves both out, as the destructor of CXQueue runs next in any case.
void CSysXRoot::DestructorHelper(bool fromDestructor)
{
    DeleteLogs();
    CProgressInfo& progress = GetProgressInfo();
    // A progress that is still busy would stay open after the root is gone, so its state is logged
    // and it is set to finished.
    if (progress.IsBusy()) {
        DIAG_LOG(DF_INFO, DL_INFO, 0,
                 "\x1b" "38mWARNING - ProgressInfo object has not completed - Progress Limit: %u, Progress Value: %u",
                 progress.GetLimit(), progress.GetValue());
        progress.SetState(PS_Finish);
    }
    {
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::DestructorHelper");
        CCSLockGuard node(GetLock(), "CSysXRoot::DestructorHelper");
        // The children go before the domain itself. After that an owned domain is deleted, while a
        // borrowed one only loses its links to this root. The pointer is cleared in both cases
        // while the locks are still held, so whoever gets the locks next sees either a whole
        // domain or none.
        if (m_pLocalDomain != nullptr) {
            m_pLocalDomain->DeleteChildrenFast();
            if (GetApplicationState().GetStartUpMode() == 0)
                RemoveDomain(m_pLocalDomain, m_Routers.get());
            if (m_bOwnsLocalDomain) {
                delete m_pLocalDomain;
            } else {
                // The routers hear at once that this computer goes offline.
                if (m_pLocalDomain == &GetLocalNode() && m_pLocalDomain->IsLive())
                    AnnounceLocalNodeOffline(*m_pLocalDomain);
                ReleaseLocalNode(m_pLocalDomain);
            }
            m_pLocalDomain = nullptr;
        }
    }
    // The limit equals the number of children because DeleteDomains adds one step per child: with
    // 40 routers the limit is 40 and the bar is full after the last one.
    if (!fromDestructor && GetChildCount() != 0)
        progress.StartWithLimit(3098, GetChildCount());
    DeleteDomains(GetChildList());
    DeleteDomains(m_Routers.get());
    if (!fromDestructor)
        CXQueue::DestructorHelper(false);
}

void CSysXRoot::AnnounceLocalNodeOffline(CXDomain& local)
{
    // The offline bit goes into the record before discovery prepares its message, so that the
    // message sent can already carry it.
    local.SetDiscoFlags(local.GetDiscoFlags() | (1u << DiscoFlags::kOffline));
    if (RootsStartDiscovery())
        GetDisco().PrepareAndSendDisco();
}

// ---- Messages --------------------------------------------------------------------------

bool CSysXRoot::IsBrowseMessage(const CXMsg& msg) const
{
    const uint32_t command = msg.OperationCommandOrNone();
    if (command == kObserverAttach || command == kObserverDetach) {
        // Queued for the queue thread; without one nothing would ever take
        // them, so a root without a running thread handles them at once.
        return HasNoThread();
    }
    return CXQueue::IsBrowseMessage(msg);
}

// The logs were named after the workgroup when the root was made. If a design-file record arrives
// while the root has a different name, the logs are made again under the root's name before the
// record is handled, so the record itself is already written to the new ones.
void CSysXRoot::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation())
        ReportAssert(kModule, __LINE__);
    else if (msg.OperationCommandOrNone() == SysXUIBrowseFile && GetName() != GetWorkgroup().GetName()) {
        DeleteLogs();
        CreateLogs(GetName());
    }
    CXQueue::MessageIn(msg, replyBuffer);
}

void CSysXRoot::QueueMessage(const CXMsg& msg)
{
    // The message is in the queue before the event is set, so the thread that wakes up finds it.
    // In the other order the thread could drain an empty queue and go back to waiting.
    m_RootMsgQ.QueueIt(msg.GetWords());
    if (!SetRootEvent(RE_MessageReady) && !HasRootThread()) {
        // Without the "Root" thread the queue would only grow: hand it over now.
        m_RootMsgQ.PopAndProcess(nullptr);
    }
}

// A router id lacks the first octet of the address. The octet is borrowed from the first router in
// the child list, or from the local node when there are no routers, which assumes that all routers
// of a root share it.
IPv4 CSysXRoot::CompleteRouterAddress(uint32_t routerId) const
{
    const std::vector<CXDomain*> routers = GetRouters();
    const IPv4 reference = routers.empty() ? LocalNodeIPv4() : routers.front()->GetIPv4();
    return WithFirstOctet(IPv4(routerId & kRouterIdMask), FirstOctet(reference));
}

// Sorts a message taken from the queue. Internal messages get a sender address and go to
// SendInternal. Others are handled by the root as a plain node, and only if the number of chain
// words equals the root's level, which InitRoot sets to 1.
void CSysXRoot::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    if (msg.GetDestinations() & Send_Internal) {
        bool log = true;
        // A message that also goes out to routers or clients is not logged on this path, unless
        // the start-up mode is 1. A purely internal message is logged.
        if ((msg.GetDestinations() & (Send_Routers | Send_Clients | Send_Client)) &&
            GetApplicationState().GetStartUpMode() != 1)
            log = false;
        uint32_t start = 0;
        uint32_t end = 0;
        // A message from this computer takes the local domain's address, or an empty one without a
        // local domain. For the rest the start word of the address range names the router. A group
        // message keeps the bare id, while other messages get the full address from
        // CompleteRouterAddress; LogToHistory makes the same distinction.
        if (msg.IsLocallyOriginated()) {
            const IPv4 local = m_pLocalDomain != nullptr ? m_pLocalDomain->GetIPv4() : IPv4();
            msg.SetSenderAddress(local.Stored());
        } else if (msg.GetRouterAddressWord(start, end)) {
            if (msg.IsGroupMessage())
                msg.SetSenderAddress(NetU32(start & kRouterIdMask).Stored());
            else
                msg.SetSenderAddress(CompleteRouterAddress(start).Stored());
        }
        SendInternal(msg, log);
        return;
    }
    if (msg.GetChainWordCount() == GetLevel())
        CXNode::MessageIn(msg, replyBuffer);
}

// Lists the children that are routers, in the order of the child list. DeliverGroupMessage and
// GetClusterRouters depend on that order, because they treat a cluster as an unbroken run from its
// primary to its secondary master. The virtual routers in m_Routers are not included.
std::vector<CXDomain*> CSysXRoot::GetRouters() const
{
    std::vector<CXNode*> children;
    if (GetChildList() != nullptr)
        GetChildren(children);
    std::vector<CXDomain*> routers;
    routers.reserve(children.size());
    for (CXNode* child : children) {
        if (auto* router = dynamic_cast<CXDomain*>(child))
            routers.push_back(router);
    }
    return routers;
}

CXNode* CSysXRoot::LocalGroupsContainer() const
{
    return m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
}

// Works through a fixed sequence: size check, message without address, unwrapping of a browse
// reply, logging, the first design-file record, and then delivery by real, group or broadcast
// address. The first case that fits ends the call. After the unwrapping, command and target
// describe the inner message, so code added below that point must not assume the outer one.
bool CSysXRoot::SendInternal(CXMsg& msg, bool log)
{
    TraceSysXMsgToLog(msg, kTraceFeature, "CSysXRoot::SendInternal -");
    if (!msg.HasOperation() || msg.GetLength() > SYSXMSGSIZE_MAX) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    uint32_t start = 0;
    uint32_t end = 0;
    // A message without a router address goes to the parent class alone. It is not logged, and the
    // local domain does not see it.
    if (!msg.GetRouterAddressWord(start, end)) {
        CXParent::MessageIn(msg, nullptr);
        return false;
    }
    uint32_t target = start & kRouterIdMask;
    uint32_t command = msg.OperationCommandOrNone();
    bool cachedData = false;

    if (command == SysXUIBrowseReply) {
        // The payload is a whole message of its own, the router's reply.
        const uint16_t payloadSize = msg.GetPayloadSize();
        const uint8_t* payload = msg.GetPayload();
        uint32_t header = 0;
        uint32_t embeddedLength = 0;
        if (payload != nullptr && payloadSize >= 4) {
            // Copied byte by byte because the payload is a byte pointer with no promise of
            // alignment for a 32-bit read.
            std::memcpy(&header, payload, 4);
            embeddedLength = header & SYSX_HDR_LENGTH;
        }
        if (embeddedLength < SYSXMSGSIZE_MIN || embeddedLength > payloadSize) {
            // A reply that claims more than the payload holds would be read past its end.
            DIAG_LOG(DF_QUEUES, DL_WARNING, 0, "CSysXRoot::SendInternal - browse reply of %u bytes in a payload of %u",
                     embeddedLength, static_cast<unsigned>(payloadSize));
            return true;
        }
        // The sender of the reply is read from the second word of the inner message; an inner
        // message shorter than 8 bytes has none, and the id stays 0. The outer message is logged
        // here, and log is then cleared so that the step below does not log the same reply a
        // second time.
        if (header & SYSX_HDR_ADDRESS_FOLLOWS) {
            uint32_t word1 = 0;
            if (embeddedLength >= 8)
                std::memcpy(&word1, payload + 4, 4);
            msg.SetSenderAddress(NetU32(word1 & kRouterIdMask).Stored());
            LogToHistory(msg);
            log = false;
        } else {
            ReportAssert(kModule, __LINE__);
        }
        // The source flag is set in a copy, so the payload stays as it was received. The length
        // was checked against the payload above, which keeps the copy inside it.
        SysXMsgBuffer embedded{};
        std::memcpy(embedded.data(), payload, embeddedLength);
        embedded[0] |= SYSX_HDR_SOURCE_FIELD;
        if (!msg.ChangeTree(embedded.data(), true))
            return true;
        command = msg.OperationCommandOrNone();
        // A reply is addressed to this computer's router id; the data it
        // carries belongs to the router its own address names. Judged by the
        // outer address, the local domain would take every router's fields.
        if (msg.GetRouterAddressWord(start, end))
            target = start & kRouterIdMask;
        // These two commands carry node data that was asked for, so one pending reply is ticked
        // off and one more counts as cached. cachedData remembers this for the check after
        // delivery, because the message looks like any other by then.
        if (command == SysXUIBrowseSet || command == SysXBrowseSetReply) {
            msg.SetFromBrowseReply(true);
            --m_PendingReplyCount;
            ++m_CachedReplyCount;
            cachedData = true;
        }
    }

    if (log)
        LogToHistory(msg);

    // The first design-file record goes to the local domain alone. The domain's ID is worked out
    // after it has taken the record, so it follows the address the domain holds at that moment.
    // Later file records find m_bFileRootSeen set and take the normal way by address.
    if (command == SysXUIBrowseFile && m_bFileRootSeen == 0 && m_pLocalDomain != nullptr) {
        m_pLocalDomain->MessageIn(msg, nullptr);
        m_pLocalDomain->SetID(RouterIdOf(m_pLocalDomain->GetIPv4()));
        m_bFileRootSeen = 1;
        return false;
    }

    if (msg.IsRealAddress()) {
        // A design-file record describes the one node at its address: a router's
        // copy of a logic entry must not overwrite the local domain's own.
        const bool fileRecord = command == SysXUIBrowseFile || command == SysXBrowseFileVarLenField;
        const bool ownAddress = m_pLocalDomain != nullptr && target == RouterIdOf(m_pLocalDomain->GetIPv4());
        // The local domain gets a message sent to its own address and, except for file records,
        // any action or subnet message. The parent class gets the message in either case, so one
        // message can reach both the local domain and a router.
        const bool local = m_pLocalDomain != nullptr && (ownAddress || (!fileRecord && msg.IsActionOrSubnetMessage()));
        if (local)
            m_pLocalDomain->MessageIn(msg, nullptr);
        CXParent::MessageIn(msg, nullptr);
        // Asked after delivery, so the cached flags it looks at already take this reply into
        // account. It is limited to unwrapped replies that arrive while the caching option is on.
        if (cachedData && GetApplicationState().HasOptionBits(kOptionCaching))
            DoCachingProcessing(msg);
        GroupConfigProcessing(msg);
        return true;
    }

    if (msg.IsGroupMessage()) {
        const uint32_t group = msg.GetGroup();
        // Logging the event in the local groups container is separate from delivering it: the
        // message goes on to the routers below, whether or not there is a container or a logEvent
        // service.
        if (IsGroupLoggedEvent(command)) {
            CXNode* groups = LocalGroupsContainer();
            if (groups == nullptr)
                ReportAssert(kModule, __LINE__);
            else if (GetRootGroupServices().logEvent != nullptr)
                GetRootGroupServices().logEvent(groups, msg);
        }
        // A group action is for the local domain only and returns before the walk over the
        // routers.
        if (command == SysXAction) {
            if (m_pLocalDomain != nullptr)
                m_pLocalDomain->MessageIn(msg, nullptr);
            return true;
        }
        DeliverGroupMessage(msg, group);
        if (m_pLocalDomain != nullptr && msg.IsActionOrSubnetMessage())
            m_pLocalDomain->MessageIn(msg, nullptr);
        return true;
    }

    if (msg.IsRouterBroadcast()) {
        // The group configuration commands are tried first. If they take the message, it is not
        // delivered again through the parent class, which would hand it to the same routers twice.
        if (!GroupConfigProcessing(msg)) {
            if (command != SysXAction)
                CXParent::MessageIn(msg, nullptr);
            if (m_pLocalDomain != nullptr && msg.IsActionOrSubnetMessage())
                m_pLocalDomain->MessageIn(msg, nullptr);
        }
        return true;
    }

    ReportAssert(kModule, __LINE__);
    return true;
}

// Delivers to the routers that hold the group and passes over whole clusters that are not in it.
// Group 0 goes to every router without any test. For routers A1, A2, B1, B2 and a group whose only
// cluster is B, the walk finds that A is no member, jumps from A1 past its secondary master A2 to
// B1, accepts there, and then asks B1 and B2 whether they hold the group.
void CSysXRoot::DeliverGroupMessage(CXMsg& msg, uint32_t group)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::SendInternal");
    const std::vector<CXDomain*> routers = GetRouters();
    if (group == 0) {
        for (CXDomain* router : routers)
            router->MessageIn(msg, nullptr);
        return;
    }
    bool accepted = false;
    const CXDomain* previousMaster = nullptr;
    size_t i = 0;
    while (i < routers.size()) {
        CXDomain* router = routers[i];
        if (!accepted) {
            const IPv4 cluster = router->GetNetworkAddress();
            // Once a cluster has been accepted, the flag stays set for the rest of the walk.
            // Routers that come later are then chosen by HoldsGroup alone, without another look at
            // their cluster.
            if (IsWorkgroupMember(group, cluster)) {
                accepted = true;
            } else {
                // Skip the rest of this cluster: on after its secondary master.
                const CXDomain* master = GetSecondaryMaster(cluster);
                const auto at = std::find(routers.begin(), routers.end(), master);
                // The secondary master marks the end of the cluster. If it is unknown or not among
                // the routers, there is no position to go on from, and the delivery ends.
                if (master == nullptr || at == routers.end())
                    return;
                // A secondary master that stands before the current position sends the walk back.
                // Meeting the same master twice in a row therefore ends the skipping: with
                // accepted set, the index only moves forward, and the loop comes to its end.
                if (master == previousMaster)
                    accepted = true;
                previousMaster = master;
                i = static_cast<size_t>(at - routers.begin()) + 1;
                continue;
            }
        }
        if (router->HoldsGroup(group))
            router->MessageIn(msg, nullptr);
        ++i;
    }
}

// Delivers to the routers from first to last, both included, in child order. Nothing is sent when
// first is not found. When last is null or does not come after first, the run goes on to the end
// of the list. The caller holds the root's lock so that the list does not change on the way.
void CSysXRoot::DeliverToRouters(CXMsg& msg, CXDomain* first, CXDomain* last)
{
    const std::vector<CXDomain*> routers = GetRouters();
    auto from = std::find(routers.begin(), routers.end(), first);
    if (from == routers.end())
        return;
    for (auto it = from; it != routers.end(); ++it) {
        (*it)->MessageIn(msg, nullptr);
        if (*it == last)
            break;
    }
}

// Handles the group configuration commands and answers true when the message was one of them,
// including those that need no action. The range test relies on these command codes being
// consecutive, so a code inserted between the two limits would be caught here as well.
bool CSysXRoot::GroupConfigProcessing(CXMsg& msg)
{
    const uint32_t command = msg.OperationCommandOrNone();
    if (command < SysXUIBrowseSetLocalGroup || command > SysXUIBrowseSetGlobalGroupMembers)
        return false;
    if (command == SysXUIBrowseSetLocalGroup)
        return true;
    // A change made on this computer counts as handled and is not passed to the routers from here.
    if (msg.IsLocallyOriginated())
        return true;
    if (command == SysXUIBrowseSetLocalGroupMembers) {
        CCSLockGuard guard(GetLock(), "CSysXRoot::GroupConfigProcessing");
        uint32_t start = 0;
        uint32_t end = 0;
        msg.GetRouterAddressWord(start, end);
        // The cluster is the part of the address that the mask keeps: 0x0A010203 under the mask
        // 0xFFFFFF00 gives 0x0A010200. The message then goes to the routers from the primary to
        // the secondary master of that cluster. With no known primary master it goes to none, but
        // it still counts as handled.
        const IPv4 address = CompleteRouterAddress(start);
        const IPv4 mask = m_pLocalDomain != nullptr ? m_pLocalDomain->GetClusterMask() : IPv4();
        const IPv4 cluster(address.Get() & mask.Get());
        CXDomain* primary = GetPrimaryMaster(cluster);
        if (primary != nullptr)
            DeliverToRouters(msg, primary, GetSecondaryMaster(cluster));
        return true;
    }
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::GroupConfigProcessing:1");
        for (CXDomain* router : GetRouters())
            router->MessageIn(msg, nullptr);
    }
    if (CXNode* groups = LocalGroupsContainer())
        groups->MessageIn(msg, nullptr);
    else
        ReportAssert(kModule, __LINE__);
    return true;
}

// Sends a message to the logs that want it. Scene commands go to the scene log and on to the
// history; chat, observer and emergency messages are dealt with separately and return before the
// history. The flag in the first word marks a message that is already in the history, so a second
// pass through here does nothing.
void CSysXRoot::LogToHistory(CXMsg& msg)
{
    SysXMsg* words = msg.GetWords();
    if (words == nullptr || (words[0] & SYSX_HDR_IN_HISTORY))
        return;
    IPv4 source = IPv4::FromStored(msg.GetSenderAddress());
    // A sender known only by its router id has a zero first octet, which is filled in from the
    // local domain: 0x00010203 becomes 0x0A010203 when the local octet is 10. Group messages keep
    // the short form, and an address of 0 means no sender and stays 0.
    if (!msg.IsGroupMessage() && source.Get() != 0 && FirstOctet(source) == 0) {
        const IPv4 local = m_pLocalDomain != nullptr ? m_pLocalDomain->GetIPv4() : IPv4();
        source = WithFirstOctet(source, FirstOctet(local));
    }
    const uint32_t sourceWord = source.Stored();
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
    } else {
        const uint32_t command = msg.OperationCommandOrNone();
        if (command < 125) {
            if (command == SysXCallSceneLastTP) {
                BigSceneType scene;
                const CApplicationState& state = GetApplicationState();
                // The scene is remembered only if the message can be read as one and if it may
                // count: it came from this computer, the live application mode is 1, or both
                // switches for live operation are off. m_LastSceneFlag keeps whether this computer
                // was the origin.
                if (scene.SetByXMsg(msg) &&
                    (msg.IsLocallyOriginated() || state.GetLiveApplicationMode() == 1 ||
                     (state.GetLiveOperationFlag() == 0 && !state.HasOptionBits(kOptionLiveOperation)))) {
                    m_LastScene = scene.Word();
                    m_LastSceneFlag = msg.IsLocallyOriginated() ? 1 : 0;
                    NotifyObservers(ONT_LastScene, 0);
                }
            }
            if (IsSceneEventCommand(command)) {
                if (m_pSceneEventLog)
                    m_pSceneEventLog->LogMessage(msg, sourceWord, 0);
            } else if (command == SysXUIChat) {
                // The sender is mostly another PC of the workgroup, no router of
                // this root: its address is kept, so the window names it by that.
                const uint32_t from = msg.GetOperationDataOrZero();
                CXDomain* router = GetDomain(IPv4(NetU32(from)));
                const uint8_t* text = msg.GetPayload();
                const uint16_t size = msg.GetPayloadSize();
                const char* chars = reinterpret_cast<const char*>(text);
                // The length is bounded by the payload size, so text without an ending zero is not
                // read past its end. A payload of 5 bytes holding "hello" and no zero gives length
                // 5, equal to the size; that is logged as cut, and all five characters are kept.
                const size_t length = chars != nullptr ? strnlen(chars, size) : 0;
                if (chars != nullptr && length == size)
                    DIAG_LOG(DF_SYSTEM, DL_WARNING, 0, "Chat message from %s without its end: cut after %u bytes",
                             IPv4Text(IPv4(NetU32(from))).c_str(), static_cast<unsigned>(length));
                // router is null when the sender is not a router known to this root. The address
                // is stored next to it for that case.
                m_ChatMessages.push_back({std::string(chars != nullptr ? chars : "", length), router, from});
                NotifyObservers(ONT_Chat, 0, this);
                return;
            } else if (command == SysXPropagateHistory || command == kObserverAttach || command == kObserverDetach) {
                return;
            } else if ((command >= 73 && command <= 78) || command == 89 || command == 90) {
                // Starting a function or duration test also starts the timeout check. The return
                // below keeps these messages out of the general history, even when there is no
                // emergency log to take them.
                if (command == SysXStartEmergencyFT || command == SysXStartEmergencyDT)
                    StartEmergencyCheckTimeout(command);
                if (m_pEmergencyLog)
                    m_pEmergencyLog->LogMessage(msg, sourceWord, 0);
                return;
            }
        }
    }
    // Pings are left out of the history for users below the top mode, who would otherwise find it
    // filled with them.
    if (GetApplicationState().GetUserMode() < kUserModeTop && msg.OperationCommandOrNone() == kSysXPing)
        return;
    if (m_pHistoryLog) {
        // The mark is set before the log is called, so the message that the log receives already
        // carries it.
        words[0] |= SYSX_HDR_IN_HISTORY;
        m_pHistoryLog->LogMessage(msg, sourceWord, 0);
    }
}

// ---- The end of caching ----------------------------------------------------------------

void CSysXRoot::DoCachingProcessing(CXMsg& msg)
{
    // Once all children are cached, FinishCaching clears the caching option. SendInternal tests
    // that option, so later replies do not come here and finish the caching a second time.
    if (HasFlag(CachedAllChildren)) {
        TraceSysXMsgToLog(msg, kCachingFeature, "CSysXRoot::DoCachingProcessing - ");
        FinishCaching();
    }
    uint32_t operation = 0;
    CProgressInfo& progress = GetProgressInfo();
    if (msg.TryGetOperation(operation) && (operation & 0x4000) && progress.GetType() == 1494) {
        if (progress.GetValue() >= progress.GetLimit() && GetCacheQueueMessageCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // The flag is read again because other threads may have moved on during the wait above.
        // Groups are validated only when all children are cached, since a partly loaded tree would
        // look damaged.
        if (HasFlag(CachedAllChildren)) {
            ValidateAndRepairGroups(false);
            FinishedCachingProgress();
        }
    }
}

// Moves the application from caching to caching complete, tells the user, and posts the follow-up
// work. It is called from the message path, so the rebuilding of associations and sequences is
// left to the "Root" thread through RE_PostCachingProcessing and is not done when this returns.
void CSysXRoot::FinishCaching()
{
    CApplicationState& state = GetApplicationState();
    if (state.HasOptionBits(kOptionCachingComplete))
        ReportAssert(kModule, __LINE__);
    state.SetOptionBitsTo(kOptionCachingComplete, true);
    state.SetOptionBitsTo(kOptionCaching, false);
    m_CachedChildCount = 0;
    // Read before FinishedCachingProgress runs, which resets the progress and with it this number.
    const uint32_t cached = GetProgressInfo().GetValue();
    DIAG_LOG(kCachingFeature, DL_WARNING, 0, "\x1b" "35mCSysXRoot::FinishCaching - Finished caching routers - %d nodes cached",
             static_cast<int>(cached));
    GetUserNotifications().Notify(8, GetName().c_str());
    SystemStats stats;
    GetSystemStats(stats);
    GetUserNotifications().PushLoadSummary(stats);
    // The local node's record no longer says that routers are being cached.
    CXDomain& local = GetLocalNode();
    if (local.GetDiscoFlags() & kDiscoFlagCachingRouters)
        local.SetDiscoFlags(local.GetDiscoFlags() & ~kDiscoFlagCachingRouters);
    TraceCachingComplete();
    SetRootEvent(RE_PostCachingProcessing);
    if (GetSystemOptions().GetPreferences() & kPrefBackupOnGoingOnline) {
        BackupCopySaver saver;
        {
            // The copy is made under the lock and called without it. A saver that is replaced at
            // the same moment stays usable here, because the copy is independent of the stored
            // one.
            std::lock_guard<std::mutex> guard(g_backupSaverLock);
            saver = BackupSaver();
        }
        if (saver)
            saver(" - going online");
    }
}

void CSysXRoot::SetBackupCopySaver(BackupCopySaver saver)
{
    std::lock_guard<std::mutex> guard(g_backupSaverLock);
    BackupSaver() = std::move(saver);
}

void CSysXRoot::FinishedCachingProgress()
{
    // The value is taken before Reset clears it. The longest text, for the lowest 32-bit number,
    // has 24 characters and fits the buffer with room to spare. Afterwards the progress is started
    // anew with a limit of 0 and put to idle.
    CProgressInfo& progress = GetProgressInfo();
    const uint32_t cached = progress.GetValue();
    char text[64];
    std::snprintf(text, sizeof text, "%d nodes cached", static_cast<int>(cached));
    GetUserNotifications().Notify(8, text);
    DIAG_LOG(kCachingFeature, DL_WARNING, 0,
             "\x1b" "35mCSysXRoot::FinishedCachingProgress - Finished caching process - %d nodes cached",
             static_cast<int>(cached));
    progress.Reset();
    progress.StartWithLimit(1100, 0);
    progress.SetValue(0);
    progress.SetState(PS_Idle);
}

// ---- The router registry ------------------------------------------------------------------

bool CSysXRoot::AddDomain(CXDomain* router, CNodeVector* vector)
{
    if (router == nullptr || vector == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The result is carried out of the locked block so that the observers are called after this
    // function has released the lock; an observer that waits for another thread then does not hold
    // up the root.
    bool added = false;
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::AddDomain");
        router->SetSystemRoot(this);
        added = vector->Add(router);
    }
    if (added)
        NotifyObservers(ONT_AddNode, 0, router);
    return added;
}

// Virtual routers go into m_Routers, real ones become children of the root. Both kinds get this
// root as their system root.
bool CSysXRoot::AddRouter(CXDomain* router)
{
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (router->IsVirtualRouter())
        return AddDomain(router, m_Routers.get());
    if (!AddSubNode(router))
        return false;
    router->SetSystemRoot(this);
    // The masters of a cluster are asked from discovery, which hears nothing from routers in an
    // offline design. The router is therefore entered there by hand and the masters of its cluster
    // are worked out again; without this GetClusterRouters could not find it.
    if (!IsLive()) {
        GetDisco().AddOfflineRouterIPv4(router->GetIPv4());
        AddSubNodeRecalculateOfflineMasters(router->GetNetworkAddress());
    }
    return true;
}

// Takes a router out of a vector without deleting it. The entry under the router's ID must be this
// very object: if another router holds the same ID, nothing is removed and the answer is false.
// Observers hear of it only after a real removal.
bool CSysXRoot::RemoveDomain(CXDomain* router, CNodeVector* vector)
{
    if (router == nullptr || vector == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CXNode* removed = nullptr;
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::RemoveDomain");
        if (vector->GetById(router->GetID()) == router)
            removed = vector->Remove(router->GetID());
    }
    if (removed != nullptr)
        NotifyObservers(ONT_RemoveNode, 0, router);
    return removed != nullptr;
}

bool CSysXRoot::RemoveRouter(CXDomain* router)
{
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (router->IsVirtualRouter())
        return RemoveDomain(router, m_Routers.get());
    CCSLockGuard guard(GetLock(), "CSysXRoot::RemoveRouter");
    // The child under this ID has to be the router that was passed in, or a different router with
    // the same ID would be removed. The masters are recalculated afterwards, because the removed
    // router may have been one of them.
    if (GetChild(router->GetID()) != router || RemoveSubNodeUsingNodeID(router->GetID(), true) == nullptr)
        return false;
    RemoveSubNodeRecalculateMasters(router->GetIPv4());
    return true;
}

// Looks among the virtual routers first, then the children, then at the local domain. The first
// two are found by router id, the local domain by its complete address. A virtual router therefore
// hides a child with the same id.
CXDomain* CSysXRoot::GetDomain(IPv4 address) const
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::GetDomain");
    const uint32_t key = RouterIdOf(address);
    if (auto* router = dynamic_cast<CXDomain*>(m_Routers->GetById(key)))
        return router;
    if (GetChildList() != nullptr) {
        if (auto* router = dynamic_cast<CXDomain*>(GetChild(key)))
            return router;
    }
    if (m_pLocalDomain != nullptr && m_pLocalDomain->GetIPv4() == address)
        return m_pLocalDomain;
    return nullptr;
}

CXDomain* CSysXRoot::GetDomainByUniqueId(uint32_t serial, const CNodeVector* vector) const
{
    if (vector == nullptr)
        return nullptr;
    CCSLockGuard guard(GetLock(), "CSysXRoot::GetDomain");
    for (size_t i = 0; i < vector->GetEnd(); ++i) {
        CXNode* node = vector->GetAt(i);
        // An indexed vector keeps its empty places as null entries: no fault.
        if (node == nullptr)
            continue;
        const NodeData* data = node->GetNodeData();
        if (data == nullptr || data->GetFieldLength(2) < 8)
            continue;
        // The unique id in network byte order: high word 0, low word the serial.
        const uint8_t* bytes = data->GetFieldData(2);
        // The eight bytes are put together with the highest first: 00 00 00 00 00 01 E2 40 gives
        // 123456, which matches the serial 123456. A number with anything in its upper four bytes
        // matches no serial, even if the lower four agree.
        uint64_t unique = 0;
        for (unsigned k = 0; k < 8; ++k)
            unique = (unique << 8) | bytes[k];
        if ((unique >> 32) == 0 && static_cast<uint32_t>(unique) == serial)
            return dynamic_cast<CXDomain*>(node);
    }
    return nullptr;
}

// Searches the children before the virtual routers, so a real router wins if both have the serial.
// The inner search takes the same lock again, which keeps both searches on one state of the tree.
CXDomain* CSysXRoot::GetDomainBySerial(uint32_t serial) const
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::GetDomain");
    if (CXDomain* router = GetDomainByUniqueId(serial, GetChildList()))
        return router;
    return GetDomainByUniqueId(serial, m_Routers.get());
}

// For the virtual routers only the list is replaced, and the nodes are not deleted. The children
// are removed and deleted one at a time, with the locks released between two of them, so that
// other threads can get in during a long shutdown.
void CSysXRoot::DeleteDomains(CNodeVector* vector)
{
    if (vector == nullptr)
        return;
    if (vector == m_Routers.get()) {
        // The virtual routers belong to whoever made them, and may be gone already.
        m_Routers = std::make_unique<CSortedNodeVector>();
        return;
    }
    std::vector<CXNode*> children;
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::DeleteDomains");
        GetChildren(children);
    }
    for (CXNode* child : children) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::DeleteDomains");
        CCSLockGuard node(GetLock(), "CSysXRoot::DeleteDomains");
        // The node leaves the tree before its threads are stopped and it is deleted. A search in
        // the child list can therefore not return a router that is being destroyed.
        if (CXNode* removed = RemoveSubNodeUsingNodeID(child->GetID(), false)) {
            if (auto* queue = dynamic_cast<CXQueue*>(removed))
                queue->KillThreadAndEvents();
            delete removed;
        }
        GetProgressInfo().IncrementValue(1);
    }
}

// ---- Clusters ------------------------------------------------------------------------------

CXDomain* CSysXRoot::GetPrimaryMaster(IPv4 clusterKey) const
{
    // Discovery names the master by address and has a special value for none. The answer is also
    // null when discovery knows a master that is not a child of this root, so callers have to test
    // it.
    const IPv4 master = GetDisco().GetPrimaryMaster(clusterKey);
    if (master == CDisco::kNoPrimaryMaster)
        return nullptr;
    return dynamic_cast<CXDomain*>(GetChild(RouterIdOf(master)));
}

CXDomain* CSysXRoot::GetSecondaryMaster(IPv4 clusterKey) const
{
    const IPv4 master = GetDisco().GetSecondaryMaster(clusterKey);
    if (master == CDisco::kNoSecondaryMaster)
        return nullptr;
    return dynamic_cast<CXDomain*>(GetChild(RouterIdOf(master)));
}

// Collects the routers from the primary to the secondary master in child order. With the order R1,
// R2, R3, R4, primary R1 and secondary R3, the result is R1, R2, R3. Without a primary master it
// is empty; if the secondary master is not met on the way, the run goes on to the end of the list.
std::vector<CXDomain*> CSysXRoot::GetClusterRouters(IPv4 clusterKey) const
{
    std::vector<CXDomain*> cluster;
    CXDomain* primary = GetPrimaryMaster(clusterKey);
    if (primary == nullptr)
        return cluster;
    CXDomain* secondary = GetSecondaryMaster(clusterKey);
    const std::vector<CXDomain*> routers = GetRouters();
    auto it = std::find(routers.begin(), routers.end(), primary);
    for (; it != routers.end(); ++it) {
        cluster.push_back(*it);
        if (*it == secondary)
            break;
    }
    return cluster;
}

// With skipMissing the cluster counts as existing only if at least one of its routers is not
// missing; without it, any router is enough.
bool CSysXRoot::ClusterExists(IPv4 clusterId, bool skipMissing)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::ClusterExists");
    for (CXDomain* router : GetClusterRouters(clusterId)) {
        if (!skipMissing || !router->IsMissing())
            return true;
    }
    return false;
}

// Decided by the group record of the local domain, not by those of the routers. A missing
// container, record or service gives false, which DeliverGroupMessage takes as a reason to skip
// the cluster.
bool CSysXRoot::IsWorkgroupMember(uint32_t group, IPv4 clusterId) const
{
    CXNode* groups = LocalGroupsContainer();
    CXNode* record = groups != nullptr ? groups->GetChild(group) : nullptr;
    const auto query = GetRootGroupServices().hasClusterMember;
    return record != nullptr && query != nullptr && query(record, clusterId.Get());
}

// Takes the members from the first other router of the cluster that has a record for the group,
// and stops there. The records of one cluster are thus treated as copies of each other. The router
// at the given address is left out because its own record is the one being filled.
void CSysXRoot::CopyRouterMembersFromClusterSibling(IPv4 address, uint32_t group, CXNode* target)
{
    const IPv4 mask = m_pLocalDomain != nullptr ? m_pLocalDomain->GetClusterMask() : IPv4();
    const IPv4 cluster(address.Get() & mask.Get());
    const auto apply = GetRootGroupServices().applyRouterMembersTo;
    for (CXDomain* sibling : GetClusterRouters(cluster)) {
        if (sibling->GetIPv4() == address)
            continue;
        CXParent* groups = sibling->GetGroupsContainer();
        CXNode* record = groups != nullptr ? groups->GetChild(group) : nullptr;
        if (record == nullptr)
            continue;
        if (apply != nullptr)
            apply(record, target);
        return;
    }
}

// Takes the router out of the group records of the other routers in its cluster; its own record is
// not touched. If the last member goes, the cluster is retired as well: a record with members {5}
// is empty after router 5 leaves, while {5, 6} keeps the cluster.
void CSysXRoot::RemoveRouterFromClusterGroups(CXDomain* router, uint32_t group, bool removeEmpty)
{
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootGroupServices& services = GetRootGroupServices();
    const IPv4 cluster = router->GetNetworkAddress();
    for (CXDomain* sibling : GetClusterRouters(cluster)) {
        CXParent* groups = sibling->GetGroupsContainer();
        if (sibling == router || groups == nullptr)
            continue;
        CXNode* record = groups->GetChild(group);
        if (record == nullptr)
            continue;
        if (services.retireRouterMember != nullptr)
            services.retireRouterMember(record, router->GetRouterMemberId(), true);
        // Without the service a record counts as empty, in line with the rule that a null entry
        // answers as an empty record.
        const bool empty = services.hasRouterMembers == nullptr || !services.hasRouterMembers(record);
        if (!empty)
            continue;
        if (services.retireClusterMember != nullptr)
            services.retireClusterMember(record, cluster.Get(), true);
        if (removeEmpty) {
            // The record is marked as unused in both cases, but it is deleted only in an offline
            // design. In a live system it stays in the tree with the mark.
            record->SetUnused(1);
            if (!IsLive())
                groups->DeleteChildUsingIndex(group, 0);
        }
    }
}

// Enters the router in the group records of the other routers in its cluster and makes a record
// where there is none, provided a group creator is installed. The name is copied only when the
// member was really added, so a record that already listed the router keeps its name.
void CSysXRoot::AddRouterToClusterGroups(CXDomain* router, CXNode* group, uint32_t /*flag*/)
{
    if (router == nullptr || group == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootGroupServices& services = GetRootGroupServices();
    const uint32_t number = group->GetID();
    const std::string name = group->GetName();
    for (CXDomain* sibling : GetClusterRouters(router->GetNetworkAddress())) {
        CXParent* groups = sibling->GetGroupsContainer();
        if (sibling == router || groups == nullptr)
            continue;
        CXNode* record = groups->GetChild(number);
        if (record == nullptr && GetGroupCreator() != nullptr)
            record = GetGroupCreator()(groups, number, true);
        if (record == nullptr)
            continue;
        const bool added =
            services.addRouterMember != nullptr && services.addRouterMember(record, router->GetRouterMemberId(), true);
        if (added && !name.empty())
            record->SetName(name, true);
    }
}

// Runs the change on the group's record in each router that has one. Routers without the record
// are passed over and get none, so adding a cluster this way does not create the group anywhere.
void CSysXRoot::ForGroupInAllRouters(uint32_t group, const std::function<void(CXNode* record)>& change)
{
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXParent* groups = router->GetGroupsContainer();
        if (CXNode* record = groups != nullptr ? groups->GetChild(group) : nullptr)
            change(record);
    }
}

void CSysXRoot::RetireClusterFromGroupInAllRouters(uint32_t group, IPv4 clusterId, uint32_t flag)
{
    const auto retire = GetRootGroupServices().retireClusterMember;
    if (retire != nullptr)
        ForGroupInAllRouters(group, [&](CXNode* record) { retire(record, clusterId.Get(), flag != 0); });
}

void CSysXRoot::AddClusterToGroupInAllRouters(uint32_t group, IPv4 clusterId, uint32_t flag)
{
    const auto add = GetRootGroupServices().addClusterMember;
    if (add != nullptr)
        ForGroupInAllRouters(group, [&](CXNode* record) { add(record, clusterId.Get(), flag != 0); });
}

// Builds a new local domain for a design. The old one is released first, so if the factory fails
// or makes something that is no domain, the root is left without a local domain and the caller
// gets null.
CXDomain* CSysXRoot::RecreateDesignRoot(IPv4 address, uint32_t kind)
{
    SetLocalDomain(nullptr, true);
    CXNode* made = GetNodeFactory().CreateNode(CProductId(kind, 0), RouterIdOf(address), false);
    auto* domain = dynamic_cast<CXDomain*>(made);
    if (domain == nullptr) {
        ReportAssert(kModule, __LINE__);
        // The made node is not a domain, so nothing else would take ownership of it. Deleting it
        // is harmless when the factory gave null.
        delete made;
        return nullptr;
    }
    SetLocalDomain(domain, true);
    // The routing finds the local domain by the address its record holds.
    domain->SetIPv4(address);
    domain->SetParent(this);
    // The domain is not added as a child, so it takes the root's subject lock
    // here, before its containers are made: they borrow it in turn, and their
    // observers (the conditions tree among them) can attach to their nodes.
    if (CSubject* subject = domain->GetSubject(); subject != nullptr && !subject->OwnsLock())
        subject->SetLock(GetSubject()->GetLock());
    // Set before the children are created, so that the containers find the domain already marked
    // as a design.
    domain->SetFlag(Design, true);
    domain->CreateChildren();
    domain->SetDiscoFlags(domain->GetDiscoFlags() | 0x2);
    return domain;
}

CXNode* CSysXRoot::GetFirstReachableRouter()
{
    for (CXDomain* router : GetRouters()) {
        if (!router->IsMissing() && router->GetIntegrity() > 3)
            return router;
    }
    return nullptr;
}

// ---- Tree-wide operations -------------------------------------------------------------------

bool CSysXRoot::WaitForQueueRoom()
{
    // The queue's consumer takes these locks to handle a message: a caller
    // that holds one would wait for ever, so it goes on and the queue paces
    // the messages itself.
    const CCSLock* rootLock = GetLock();
    if (GetGlobalLock().IsHeldByCurrentThread() || (rootLock != nullptr && rootLock->IsHeldByCurrentThread()))
        return false;
    // Waits until no more than a quarter of the queue is in use: with a queue size of 1000 a
    // caller goes on at 250 waiting messages. Outside live operation there is no wait.
    while (IsLive() && GetQueuedCount() > GetQueueSize() / 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

// Sends the changes of each modified router. The locks are taken anew for each router, and the
// child list is read again each time, as it may change in between. The wait for queue room comes
// before the locks, because WaitForQueueRoom gives up at once when the calling thread holds one of
// them.
void CSysXRoot::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    const uint32_t previous = GetChangedChildren();
    if (previous == 0)
        return;
    const uint32_t count = GetChildCount();
    uint32_t changed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        WaitForQueueRoom();
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::UpdateHardware");
        CCSLockGuard node(GetLock(), "CSysXRoot::UpdateHardware");
        std::vector<CXNode*> children;
        GetChildren(children);
        // The count was taken before the loop. If routers have been removed since then, the index
        // can run past the shorter list.
        if (i >= children.size())
            break;
        auto* router = dynamic_cast<CXDomain*>(children[i]);
        if (router != nullptr && router->IsModified()) {
            ++changed;
            router->UpdateHardware(updateTimeStamp, updateVersions);
        }
    }
    if (changed != previous)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0,
                 "CSysXRoot::UpdateHardware - %s actual changed children found %u - Previous_ChangedChildren %u ",
                 GetName().c_str(), changed, previous);
    m_ChangedChildren = 1;
    EndChildChange();
}

// Updates the local domain first and then the routers. The inner block releases the locks before
// UpdateHardware is called; if they were still held, its wait for queue room would have no effect.
// A progress that is already busy is not restarted.
void CSysXRoot::UpdateHardwareEx(bool updateTimeStamp, bool updateVersions)
{
    CProgressInfo& progress = GetProgressInfo();
    if (IsLive() && !progress.IsBusy()) {
        progress.Reset();
        progress.Start(484);
    }
    {
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::UpdateHardwareEx");
        CCSLockGuard node(GetLock(), "CSysXRoot::UpdateHardwareEx");
        if (m_pLocalDomain != nullptr)
            m_pLocalDomain->UpdateHardware(updateTimeStamp, updateVersions);
    }
    UpdateHardware(updateTimeStamp, updateVersions);
    // A limit of 0 means that no step was added to the progress, so it is finished here. With a
    // limit above 0 it stays open.
    if (progress.GetLimit() == 0)
        progress.SetState(PS_Finish);
}

void CSysXRoot::Save(IRecordWriter* fileManager)
{
    ClearNodeStatus(8 | 128, 1);
    // Writes the root as a single node. The local domain is not a child, so it is saved by its own
    // call, ahead of the loop over the children.
    CXNode::Save(fileManager);
    if (m_pLocalDomain != nullptr)
        m_pLocalDomain->Save(fileManager);
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::Save");
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children)
            child->Save(fileManager);
    }
    ClearBuildingFlag();
}

// Creates the built-in schedules and entries in an offline local domain; a live one is left alone.
// The Building flag is noted first, and only a flag that was not set on entry is cleared at the
// end, so a load that is still in progress keeps it.
void CSysXRoot::CreateDefaultLogic()
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::CreateDefaultLogic");
    if (m_pLocalDomain == nullptr || m_pLocalDomain->IsLive())
        return;
    const bool building = HasFlag(Building);
    const RootLogicServices& logic = GetRootLogicServices();
    CXParent* scheduler = m_pLocalDomain->GetSchedulerContainer();
    CXParent* routings = m_pLocalDomain->GetRoutingsContainer();
    if (logic.createDefaultSchedules != nullptr && scheduler != nullptr)
        logic.createDefaultSchedules(scheduler);
    if (logic.createDefaultEntries != nullptr && routings != nullptr)
        logic.createDefaultEntries(routings);
    if (!building)
        ClearBuildingFlag();
}

CXNode* CSysXRoot::InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description)
{
    // Held over both steps, so that another thread using the global lock does not meet a new
    // router whose product lines are still to be made.
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::InsertNodeAtAddress");
    CXNode* node = CXQueue::InsertNodeAtAddress(address, productId, description);
    auto* router = dynamic_cast<CXDomain*>(node);
    if (router != nullptr && !HasFlag(DesignOnly) && !router->HasFlag(Discovered) &&
        !GetApplicationState().HasOptionBits(kOptionLoadingDesign))
        router->CreateProductLines();
    return node;
}

// Completes a loaded design file in a fixed order: built-in logic, the local domain, the groups
// used by last-scene terms, associations, sequences, and then the check of the groups. Building is
// cleared last, so all these steps still count as part of the load.
void CSysXRoot::LoadFinished()
{
    // A file that lacks a built-in entry gets it here, with the file's own
    // entries, before anything counts or links them.
    CreateDefaultLogic();
    if (m_pLocalDomain != nullptr) {
        m_pLocalDomain->LoadFinished();
        // The groups that the last-scene terms refer to exist before the associations are built.
        CXParent* groups = m_pLocalDomain->GetGroupsContainer();
        const auto addGroups = GetRootGroupServices().addGroupsUsedByLastSceneTerms;
        if (groups != nullptr && addGroups != nullptr)
            addGroups(groups, m_pLocalDomain->GetConditionsContainer());
    }
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "\x1b" "31mBuilding Group Associations...");
    BuildGroupAssociations();
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "\x1b" "31mBuild data sets for cleaning...");
    RecalculateSequences();
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "\x1b" "31mFile load finished!");
    SystemStats stats;
    GetSystemStats(stats);
    GetUserNotifications().PushLoadSummary(stats);
    ValidateAndRepairGroups(false);
    // The tolerance the local node's discovery record announces.
    CUserProfile& profile = GetUserProfile();
    // Without the VPN setting the tolerance is 5, whatever is stored under "Discovery Tolerance".
    // With it the stored value counts, or 15 when none is stored.
    const uint32_t tolerance =
        profile.GetUInt("Connected Over VPN", 0) != 0 ? profile.GetUInt("Discovery Tolerance", 15) : 5;
    SetLocalNodeTolerance(tolerance);
    ClearBuildingFlag();
}

// The change goes through ChangeDiscoMsg and not through a direct write, because discovery works
// on the same record on its own thread.
void CSysXRoot::SetLocalNodeTolerance(uint32_t tolerance)
{
    GetLocalNode().ChangeDiscoMsg([tolerance](CDiscoMsg& record) { return record.SetMasterLifetime(tolerance); },
                                  false);
}

// Builds the associations of the local domain and then of each router. The locks are taken per
// router, with a short sleep before each, so that other threads can work in between if the caller
// holds neither lock. The list is read again each time, and a list that has become shorter ends
// the loop.
void CSysXRoot::BuildGroupAssociations()
{
    if (m_pLocalDomain != nullptr) {
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::BuildGroupAssociations");
        CCSLockGuard node(GetLock(), "CSysXRoot::BuildGroupAssociations");
        m_pLocalDomain->BuildGroupAssociations();
    } else {
        ReportAssert(kModule, __LINE__);
    }
    const uint32_t count = GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::BuildGroupAssociations");
        CCSLockGuard node(GetLock(), "CSysXRoot::BuildGroupAssociations");
        std::vector<CXNode*> children;
        GetChildren(children);
        if (i >= children.size()) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        children[i]->BuildGroupAssociations();
    }
}

CXNode* CSysXRoot::GetFirstNodeFromGroup(uint32_t group, uint32_t subFamily)
{
    CXNode* groups = LocalGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CXNode* record = groups->GetChild(group);
    if (record == nullptr)
        return nullptr;
    // The group's members are the nodes associated with its record.
    CCSLockGuard guard(record->GetLock(), "CSysXRoot::GetFirstNodeFromGroup");
    for (CXNode* member : record->GetAssociatedNodes()) {
        // The pointer is checked with IsNodeAlive before it is used, so an entry whose node has
        // been deleted is skipped without being read. kNoSubFamily accepts a member of any
        // sub-family.
        if (member != nullptr && IsNodeAlive(member) != nullptr &&
            (subFamily == kNoSubFamily || member->GetSubFamily() == subFamily))
            return member;
    }
    return nullptr;
}

bool CSysXRoot::RemoveGroup(uint32_t group)
{
    // Both calls are stored before they are combined. Written as one expression with ||, a success
    // in the root would keep the local domain from removing the group.
    const bool own = CXParent::RemoveGroup(group);
    const bool local = m_pLocalDomain != nullptr && m_pLocalDomain->RemoveGroup(group);
    return own || local;
}

// Counts below the local domain, if it is wanted, and below each child router. The virtual routers
// in m_Routers do not count.
uint32_t CSysXRoot::GetDescendantCount(bool withoutLocal) const
{
    uint32_t count = 0;
    if (!withoutLocal && m_pLocalDomain != nullptr)
        count += m_pLocalDomain->GetDescendantCount(false);
    for (CXDomain* router : GetRouters())
        count += router->GetDescendantCount(false);
    return count;
}

void CSysXRoot::DeleteChildren(uint32_t reason)
{
    ReportAssert(kModule, __LINE__);
    // Works on a copy and from the back, because each deletion changes the child list that the
    // copy was taken from.
    std::vector<CXNode*> children;
    GetChildren(children);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DeleteChildUsingIndex((*it)->GetID(), reason);
}

// Refuses to delete the local domain should it be found under this ID in the child list. It is
// given up through SetLocalDomain or DestructorHelper, which also look after m_pLocalDomain and
// the ownership.
bool CSysXRoot::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    if (m_pLocalDomain != nullptr && GetChild(address) == m_pLocalDomain) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return CXParent::DeleteChildUsingIndex(address, reason);
}

std::string CSysXRoot::GetTypeName() const
{
    return GetLang().GetText(2006);
}

bool CSysXRoot::GetToolTipText(bool brief, std::string& out) const
{
    if (brief)
        return false;
    out = GetLang().GetText(2006) + " " + GetName();
    return true;
}

std::string CSysXRoot::GetFullName() const
{
    // An unnamed root (a new design) is called by its type, as every unnamed node is.
    return GetName(0);
}

std::string CSysXRoot::GetAddressPrefix() const
{
    return GetWorkgroup().HasFlag(DesignOnly) ? "T" : "D";
}

bool CSysXRoot::MatchesSearchText(const std::string& text) const
{
    // The search text has to contain one of the words, not the other way round, and case matters:
    // "IP port" matches, while "ip" and "I" do not.
    return !text.empty() && (text.find("IP") != std::string::npos || text.find("BrenikNet") != std::string::npos);
}

// ---- Root properties ------------------------------------------------------------------------------

namespace {
constexpr uint32_t kLevel2 = 0x2000000;
constexpr uint32_t kLevel3 = 0x4000000;
constexpr uint32_t kLevel4 = 0x8000000;
// "Preferences" bits: probe routers whose discovery arrives while linked; use this computer's time zone.
constexpr unsigned kPrefProbeBit = 21;
constexpr unsigned kPrefComputerZoneBit = 2;
// "More Preferences" bits of the root's properties.
constexpr unsigned kMorePrefBit10 = 10;
constexpr unsigned kMorePrefShortEmergencyTimings = 11;
constexpr unsigned kMorePrefRouterThreads = 12;
// The local record's DiscoFlags bits of the discovery switches, and the common router settings.
constexpr unsigned kDiscoBroadcastDisabled = DiscoFlags::kBroadcastDiscosDisabled;
constexpr unsigned kDiscoMulticastDisabled = DiscoFlags::kMulticastDiscosDisabled;
constexpr uint32_t kAdapterChanged = 0x80000;
constexpr uint32_t kMaxTimeoutBelowTop = 10000;
constexpr size_t kWorkgroupKeyLength = 99;

std::mutex g_TransportServicesLock;
CSysXRoot::TransportPropertyServices g_TransportServices;


bool BitOf(uint32_t word, unsigned bit)
{
    return (word & (1u << bit)) != 0;
}

// Changes one bit and keeps the rest: 5 with bit 1 switched on becomes 7, and 5 with bit 0
// switched off becomes 4.
uint32_t WithBit(uint32_t word, unsigned bit, bool on)
{
    return on ? word | (1u << bit) : word & ~(1u << bit);
}

// Each change of a preference word is saved at once.
void SetPreferencesBit(unsigned bit, bool on)
{
    // The new word starts from the current one, so the other preferences survive. It is written
    // both to the running options and to the profile; with only one of them the setting would be
    // lost at the next start or would not take effect now.
    SystemOptions& options = GetSystemOptions();
    const uint32_t word = WithBit(options.GetPreferences(), bit, on);
    options.SetPreferences(word);
    GetUserProfile().SetUInt("Preferences", word, false);
}

void SetMorePreferencesBit(unsigned bit, bool on)
{
    SystemOptions& options = GetSystemOptions();
    const uint32_t word = WithBit(options.GetMorePreferences(), bit, on);
    options.SetMorePreferences(word);
    GetUserProfile().SetUInt("More Preferences", word, false);
}

// Returns a copy made under the lock, so the callbacks can be called without it and remain valid
// if other services are installed meanwhile.
CSysXRoot::TransportPropertyServices TransportServices()
{
    std::lock_guard<std::mutex> guard(g_TransportServicesLock);
    return g_TransportServices;
}

// The width a read copies an offered property at; false, with the answer,
// when the caller only asks whether it is supported or the widths differ.
bool GetPropertyWidth(uint32_t id, const void* value, const PropertyDescriptor* descriptor, uint32_t& width,
                      uint32_t& answer)
{
    if (value == nullptr) {
        answer = kPropSupported;
        return false;
    }
    width = MatchedPropertyWidth(id, descriptor);
    if (width == 0) {
        ReportAssert(kModule, __LINE__);
        answer = kPropSizeMismatch;
        return false;
    }
    return true;
}

// The same for a write, which needs a value.
bool SetPropertyWidth(uint32_t id, const void* value, const PropertyDescriptor* descriptor, uint32_t& width,
                      uint32_t& answer)
{
    // For a write, a missing value is a question about support only if the descriptor is missing
    // too. A null value with a descriptor is reported below as a size mismatch.
    if (value == nullptr && descriptor == nullptr) {
        answer = kPropSupported;
        return false;
    }
    width = MatchedPropertyWidth(id, descriptor);
    if (value == nullptr || width == 0) {
        ReportAssert(kModule, __LINE__);
        answer = kPropSizeMismatch;
        return false;
    }
    return true;
}
} // namespace

void CSysXRoot::SetTransportPropertyServices(TransportPropertyServices services)
{
    std::lock_guard<std::mutex> guard(g_TransportServicesLock);
    g_TransportServices = std::move(services);
}

uint32_t CSysXRoot::GetWorkgroupProfileEntry() const
{
    // The prefix takes 11 of the 99 characters, so up to 88 characters of the workgroup name go
    // into the key. The answer stays 0 if the profile does not fill in a count.
    std::string entry = "BRENWRKGRP_" + GetWorkgroup().GetName();
    if (entry.size() > kWorkgroupKeyLength)
        entry.resize(kWorkgroupKeyLength);
    uint32_t count = 0;
    GetUserProfile().GetRouterCount(entry, count);
    return count;
}

// The time-zone offset (seconds west of UTC) and daylight flag the schedules
// follow: a reachable router's in a live system that follows the routers, else this computer's.
static void ScheduleZone(CSysXRoot& root, int32_t& offset, bool& daylight, const char* hint)
{
    CCSLockGuard guard(root.GetLock(), hint);
    const CXDomain* router = root.IsLive() ? dynamic_cast<CXDomain*>(root.GetFirstReachableRouter()) : nullptr;
    // The computer's own zone is used when the root is not live, when no router can be reached, or
    // when the preference asks for it. The daylight flag is refreshed before it is read, so it
    // fits the present time.
    if (router == nullptr || BitOf(GetSystemOptions().GetPreferences(), kPrefComputerZoneBit)) {
        offset = GetSystemZoneBiasSeconds();
        UpdateDaylightSavingFlag();
        daylight = TimeState::DaylightSavingActive.load();
        return;
    }
    const CDiscoMsg record = router->CopyDiscoMsg();
    offset = record.GetTimeZoneOffset();
    daylight = record.GetDiscoFlags().TestBit(DiscoFlags::kDaylightSaving);
}

// The base class answers first, and its answer stands for each property that is not offered here.
// Whether one is offered depends on user mode, start-up mode and live state: property 32 needs
// kLevel4, so a user at kLevel3 gets the base answer. The second switch reads the value and needs
// a case for each id offered in the first.
uint32_t CSysXRoot::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    const uint32_t base = CXQueue::GetProperty(id, value, descriptor, first);
    CApplicationState& state = GetApplicationState();
    const uint32_t mode = state.GetUserMode();
    const bool top = mode >= kUserModeTop;
    bool offered = false;
    switch (id) {
    case 31: case 34: case 37: case 38: case 39: offered = true; break;
    case 32: case 33: offered = mode >= kLevel4; break;
    case 35: case 36: offered = state.GetStartUpMode() != 1; break;
    case 43: offered = state.GetStartUpMode() == 0 && top; break;
    case 44: offered = top && !IsLive(); break;
    case 45: offered = top; break;
    case 114: case 122: case 123: offered = mode >= kLevel3; break;
    default: break;
    }
    if (!offered)
        return base;
    uint32_t width = 0;
    uint32_t answer = 0;
    if (!GetPropertyWidth(id, value, descriptor, width, answer))
        return answer;
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, width, first); };
    const uint32_t preferences = GetSystemOptions().GetPreferences();
    const uint32_t more = GetSystemOptions().GetMorePreferences();
    switch (id) {
    case 31:
        return flag(BitOf(preferences, kPrefProbeBit));
    case 32:
        return number(GetUserProfile().GetDiscoveryTolerance());
    case 33:
        return number(GetUserProfile().GetUInt("Caching Latch", kDefaultCachingLatch));
    case 34: case 43: case 114: {
        return AccumulateWord(value, 1, first);
    }
    case 35: case 36: {
        const IScheduleLocation* location =
            m_pLocalDomain != nullptr ? IScheduleLocation::Of(m_pLocalDomain->GetSchedulerContainer()) : nullptr;
        if (location == nullptr) {
            ReportAssert(kModule, __LINE__);
            return base;
        }
        return number(static_cast<uint32_t>(id == 35 ? location->GetLatitude() : location->GetLongitude()));
    }
    case 37: case 38: {
        int32_t offset = 0;
        bool daylight = false;
        ScheduleZone(*this, offset, daylight, id == 37 ? "CSysXRoot::GetProperty:1" : "CSysXRoot::GetProperty:2");
        if (id == 38)
            return flag(daylight) | kPropReadOnly;
        std::vector<char> text(width, 0);
        // The stored offset counts seconds west of UTC, so the sign is turned for display: one
        // hour east is stored as -3600 and formatted as 3600.
        const std::string zone = FormatGmtOffset(-offset);
        // At most width - 1 characters are copied into a buffer filled with zeros, so the text
        // ends with a zero: with a width of 8, seven characters fit. The width is at least 1 here,
        // because GetPropertyWidth turned a width of 0 away.
        std::memcpy(text.data(), zone.data(), std::min<size_t>(zone.size(), width - 1));
        return CompareAndCopy(value, text.data(), width, first) | kPropReadOnly;
    }
    case 39:
        return flag(BitOf(preferences, kPrefComputerZoneBit));
    case 44:
        return flag(BitOf(more, kMorePrefShortEmergencyTimings));
    case 45:
        return flag(BitOf(more, kMorePrefRouterThreads));
    case 122: case 123:
        return number(0);
    default:
        return base;
    }
}

// A nonzero answer from the base class is final. After that only the ids listed here go on, and a
// 0 from the base is passed through for the rest. Values are saved to the profile and applied to
// the running system in the same call.
uint32_t CSysXRoot::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t base = CXQueue::SetProperty(id, value, descriptor);
    if (base != 0)
        return base;
    switch (id) {
    case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 43: case 44: case 45:
    case 114: case 122: case 123:
        break;
    default:
        return base;
    }
    uint32_t width = 0;
    uint32_t answer = 0;
    if (!SetPropertyWidth(id, value, descriptor, width, answer))
        return answer;
    const uint32_t mode = GetApplicationState().GetUserMode();
    // A value narrower than four bytes gives the number 0, while the flag is read at any width.
    // Property 32 written with one byte therefore ends in the refusal of 0 below.
    const uint32_t word = width >= 4 ? PropertyWordAt(value) : 0;
    const bool on = PropertyFlagAt(value, width);
    switch (id) {
    case 31:
        SetPreferencesBit(kPrefProbeBit, on);
        return 1;
    case 32:
        if (word == 0)
            return kPropRefused;
        // Saved as given; the reader clamps. The local node takes it at once.
        GetUserProfile().SetUInt("Discovery Tolerance", word, false);
        SetLocalNodeTolerance(word);
        return 1;
    case 33:
        GetUserProfile().SetUInt("Caching Latch", word, false);
        SetCachingLatch(word);
        return 1;
    case 34: case 43:
        ReportAssert(kModule, __LINE__);
        return 0;
    case 35: case 36: {
        IScheduleLocation* location =
            m_pLocalDomain != nullptr ? IScheduleLocation::Of(m_pLocalDomain->GetSchedulerContainer()) : nullptr;
        if (location == nullptr) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        // The word is taken as a signed number, so 0xFFFFFFFF means -1, one second of arc south or
        // west. Only one coordinate is being written, and the other is read back from the
        // container so that it stays as it is.
        const int32_t coordinate = static_cast<int32_t>(word);
        location->SetLocationAndTime(MyTimeNow(false, true), id == 36 ? coordinate : location->GetLongitude(),
                                     id == 35 ? coordinate : location->GetLatitude(), true);
        return 1;
    }
    case 39:
        SetPreferencesBit(kPrefComputerZoneBit, on);
        // The routers' zone takes precedence only in a live system whose user has not chosen this
        // computer's zone.
        TimeState::RouterZoneOverride.store(!on && IsLive());
        return 1;
    case 44:
        SetMorePreferencesBit(kMorePrefShortEmergencyTimings, on);
        return 0;
    case 45:
        SetMorePreferencesBit(kMorePrefRouterThreads, on);
        return 0;
    case 122: case 123:
        if (mode >= kLevel3) {
            // Below kLevel3 the write has no effect. The answer is 0 either way, so the caller
            // cannot tell from it whether the level was set.
            if (id == 122)
                SetTemporaryAbsoluteMinLevel(word);
            else
                SetTemporaryAbsoluteMaxLevel(word);
        }
        return 0;
    default:
        return 0;
    }
}

// Reads the properties that belong to the connection. designResult is what the caller already has;
// it comes back unchanged when there is no local domain or the property is not offered for this
// mode and live state.
uint32_t CSysXRoot::GetTransportProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first,
                                         uint32_t designResult)
{
    CXDomain* local = m_pLocalDomain;
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return designResult;
    }
    const uint32_t mode = GetApplicationState().GetUserMode();
    const bool live = IsLive();
    const bool top = mode >= kUserModeTop;
    bool offered = false;
    switch (id) {
    case 18: case 19: case 40: case 41: case 42: offered = true; break;
    case 20: offered = mode >= kLevel2 && live; break;
    case 21: case 23: offered = mode >= kLevel3; break;
    case 22: case 24: case 25: case 26: offered = mode >= kLevel3 && live; break;
    case 27: case 28: offered = top; break;
    case 29: case 30: offered = top && live; break;
    default: break;
    }
    if (!offered)
        return designResult;
    uint32_t width = 0;
    uint32_t answer = 0;
    if (!GetPropertyWidth(id, value, descriptor, width, answer))
        return answer;
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, width, first); };
    // Every router has the setting; false without routers.
    auto allRouters = [this](unsigned bit, const char* hint) {
        CCSLockGuard guard(GetLock(), hint);
        const std::vector<CXDomain*> routers = GetRouters();
        // The test for an empty list is needed because all_of answers true for an empty range,
        // which would report the setting as on with no routers at all.
        return !routers.empty() && std::all_of(routers.begin(), routers.end(), [bit](const CXDomain* router) {
                   return (router->GetDiscoFlags() & (1u << bit)) != 0;
               });
    };
    // Discovery changes the local record on its own thread.
    const CDiscoMsg record = local->CopyDiscoMsg();
    switch (id) {
    case 18: case 25: case 40: {
        return AccumulateWord(value, 1, first);
    }
    case 19: {
        const uint32_t result = number(record.GetIPv4Address().Get());
        // In a live system whose caching is complete the address is reported as read-only. Before
        // that, and in an offline design, it can be edited.
        return live && GetApplicationState().HasOptionBits(kOptionCachingComplete) ? result | kPropReadOnly : result;
    }
    case 20:
        // The record stores the opposite of what the property shows: with the disabled bit set the
        // answer is 0, otherwise 1. The write turns the flag round in the same way.
        return number(record.GetDiscoFlags().TestBit(kDiscoBroadcastDisabled) ? 0 : 1);
    case 21:
        return number(record.GetBroadcastAddress().Get());
    case 22:
        return number(record.GetDiscoFlags().TestBit(kDiscoMulticastDisabled) ? 0 : 1);
    case 23:
        return number(record.GetMulticastAddress().Get());
    case 24:
        return number(BitOf(GetSystemOptions().GetMorePreferences(), kMorePrefBit10) ? 1 : 0);
    case 26:
        return number(record.GetMarkerByte());
    case 27:
        return number(record.GetTxWindow());
    case 28:
        return number(GetBrowseRequestLimit());
    case 29:
        return number(record.Bytes()[221]);
    case 30:
        return number(record.Bytes()[220]);
    case 41:
        return flag(allRouters(3, "CSysXRoot::GetProperty:3"));
    case 42:
        return flag(allRouters(12, "CSysXRoot::GetProperty:5"));
    default:
        return designResult;
    }
}

// Writes the properties that belong to the connection. An unknown id or a nonzero designResult is
// handed back untouched, so a property that was already dealt with is not written twice.
uint32_t CSysXRoot::SetTransportProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor,
                                         uint32_t designResult)
{
    switch (id) {
    case 18: case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29:
    case 30: case 40: case 41: case 42:
        break;
    default:
        return designResult;
    }
    if (designResult != 0)
        return designResult;
    uint32_t width = 0;
    uint32_t answer = 0;
    if (!SetPropertyWidth(id, value, descriptor, width, answer))
        return answer;
    CXDomain* local = m_pLocalDomain;
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return designResult;
    }
    const uint32_t word = width >= 4 ? PropertyWordAt(value) : 0;
    const bool on = PropertyFlagAt(value, width);
    // Wraps a change to the record so that it runs inside ChangeDiscoMsg, and reports the record
    // as changed each time. Saving is a separate step, because some properties, such as 27, change
    // only the running record.
    auto edit = [local](auto&& change) {
        local->ChangeDiscoMsg(
            [&change](CDiscoMsg& record) {
                change(record);
                return true;
            },
            false);
    };
    auto save = [local]() { WorkgroupRecord::Save(local->CopyDiscoMsg()); };
    switch (id) {
    case 19: {
        AdapterInterface found;
        const TransportPropertyServices services = TransportServices();
        const bool known = services.lookupInterface && services.lookupInterface(IPv4(word), found);
        // A failed lookup may have filled part of the result, so it is reset to an empty
        // interface. The empty values are then stored like any others.
        if (!known)
            found = AdapterInterface{};
        edit([&found](CDiscoMsg& record) {
            record.SetIPv4Address(found.address);
            record.SetSubnetMask(found.netmask);
            record.SetGateway(found.gateway);
        });
        // The record is saved only in a live system, whereas the adapter's MAC text and address
        // are written to the profile in both cases.
        if (IsLive())
            save();
        GetUserProfile().SetString("Ethernet Adapter MAC Address", found.macText);
        GetUserProfile().SetUInt("Ethernet Adapter IP Address", found.address.Get(), false);
        NotifyObservers(kAdapterChanged, 0);
        return 1;
    }
    case 20:
        edit([on](CDiscoMsg& record) { record.GetDiscoFlags().SetBitFrom(kDiscoBroadcastDisabled, !on); });
        save();
        return 1;
    case 21:
        edit([word](CDiscoMsg& record) { record.SetBroadcastAddress(IPv4(word)); });
        save();
        return 1;
    case 22:
        edit([on](CDiscoMsg& record) { record.GetDiscoFlags().SetBitFrom(kDiscoMulticastDisabled, !on); });
        save();
        return 1;
    case 23: {
        // Tested before anything is changed: a refused address leaves the record, the saved copy
        // and the multicast connection as they were.
        if (!IPv4(word).IsAdminScopedMulticast())
            return kPropRefused;
        edit([word](CDiscoMsg& record) { record.SetMulticastAddress(IPv4(word)); });
        save();
        if (const TransportPropertyServices services = TransportServices(); services.createMulticast)
            services.createMulticast(local->GetIPv4(), IPv4(word));
        return 1;
    }
    case 24:
        SetMorePreferencesBit(kMorePrefBit10, on);
        return 1;
    case 26:
        // Only the low 8 bits are kept, so 300 is stored as 44. The window below keeps the low 16
        // bits in the same way.
        edit([word](CDiscoMsg& record) { record.SetMarkerByte(static_cast<uint8_t>(word)); });
        save();
        return 1;
    case 27:
        edit([word](CDiscoMsg& record) { record.SetTxWindow(static_cast<uint16_t>(word)); });
        return 1;
    case 28: {
        const uint32_t mode = GetApplicationState().GetUserMode();
        // At the top mode any limit is accepted. From kLevel3 up to there it may be at most 10000,
        // so 10000 is set and 10001 is ignored with the answer 0. Below kLevel3 nothing is set.
        if (mode < kUserModeTop && (mode < kLevel3 || word > kMaxTimeoutBelowTop))
            return 0;
        SetBrowseRequestLimit(word);
        return 1;
    }
    case 29:
        edit([word](CDiscoMsg& record) { record.Bytes()[221] = static_cast<uint8_t>(word); });
        return 1;
    case 30:
        edit([word](CDiscoMsg& record) { record.Bytes()[220] = static_cast<uint8_t>(word); });
        return 1;
    case 41: case 42: {
        // Held for the whole loop, so the set of routers cannot change halfway and leave some
        // without the new setting. That matters because the read reports it as on only when each
        // router has it.
        CCSLockGuard guard(GetLock(), "CSysXRoot::SetProperty:1");
        for (CXDomain* router : GetRouters()) {
            if (id == 41)
                router->SetCommonSetting3(on, true);
            else
                router->SetCommonSetting12(on, true);
        }
        return 0;
    }
    default:
        return 0;
    }
}
