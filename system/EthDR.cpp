#include "system/EthDR.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "foundation/UserDialogs.h"
#include "foundation/Win32File.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "settings/ProfileFolders.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"

namespace {
constexpr const char* kModule = "EthDR.cpp";

constexpr uint32_t kCachingLogFeature = DF_NODES | 0x10000;
// Node option word bits (router flags) used here.
constexpr uint32_t kAddressConflictReported = CXDomain::kDuplicateAddressWarned;
constexpr uint32_t kSerialConflictReported = CXDomain::kDuplicateSerialWarned;
// The data requests that cache a router: its fields, then its variable-length fields.
constexpr uint32_t kBrowseGetFields = 0x77F8F;
constexpr uint32_t kBrowseReplyFields = 0x97F8F;
constexpr uint32_t kBrowseGetVarLenFields = 0x76FFFF;
constexpr uint32_t kBrowseReplyVarLenFields = 0x9FFFF;
// The start-up mode of the router host ("/vurovede", "/vuroveder").
constexpr int32_t kRouterHostStartUp = 5;
// Build option bits (the more-preferences word) that let routers run threads.
constexpr uint32_t kBuildThreads = 0x1000;
constexpr uint32_t kBuildSimulation = 0x800;
constexpr uint32_t kLastRouterMemberId = 0xFFFFFD;
constexpr uint32_t kNoRouterMemberId = 0xFFFFFE;

std::atomic<TCPDomainConnector> g_connector{nullptr};
std::atomic<uint16_t> g_discoveredRouters{0};

bool IsWorkstationRecord(const CDiscoMsg& record)
{
    return record.GetDiscoFlags().TestBit(DiscoFlags::kClient);
}

std::string RetryTimeText(uint32_t time)
{
    std::string text;
    return FormatTimeStamp(text, time);
}

std::string RetryAddressText(uint32_t address)
{
    std::string text;
    return IPv4ToString(address, text);
}

const char* RetryKindText(uint32_t failed)
{
    return failed != 0 ? "Failed" : "Retry";
}
} // namespace

void SetTCPDomainConnector(TCPDomainConnector connector)
{
    g_connector.store(connector, std::memory_order_release);
}

// ---- Construction ---------------------------------------------------------------------------------

CEthDR::CEthDR(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup,
               uint32_t mode)
    : CEth(productId, id, productInfo, workgroup, static_cast<uint16_t>(mode)), m_TransportMode(mode)
{
}

CEthDR::~CEthDR()
{
    // The receive thread calls into this part: it ends first.
    StopReceiveThread();
}

void CEthDR::Create()
{
    if (IsLive() && HasOption(kOptionTCP) && !CreateListener())
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CEthDR::Create - CreateTCPListenerSocket failed\n");
    if (IsLive())
        CreateDataLinkSockets();
}

uint16_t CEthDR::GetDiscoveredRouterCount()
{
    return g_discoveredRouters.load(std::memory_order_relaxed);
}

// ---- Conflicts ----------------------------------------------------------------------------------------

bool CEthDR::DeleteRouter(CXDomain* router)
{
    if (router == nullptr || router == GetLocalDomain()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (router->IsVirtualRouter())
        return DeleteClient(router, true);
    if (!RemoveRouter(router)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    router->KillThreadAndEvents();
    delete router;
    return true;
}

bool CEthDR::CheckRouterConflicts(const CDiscoMsg& record)
{
    const IPv4 address = record.GetIPv4Address();
    const uint32_t serial = record.GetSerialNumber();
    CXDomain* byAddress = GetDomain(address);
    CXDomain* bySerial = GetDomainBySerial(serial);
    if (byAddress == bySerial)
        return true;

    if (byAddress != nullptr && bySerial != nullptr) {
        const bool addressMissing = byAddress->IsMissing() && DeleteRouter(byAddress);
        const bool serialMissing = bySerial->IsMissing() && DeleteRouter(bySerial);
        if (addressMissing && serialMissing)
            return true;
        // The report bit goes on a router that is still there: with the
        // router by address gone, the one by serial number keeps it (the
        // record's next arrival is a serial-number conflict with it).
        CXDomain* reporter = addressMissing ? bySerial : byAddress;
        const uint32_t reportBit = addressMissing ? kSerialConflictReported : kAddressConflictReported;
        if ((reporter->GetRouterFlags() & reportBit) == 0) {
            reporter->SetRouterFlags(reportBit, true);
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                     "There are three routers with conflicting IP address and serial numbers.It is advised that you "
                     "go offline, isolate all offending routers and resolve the conflict.");
        }
        return false;
    }

    if (byAddress != nullptr) {
        if (byAddress->IsMissing())
            return DeleteRouter(byAddress);
        if ((byAddress->GetRouterFlags() & kAddressConflictReported) == 0) {
            byAddress->SetRouterFlags(kAddressConflictReported, true);
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                     "Two routers with serial numbers '%llu' and '%u' are have the same IP address '%s'. It is "
                     "advised that you go offline, isolate both routers and resolve the conflict.",
                     static_cast<unsigned long long>(byAddress->GetUniqueID()), serial, IPv4Text(address).c_str());
        }
        return false;
    }

    if (bySerial->IsMissing())
        return DeleteRouter(bySerial);
    if ((bySerial->GetRouterFlags() & kSerialConflictReported) == 0) {
        bySerial->SetRouterFlags(kSerialConflictReported, true);
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                 "Two routers with IP address '%s' and '%s' have the same serial number '%u'.It is advised that you "
                 "go offline, isolate both routers and resolve the conflict.",
                 IPv4Text(bySerial->GetIPv4()).c_str(), IPv4Text(address).c_str(), serial);
    }
    return false;
}

// ---- Routers from discovery --------------------------------------------------------------------------

void CEthDR::CreateDomainFromDisco(const uint8_t* bytes, size_t receivedLength)
{
    if (bytes == nullptr || receivedLength < kMinimumRecordLength) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                 "CEthDR::CreateDomainFromDisco - discovery record of %u bytes is too short; dropped",
                 static_cast<unsigned>(bytes == nullptr ? 0 : receivedLength));
        return;
    }
    // What was not received reads as zero.
    CDiscoMsg record;
    std::memset(record.Bytes(), 0, CDiscoMsg::kSize);
    std::memcpy(record.Bytes(), bytes, std::min(receivedLength, CDiscoMsg::kSize));
    CreateDomainFromDisco(record);
}

void CEthDR::CreateDomainFromDisco(const CDiscoMsg& record)
{
    CXDomain* local = GetLocalDomain();
    if (local == nullptr || (local->GetDiscoFlags() & (1u << DiscoFlags::kClient)) == 0)
        ReportAssert(kModule, __LINE__);
    if (!CheckRouterConflicts(record))
        return;
    if (IsWorkstationRecord(record))
        CreateWorkstationFromDisco(record);
    else
        CreateRouterFromDisco(record);
}

void CEthDR::CreateWorkstationFromDisco(const CDiscoMsg& record)
{
    const IPv4 address = record.GetIPv4Address();
    CXDomain* node = GetDomain(address);
    if (node == nullptr) {
        const CProductId product(SF_Domain_Tessary, record.GetGTIN());
        std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(product, address.GetRouterId(), false));
        auto* domain = dynamic_cast<CXDomain*>(made.get());
        if (domain == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        made.release();
        std::unique_ptr<CXDomain> owned(domain);
        domain->SetParent(this);
        domain->SetSystemRoot(this);
        domain->SetIPv4(address);
        // Found by its serial number too, so that its next record is no conflict with itself.
        domain->SetUniqueID(record.GetSerialNumber(), 0, false);
        domain->SetDiscoFlags(domain->GetDiscoFlags() | (1u << DiscoFlags::kClient));
        if (!AddRouter(domain)) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        CSubject* subject = domain->GetSubject();
        if (subject != nullptr && GetSubject() != nullptr && GetSubject()->GetLock() != nullptr)
            subject->SetLock(GetSubject()->GetLock());
        AdoptClient(std::move(owned));
        node = domain;
    }
    IRouterSocket* socket = node->GetTCPSocket();
    if (socket == nullptr || IsConnecting(*socket) || IsConnected(*socket))
        return;
    // Of two computers, the one with the higher address connects to the lower.
    const CXDomain* local = GetLocalDomain();
    if (local != nullptr && address < local->GetIPv4())
        ConnectTCPDomain(node);
}

CXDomain* CEthDR::MakeRouterFromDisco(const CDiscoMsg& record)
{
    const IPv4 address = record.GetIPv4Address();
    const CProductId product(SF_Router, record.GetGTIN());
    CXNode* made = GetNodeFactory().CreateNode(product, address.GetRouterId(), false);
    auto* router = dynamic_cast<CXDomain*>(made);
    if (router == nullptr || router->GetFamily() != NF_Router) {
        ReportAssert(kModule, __LINE__);
        delete made;
        return nullptr;
    }
    router->SetIPv4(address);
    router->SetUniqueID(record.GetSerialNumber(), 0, false);
    router->SetFlag(Discovered, true);
    router->SetRouterFlags(CXDomain::kMadeFromDisco, true);
    // Its own observer lock before it goes under the root, which would lend it the root's.
    if (CSubject* subject = router->GetSubject())
        subject->CreateLock("CXDomain::m_pcs");
    if (!AddSubNode(router, 0, false)) {
        ReportAssert(kModule, __LINE__);
        delete router;
        return nullptr;
    }
    router->CreateObjectMutext();
    g_discoveredRouters.fetch_add(1, std::memory_order_relaxed);
    return router;
}

void CEthDR::CreateRouterFromDisco(const CDiscoMsg& record)
{
    const IPv4 address = record.GetIPv4Address();
    CXDomain* router = nullptr;
    if (CXNode* child = GetChildNode(address.GetRouterId())) {
        router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
    } else {
        router = MakeRouterFromDisco(record);
        if (router == nullptr)
            return;
    }

    bool askedBefore = false;
    if (router->GetIntegrity() == 0) {
        // New, or offline until now: it is cached afresh.
        askedBefore = router->HasFlag(DataRequested);
        router->SetFlag(Cached | DataRequested, false);
        router->UpdateCRC(0);
    }
    bool notify = askedBefore;
    CProgressInfo& progress = GetProgressInfo();
    if (progress.GetType() == kCachingProgress && progress.GetState() != PS_Start &&
        !router->HasFlag(Cached | DataRequested)) {
        notify = true;
        router->ResetCRC();
    }
    // The profile's tolerance, not a fixed count: only that value clears Missing.
    router->SetIntegrity(static_cast<int>(CXDomain::GetDiscoveryTolerance()));

    if (!router->HasFlag(Cached | DataRequested))
        StartCaching(*router);

    if (IRouterSocket* socket = router->GetTCPSocket(); socket != nullptr && !IsConnecting(*socket) &&
                                                         !IsConnected(*socket))
        ConnectTCPDomain(router);
    if (notify)
        GetUserNotifications().Notify(kRouterBackNotification, router->GetName(0).c_str());
}

bool CEthDR::StartCaching(CXDomain& router)
{
    if (GetCachingLatch() != 0) {
        uint32_t requested = 0;
        uint32_t cached = 0;
        {
            CCSLockGuard guard(GetLock(), "CEthDR::CreateDomainFromDisco");
            CountChildren(requested, cached);
        }
        if (requested >= GetCachingLatch())
            return false;
    }
    if (CXDomain* local = GetLocalDomain())
        local->ChangeDiscoMsg([](CDiscoMsg& disco) { return disco.GetDiscoFlags().SetBit14(true); }, false);
    SetFlag(CachedAllChildren, false);

    CApplicationState& state = GetApplicationState();
    CProgressInfo& progress = GetProgressInfo();
    if (!state.HasOptionBits(kOptionCachingRunning)) {
        if (progress.Start(kCachingProgress)) {
            state.SetOptionBitsTo(kOptionCachingRunning, true);
            state.SetOptionBitsTo(kOptionCachingFinished, false);
            progress.SetLimit(GetChildCount());
            progress.SetState(PS_Start);
            CCSLockGuard guard(GetLock(), "CEthDR::CreateDomainFromDisco");
            m_CachedChildCount = 0;
        } else {
            ReportAssert(kModule, __LINE__);
        }
    } else if (progress.GetType() == kCachingProgress) {
        progress.SetLimit(GetChildCount());
    }

    DIAG_LOG(kCachingLogFeature, DL_WARNING, 0, "\x1b" "35mCEthDR::CreateDomainFromDisco - requesting data from %s",
             router.GetNameAtAddress().c_str());
    router.RequestData(kBrowseGetFields, kBrowseReplyFields, false);
    {
        CCSLockGuard guard(GetLock(), "CEthDR::CreateDomainFromDisco");
        SetExpectedChildCount(GetExpectedChildCount() + 1);
    }
    router.RequestData(kBrowseGetVarLenFields, kBrowseReplyVarLenFields, false);
    router.SetFlag(DataRequested, true);
    return true;
}

void CEthDR::ConnectTCPDomain(CXDomain* router)
{
    if (router == nullptr || router->IsMissing())
        return;
    const IRouterSocket* socket = router->GetTCPSocket();
    if (socket == nullptr || socket->GetConnectionState() != 0)
        return;
    if (TCPDomainConnector connector = g_connector.load(std::memory_order_acquire))
        connector(*this, *router);
    else
        CEth::ConnectTCPDomain(router);
}

// ---- Adding and removing routers ---------------------------------------------------------------------

uint32_t CEthDR::FreeRouterMemberId() const
{
    std::vector<uint32_t> taken;
    for (const CXDomain* router : GetRouters())
        taken.push_back(static_cast<uint32_t>(router->GetUniqueID()));
    std::sort(taken.begin(), taken.end());
    uint32_t candidate = 1;
    for (const uint32_t id : taken) {
        if (id < candidate)
            continue;
        if (id > candidate)
            break;
        ++candidate;
    }
    return candidate <= kLastRouterMemberId ? candidate : kNoRouterMemberId;
}

bool CEthDR::AddSubNode(CXNode* node, uint32_t reason, bool changed)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t family = node->GetFamily();
    if (family == kNoFamily)
        ReportAssert(kModule, __LINE__);
    if (family != NF_Router && family != NF_Domain)
        return false;
    if (node->GetSubFamily() == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    if (node->GetSubFamily() == SF_Domain_Tessary)
        return false;

    const CApplicationState& state = GetApplicationState();
    const bool loading = state.HasOptionBits(kOptionLoadingDesign);
    auto* router = dynamic_cast<CXDomain*>(node);
    if (router != nullptr && !IsLive() && !node->HasFlag(Design) && !loading && (reason & 7) != 0) {
        // A router the user added to a design: its id is the address it was given.
        const IPv4 address(node->GetID());
        router->SetIPv4(address);
        router->SetID(address.GetRouterId());
        router->InitLocalDiscoRecord();
        const uint32_t memberId = FreeRouterMemberId();
        router->SetUniqueID(memberId, 0, false);
        router->SetRouterMemberId(memberId);
    }
    const bool added = CXParent::AddSubNode(node, reason, changed);
    if (router == nullptr)
        return added;
    if (!IsLive() && loading)
        router->CreateLogicContainers();
    if (state.GetStartUpMode() == kRouterHostStartUp && added && !HasFlag(DesignOnly)) {
        if (!IsLive()) {
            GetDisco().AddOfflineRouterIPv4(router->GetIPv4());
            RecalculateOfflineMastersAfterAdd(router->GetNetworkAddress());
        }
        const uint32_t build = GetSystemOptions().GetMorePreferences();
        if ((build & kBuildThreads) || ((build & kBuildSimulation) && !IsLive()))
            router->StartThreads(0);
    }
    return added;
}

CXNode* CEthDR::RemoveSubNode(uint32_t address, bool notify)
{
    DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "CEthDR::RemoveSubNode - SubNodeIdx: %u\n", address);
    CXNode* child = GetChildNode(address);
    if (child == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    auto* router = dynamic_cast<CXDomain*>(child);
    const IPv4 routerAddress = router != nullptr ? router->GetIPv4() : IPv4();
    CXNode* removed = CXParent::RemoveSubNode(address, notify);
    RecalculateMastersAfterRemoval(routerAddress);
    return removed;
}

bool CEthDR::FindFreeAddress(uint32_t& address, uint32_t /*family*/)
{
    const uint32_t end = GetAddressRangeEnd();
    while (address < end) {
        if (GetChildNode(address & kRouterIdMask) == nullptr)
            return true;
        ++address;
    }
    return false;
}

bool CEthDR::FindFreeAddressRange(uint32_t& first, uint8_t count)
{
    if (count != 1)
        ReportAssert(kModule, __LINE__);
    const uint32_t children = static_cast<uint32_t>(GetChildCount());
    const uint32_t room = GetMaxChildren() > children ? GetMaxChildren() - children : 0;
    if (room < count)
        return false;
    const uint64_t end = GetAddressRangeEnd();
    for (uint64_t address = first; address < end; ++address) {
        if (GetChildNode(ApplyNetMask(static_cast<uint32_t>(address))) == nullptr) {
            first = static_cast<uint32_t>(address);
            return true;
        }
    }
    return false;
}

// ---- Matching, upload state, deletion ----------------------------------------------------------------

void CEthDR::RecalculateMastersAfterRemoval(IPv4 address)
{
    RemoveSubNodeRecalculateMasters(address);
}

void CEthDR::RecalculateOfflineMastersAfterAdd(IPv4 clusterKey)
{
    AddSubNodeRecalculateOfflineMasters(clusterKey);
}

uint32_t CEthDR::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return GetTransportProperty(id, value, descriptor, first, CSysXRoot::GetProperty(id, value, descriptor, first));
}

uint32_t CEthDR::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return SetTransportProperty(id, value, descriptor, CSysXRoot::SetProperty(id, value, descriptor));
}

void CEthDR::RecurseUploadState(uint32_t state)
{
    // The root's own state first, and never the pending state 1.
    if (state != 1)
        SetMatchState(state);
    CCSLockGuard guard(GetLock(), "CEthDR::RecurseUploadState");
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (CXDomain* router : GetRouters())
        router->RecurseUploadState(state);
}

bool CEthDR::CheckForDeletion()
{
    if (!IsLive() || GetTxQueueCount() != 0 || !IsDeletionCheckPending())
        return false;
    if (CSysXRoot::CheckForDeletion())
        return true;
    SetDeletionCheckPending(false);
    return false;
}

// ---- Retry statistics ----------------------------------------------------------------------------------

void CEthDR::AddRetryRecord(uint32_t sequence, uint32_t address, uint32_t failed)
{
    const RetryRecord entry{sequence, static_cast<uint32_t>(std::time(nullptr)), address, failed};
    std::lock_guard<std::mutex> guard(m_RetryLock);
    // The newest records are the ones worth keeping when the link keeps failing.
    if (m_RetryRecords.size() >= kMaxRetryRecords)
        m_RetryRecords.erase(m_RetryRecords.begin(),
                             m_RetryRecords.begin() +
                                 static_cast<std::ptrdiff_t>(m_RetryRecords.size() - kMaxRetryRecords + 1));
    m_RetryRecords.push_back(entry);
}

std::vector<CEthDR::RetryRecord> CEthDR::GetRetryRecords() const
{
    std::lock_guard<std::mutex> guard(m_RetryLock);
    return m_RetryRecords;
}

std::string CEthDR::GetRetryRecordsPath()
{
    const std::string base = GetProfileBaseFolder();
    if (base.empty())
        return {};
    return GetUserProfileFolder(base) + kPathSeparator + kRetryRecordsFile;
}

void CEthDR::StoreRetryRecords() const
{
    const std::string path = GetRetryRecordsPath();
    if (path.empty())
        return;
    std::string folder;
    std::string name;
    std::string extension;
    if (SplitPath(path, folder, name, extension, false, true))
        CreateDirectoryPath(folder);
    CWin32File file(path, "a");
    if (!file.Open())
        return;
    const std::vector<RetryRecord> records = GetRetryRecords();
    if (records.empty()) {
        file.Write("nothing to store...\n");
        return;
    }
    std::string text = "----------------------------------------------\n";
    for (const RetryRecord& entry : records)
        text += RetryTimeText(entry.time) + ", " + std::to_string(entry.sequence) + ", " +
                RetryAddressText(entry.address) + ", " + RetryKindText(entry.failed) + "\n";
    file.Write(text);
}

void CEthDR::ShowRetryRecords() const
{
    const std::vector<RetryRecord> records = GetRetryRecords();
    if (records.empty()) {
        DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0, "nothing to show!");
        return;
    }
    for (const RetryRecord& entry : records)
        DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0, "\x1b" "38m%s\t\t%u\t%s\t%s", RetryTimeText(entry.time).c_str(),
                 entry.sequence, RetryAddressText(entry.address).c_str(), RetryKindText(entry.failed));
}
