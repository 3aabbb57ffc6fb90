#include "system/ObserverTxRx.h"

#include <atomic>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ObserverNotification.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "model/SystemOptions.h"
#include "system/Eth.h"
#include "system/EthDR.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "ObserverTxRx.cpp";
// The run-time option that pings a connected router or client on each of its records.
constexpr uint32_t kPrefPingOnRecord = 0x200000;
constexpr uint16_t kPingCommand = 128;
constexpr uint32_t kPingDestinations = 2;
// Router flag: the node took in a record of its own.
constexpr uint32_t kRecordTakenIn = CXDomain::kDiscoTakenIn;

std::atomic<CObserverTxRx::DiscoSubjectSource> g_discoSubject{nullptr};

} // namespace

void CObserverTxRx::SetDiscoSubjectSource(DiscoSubjectSource source)
{
    g_discoSubject.store(source);
}

CObserverTxRx::CObserverTxRx(CEth* root) : m_pRoot(root)
{
    if (m_pRoot == nullptr)
        ReportAssert(kModule, __LINE__);
    GetObserverNotification().Register(this);
    if (DiscoSubjectSource source = g_discoSubject.load()) {
        m_pDiscoSubject = source();
        if (m_pDiscoSubject != nullptr)
            m_pDiscoSubject->AttachObserver(this);
    }
}

CObserverTxRx::~CObserverTxRx()
{
    if (m_pDiscoSubject != nullptr)
        m_pDiscoSubject->DetachObserver(this);
    GetObserverNotification().Unregister(this);
}

void CObserverTxRx::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload == nullptr || m_pRoot == nullptr || high != 0)
        return;
    if ((low & kDiscoIntervalEnd) != 0)
        m_pRoot->ReduceRouterIntegrities();
    if ((low & kWorkgroupMembership) != 0)
        OnWorkgroupMembership();
    if ((low & kRxdOfflineDisco) != 0)
        OnRxdOfflineDisco();
}

void CObserverTxRx::OnWorkgroupMembership()
{
    // The discovery node's last received record.
    const CDiscoMsg record = GetDisco().GetReceivedRecord();
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CObserverTxRx::ObserverNotify:ObjRefs:1");
        m_pRoot->GetLock()->Lock("CObserverTxRx::ObserverNotify:familyLock:1", -1);
        if (auto* root = dynamic_cast<CEthDR*>(m_pRoot))
            root->CreateDomainFromDisco(record);
    }
    // The root's lock outlives the global one.
    struct Release {
        CCSLock* lock;
        ~Release() { lock->Unlock(); }
    } release{m_pRoot->GetLock()};

    const CXDomain* local = m_pRoot->GetLocalDomain();
    const bool senderIsClient = record.GetDiscoFlags().IsClient();
    const bool selfIsClient = local != nullptr && (local->GetDiscoFlags() & (1u << DiscoFlags::kClient)) != 0;
    if (!senderIsClient && !selfIsClient)
        return;
    CXDomain* node = m_pRoot->GetDomain(record.GetIPv4Address());
    if (node == nullptr || node == local)
        return;
    node->SetIntegrity(record.GetDiscoFlags().IsOffline() ? 0 : static_cast<int>(CXDomain::GetDiscoveryTolerance()));
    node->SetDiscoMsg(record);
    node->SetRouterFlags(kRecordTakenIn, true);
    if ((GetSystemOptions().GetPreferences() & kPrefPingOnRecord) != 0) {
        const IRouterSocket* socket = node->GetTCPSocket();
        if (socket != nullptr && IsConnected(*socket))
            node->SendToMe(kPingCommand, 1, CXNode::kNoDataWord, kPingDestinations);
    }
    node->SetRouterTime(NetU32(record.GetTime()).Stored());
    if (local != nullptr)
        node->WarnIncompatibleSubnetMask(local->CopyDiscoMsg());
}

void CObserverTxRx::OnRxdOfflineDisco()
{
    const CDiscoMsg record = GetDisco().GetReceivedRecord();
    CCSLockGuard family(m_pRoot->GetLock(), "CObserverTxRx::ObserverNotify");
    auto* router = dynamic_cast<CXDomain*>(m_pRoot->GetChildNode(record.GetIPv4Address().GetRouterId()));
    if (router == nullptr)
        return;
    DIAG_LOG(DF_DISCO, DL_DETAIL, 0, "ONT_RxdOfflineDisco from %s", IPv4Text(router->GetIPv4()).c_str());
    router->SetIntegrity(0);
}
