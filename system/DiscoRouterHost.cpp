/*
 * Lets discovery read and change router nodes without knowing their class. Calls on a given node
 * first go through AsRouter, and a node that is null or no CXDomain is skipped or answered with a
 * neutral value. Calls about this computer go to GetLocalNode() instead. Records are handed out as
 * copies and altered through ChangeDiscoMsg, so callers hold no reference into a node.
 */
#include "system/DiscoRouterHost.h"

#include <cstring>

#include "foundation/Diagnostics.h"
#include "foundation/Subject.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "DiscoRouterHost";

// A dynamic_cast of null gives null, so one test of the result covers both a missing node and a
// node of another class.
CXDomain* AsRouter(CXNode* node)
{
    return dynamic_cast<CXDomain*>(node);
}

const CXDomain* AsRouter(const CXNode* node)
{
    return dynamic_cast<const CXDomain*>(node);
}

} // namespace

CDiscoMsg CDiscoRouterHost::GetLocalRecord() const
{
    return GetLocalNode().CopyDiscoMsg();
}

void CDiscoRouterHost::SetLocalInterface(IPv4 address, IPv4 subnetMask)
{
    // Address and mask are set within one change, so that the pair is not handed over in two
    // separate updates.
    GetLocalNode().ChangeDiscoMsg(
        [address, subnetMask](CDiscoMsg& record) {
            record.SetIPv4Address(address);
            record.SetSubnetMask(subnetMask);
            return true;
        },
        false);
}

bool CDiscoRouterHost::IsLocalOnline() const
{
    return GetLocalNode().IsLive();
}

uint32_t CDiscoRouterHost::GetLocalStateBits() const
{
    // The other router flags are masked out, so callers must not expect to find them here.
    return GetLocalNode().GetRouterFlags() & (kLocalClusterBookkeeping | kLocalOlderRouters);
}

void CDiscoRouterHost::TraceLocalLostGroups()
{
    GetLocalNode().TraceLostGroups();
}

// Returns a raw pointer to the new node, or null when the factory gives nothing usable. The record
// supplies kind, product number, address and serial number, but is not itself stored in the node
// here; TakeRecord does that.
CXNode* CDiscoRouterHost::MakeRouter(const CDiscoMsg& record, uint32_t address)
{
    const uint32_t kind = record.GetDiscoFlags().IsClient() ? CXDomain::kTessaryDomainKind : CXDomain::kRouterKind;
    CXNode* made = GetNodeFactory().CreateNode(CProductId(kind, record.GetGTIN()), address, true);
    CXDomain* router = AsRouter(made);
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        // The factory may have returned a node of another class, which nobody else would delete;
        // deleting null does nothing.
        delete made;
        return nullptr;
    }
    router->SetFlag(CXNode::Discovered, true);
    router->SetRouterFlags(CXDomain::kDiscoveryEntry, true);
    router->SetIPv4(record.GetIPv4Address());
    router->SetUniqueID(record.GetSerialNumber(), 0, false);
    // Its own observer lock before it goes under discovery, which would lend it its own.
    if (CSubject* subject = router->GetSubject())
        subject->CreateLock("CXDomain::m_pcs");
    return router;
}

// When the result is false, out keeps its old content.
bool CDiscoRouterHost::GetRecord(const CXNode* router, CDiscoMsg& out) const
{
    const CXDomain* domain = AsRouter(router);
    if (domain == nullptr)
        return false;
    out = domain->CopyDiscoMsg();
    return true;
}

int CDiscoRouterHost::GetIntegrity(const CXNode* router) const
{
    const CXDomain* domain = AsRouter(router);
    // A node that is no router reads as 0, the same as a router whose count has run out.
    return domain != nullptr ? domain->GetIntegrity() : 0;
}

void CDiscoRouterHost::SetIntegrity(CXNode* router, int count)
{
    if (CXDomain* domain = AsRouter(router))
        domain->SetIntegrity(count);
}

void CDiscoRouterHost::TakeRecord(CXNode* router, const CDiscoMsg& record)
{
    if (CXDomain* domain = AsRouter(router))
        domain->SetDiscoMsg(record);
}

void CDiscoRouterHost::SetWarningBit(CXNode* router, unsigned bit, bool on)
{
    if (CXDomain* domain = AsRouter(router))
        domain->ChangeDiscoMsg([bit, on](CDiscoMsg& record) { return record.GetWarnings().SetBitFrom(bit, on); },
                               false);
}

bool CDiscoRouterHost::HasStateBits(const CXNode* router, uint32_t bits) const
{
    const CXDomain* domain = AsRouter(router);
    // All requested bits must be set: flags 0x2 asked for 0x6 give false. Asking for 0 gives true
    // for any router.
    return domain != nullptr && (domain->GetRouterFlags() & bits) == bits;
}

// Only switches bits on; bits that are absent from the argument stay as they are.
void CDiscoRouterHost::SetStateBits(CXNode* router, uint32_t bits)
{
    if (CXDomain* domain = AsRouter(router))
        domain->SetRouterFlags(bits, true);
}

void CDiscoRouterHost::PointAtAppRoot(CXNode* router)
{
    if (router != nullptr)
        router->SetSystemRoot(CXNode::GetAppRoot());
}

int CDiscoRouterHost::GetRouterClockOffset(const CXNode* router) const
{
    const CXDomain* domain = AsRouter(router);
    return domain != nullptr ? domain->GetRouterClockOffset() : 0;
}

void CDiscoRouterHost::ApplyNetworkSettings(CXNode* router, const NetworkSettings& settings)
{
    CXDomain* domain = AsRouter(router);
    if (domain == nullptr)
        return;
    CXDomain::NetworkSettings values;
    // These three are pointers into the caller's settings, so they hold only as long as that
    // object lives.
    values.address = &settings.address;
    values.subnetMask = &settings.subnetMask;
    values.clusterMask = &settings.clusterMask;
    values.clusterPort = settings.clusterPort;
    values.serialNumber = settings.second;
    values.reserved = 0;
    // The size is that of the destination array, so the source array must be at least as long.
    std::memcpy(values.workgroupName, settings.workgroupName, sizeof(values.workgroupName));
    domain->SetNetworkSettings(values);
}

CDiscoRouterHost& GetSystemDiscoRouterHost()
{
    // Built on the first call; C++ makes that initialization happen once even when threads race
    // for it.
    static CDiscoRouterHost host;
    return host;
}
