#include "system/RootFactory.h"

#include <atomic>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/NetworkSettings.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "foundation/tables/SubFamilyNames.h"
#include "foundation/tables/VersionConstants.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/BrenikNet.h"
#include "system/EthDR.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "RootFactory.cpp";

// The start-up mode word of the stand-alone mode.
constexpr int32_t kStandAloneStartUp = 1;
// The transport's mode value of a root that goes online.
constexpr uint32_t kOnlineTransportMode = 23;
constexpr uint32_t kLocalHardwareRevision = 128;
constexpr uint32_t kOfflineTolerance = 5;
constexpr uint32_t kVpnTolerance = 25;
constexpr uint32_t kVpnCachingLatch = 3;

// Never destroyed: the process-wide local node keeps it to its own end, and
// the order in which the two would go at exit is not fixed.
CExLock& LocalNodeSubjectLock()
{
    static CExLock* const lock = new CExLock("CXDomain::m_pcs");
    return *lock;
}

// The longest prefix of at most limit bytes that does not end inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

CSysXRoot* NewRoot(const CWorkgroup* record, uint32_t transportMode = 0)
{
    const CProductId id(SF_Root, 0);
    const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(SF_Root);
    try {
        if (record == nullptr)
            return new CSysXRoot(id, 0, info);
        // Serving the text protocol, the application root is its server, online or not.
        if (GetApplicationState().IsTextProtocolServer() && !record->IsDesignOnly())
            return new CBrenikNet(id, 0, info, *record, transportMode);
        // A live root carries the TCP transport; the others stand in its design form.
        if (transportMode != 0)
            return new CEthDR(id, 0, info, *record, transportMode);
        return new CSysXRoot(id, 0, info, *record);
    } catch (const std::exception& error) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CreateSysXRoot - the root could not be made (%s)", error.what());
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
}

void CloseConstruction(CSysXRoot& root)
{
    // The logic containers' threads (already running under a stand-alone
    // root) change the tree only under the system lock.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CreateSysXRoot");
    root.EndChildChange();
    root.ClearBuildingFlag();
}

// The interface that serves the address the user chose last. An address no
// interface has leaves the record's own: a zero interface would give the
// local node router id 0.
void RefreshInterface(CWorkgroup& record)
{
    const IPv4 chosen(GetUserProfile().GetUInt(CNetworkSettings::kIPAddressKey, static_cast<uint32_t>(-1)));
    const NetIfaceSelection selection = NetworkSettings().GetNetIfaceSel(chosen);
    if (selection.status != NIS_SELECTED) {
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "CreateSysXRoot - no interface has the address %s; the workgroup's is kept",
                 IPv4Text(chosen).c_str());
        return;
    }
    record.SetInterface(selection.iface);
}

void AttachObserver(CXNode& node, CObserver* observer)
{
    if (observer != nullptr)
        node.AttachObserver(observer);
}

// Observers can be attached to the subject from then on.
void NameSubjectLock(CXDomain& local)
{
    if (CSubject* subject = local.GetSubject())
        subject->SetLock(&LocalNodeSubjectLock());
}

// The local node under the root, in the parts common to both modes.
void PlaceLocalNode(CSysXRoot& root, CXDomain& local)
{
    local.SetRoot(&root);
    local.SetSystemRoot(&root);
    local.SetParent(&root);
    local.SetFlag(CXNode::Design, true); // the local-node mark
}

// The stand-alone mode drives one DALI line through this computer's serial
// interface: it is the local node's first child. The local node carries the
// local-node mark, so its default subnets are not made for it.
void AddStandAloneLine(CXDomain& local)
{
    if (local.GetChild(0) != nullptr)
        return;
    CXNode* line = GetNodeFactory().CreateNode(CProductId(CXDomain::kDaliSubnetKind), 0, false);
    if (line == nullptr || !local.AddSubNode(line, 7)) {
        delete line;
        ReportAssert(kModule, __LINE__);
    }
}

CSysXRoot* CreateStandAloneRoot(CWorkgroup& record, CObserver* observer)
{
    CSysXRoot* root = NewRoot(nullptr);
    if (root == nullptr)
        return nullptr;
    if (record.IsDesignOnly()) {
        SetLoopbackRoot(root);
        root->RecreateDesignRoot(IPv4(), SF_Domain_Pantrel);
        CloseConstruction(*root);
        return root;
    }
    CXDomain& local = GetLocalNode();
    local.SetSubFamily(SF_Domain_Pantrel, false);
    PlaceLocalNode(*root, local);
    AttachObserver(*root, observer);
    NameSubjectLock(local);
    AttachObserver(local, observer);
    local.CreateChildren();
    AddStandAloneLine(local);
    root->SetLocalDomain(&local, false);
    CXNode::SetAppRoot(root);
    root->SetSystemRoot(root);
    root->CreateDefaultLogic();
    root->Create();
    root->StartThreads(0);
    CloseConstruction(*root);
    return root;
}

CSysXRoot* CreateUploadRoot(CSysXRoot* root, const CWorkgroup& record)
{
    root->SetFlag(CXNode::DesignOnly, true);
    SetLoopbackRoot(root);
    // No thread will run; the lock is there for the nodes below to find.
    root->CreateObjectMutext();
    const IPv4 address = record.GetInterface().address;
    // The local domain's record carries the address its id is made from: the
    // root's routing and a load of a design into the root find it by that address.
    if (CXDomain* local = root->RecreateDesignRoot(address, SF_Domain_Tessary)) {
        NameSubjectLock(*local);
        // A new design starts with the built-in schedules and routing entries.
        root->CreateDefaultLogic();
    }
    CloseConstruction(*root);
    return root;
}

// The local node as the application root's local domain: its identity, its
// discovery record and its children.
void WireLocalNode(CSysXRoot& root, CXDomain& local, const CWorkgroup& record)
{
    const IPv4Interface& pc = record.GetInterface();
    const uint32_t routerId = CSysXRoot::RouterIdOf(pc.address);
    const bool online = record.IsOnline();

    local.SetID(routerId);
    // The online bit: the root's tear-down announces the computer leaving by it.
    local.SetRouterFlags(CXDomain::kMadeFromDisco, online);
    root.SetLocalDomain(&local, false);
    PlaceLocalNode(root, local);
    local.InitLocalDiscoRecord();
    // The product GTIN into the record, the program's version into field 7.
    local.CopyGtinToDiscoRecord();
    local.SetUniqueID(routerId, 0, false);
    const std::string name = CutUtf8(record.GetName(), CDiscoMsg::kWorkgroupNameSize - 1);
    local.ChangeDiscoMsg(
        [&pc, &record, routerId, online, &name](CDiscoMsg& disco) {
            disco.SetAppVersion(AppVersion::FromStored(kApplicationVersion));
            disco.SetIPv4Address(pc.address);
            disco.SetSubnetMask(pc.netmask);
            disco.SetGateway(pc.gateway);
            disco.SetSerialNumber(routerId);
            disco.SetHardwareRevision(kLocalHardwareRevision);
            disco.GetDiscoFlags().SetBit(DiscoFlags::kClient);
            disco.GetDiscoFlags().SetBitFrom(DiscoFlags::kOffline, !online);
            disco.SetWorkgroupName(name);
            disco.SetWorkgroupID(Crc32(name.data(), name.size()));
            if (online) {
                const IPv4 cluster = record.GetClusterMask();
                disco.SetClusterMask(cluster != IPv4() ? cluster : pc.netmask);
            }
            WorkgroupRecord::Load(disco);
            return true;
        },
        false);
    root.SetFlag(CXNode::Live, online);
    local.SetFlag(CXNode::Live, online);
    local.CreateChildren();

    GetApplicationState().SetSyncVerifyRequested(true);

    CUserProfile& profile = GetUserProfile();
    uint32_t tolerance = kOfflineTolerance;
    if (profile.GetUInt("Connected Over VPN", 0) != 0) {
        root.SetCachingLatch(profile.GetUInt("Caching Latch", kVpnCachingLatch));
        tolerance = profile.GetUInt("Discovery Tolerance", kVpnTolerance);
    }
    // The router name, this computer's, was given with the record's defaults.
    // The time word: only an online PC publishes its clock.
    const uint32_t now = online ? static_cast<uint32_t>(std::time(nullptr)) : 0;
    local.ChangeDiscoMsg(
        [tolerance, now](CDiscoMsg& disco) {
            disco.SetClientValue(now);
            disco.SetMasterLifetime(tolerance);
            return true;
        },
        false);
}

} // namespace

CSysXRoot* CreateSysXRoot(CWorkgroup& record, CObserver* observer, bool refreshInterface)
{
    if (refreshInterface)
        RefreshInterface(record);
    // A stand-alone root that cannot be made (reported) is tried in the normal mode.
    // The frame's stand-alone mode (started with "/pantrel" or "/vurovede")
    // is the same mode: its root must hold the line it drives.
    if (GetApplicationState().GetStartUpMode() == kStandAloneStartUp || GetApplicationState().IsStandAlone()) {
        if (CSysXRoot* root = CreateStandAloneRoot(record, observer))
            return root;
    }

    uint32_t transportMode = 0;
    if (record.IsOnline()) {
        transportMode = kOnlineTransportMode;
        if (record.IsDesignOnly()) {
            ReportAssert(kModule, __LINE__);
            transportMode = 0;
        }
    }
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "CreateSysXRoot - workgroup '%s', transport mode %u", record.GetName().c_str(),
             transportMode);
    CSysXRoot* root = NewRoot(&record, transportMode);
    if (root == nullptr)
        return nullptr;

    if (record.IsDesignOnly())
        return CreateUploadRoot(root, record);

    if (CXNode::GetAppRoot() == nullptr) {
        CXDomain& local = GetLocalNode();
        CXNode::SetAppRoot(root);
        root->SetSystemRoot(root);
        root->CreateObjectMutext();
        local.CreateObjectMutext();
        NameSubjectLock(local);
        // The transport's own observer attaches itself to discovery's subject.
        if (CSubject* disco = GetDisco().GetSubject(); disco != nullptr && observer != nullptr &&
                                                        !disco->IsAttached(observer))
            disco->AttachObserver(observer);
        AttachObserver(*root, observer);
        AttachObserver(local, observer);
        WireLocalNode(*root, local, record);
        // Before the containers' threads: a load or a save that follows
        // finds them whatever those threads have done.
        root->CreateDefaultLogic();
        root->Create();
        // Closed before the threads start: a container's thread may file its
        // first entries at once, and the closing walks the same children.
        CloseConstruction(*root);
        root->StartThreads(0);
        // Last: what discovery hears reaches a root that is built and running.
        if (RootsStartDiscovery()) {
            const CDiscoMsg own = local.CopyDiscoMsg();
            GetDisco().RestartOnInterface(own.GetIPv4Address(), own.GetMulticastAddress());
        }
        root->ClearNodeMap();
        return root;
    }
    CloseConstruction(*root);
    root->ClearNodeMap();
    return root;
}

namespace {
std::atomic<bool> g_RootsStartDiscovery{false};
}

void SetRootsStartDiscovery(bool on)
{
    g_RootsStartDiscovery = on;
}

bool RootsStartDiscovery()
{
    return g_RootsStartDiscovery;
}

CSysXRoot* GetLoopbackRoot()
{
    return dynamic_cast<CSysXRoot*>(CXNode::GetUploadRoot());
}
