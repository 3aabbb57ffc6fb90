/*
 * Carries a log's notifications from the thread that raises them towards the view's main thread,
 * and guards the log and node pointers on the way. SetLog attaches the owner to a log; Record then
 * turns that log's changes into pending codes on the owner and clears the pointers when the log is
 * removed. Readers hold the global system lock, fetch a pointer through LogLocked or
 * ObservedNodeLocked, and finish with it before releasing the lock.
 */
#include "ui/grids/HistoryLogLink.h"

#include <utility>
#include <vector>

#include "devices/HistoryBaseDE.h"
#include "devices/SceneEventLogDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "ui/grids/HistoryViewRules.h"

namespace {
// Reports made here carry the view's name.
constexpr const char* kModule = "HistoryUIView";
} // namespace

void CHistoryLogLink::SetLog(CHistoryBaseDE* log)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::SetHistoryLog");
    // The view observes only its log: leaving every subject leaves the old log's.
    m_Owner.DetachFromAllNodes();
    // The lock keeps the log from being deleted between this test and the attach. A refused log
    // leaves the view with none, since the old one is already detached.
    if (log != nullptr && IsNodeAlive(log) == nullptr) {
        ReportAssert(kModule, __LINE__);
        log = nullptr;
    }
    if (log != nullptr && !m_bDetached)
        m_Owner.AttachNodeToObserver(log);
    m_pLog = log;
    // Asked now: when the removal notice comes, the log is no longer one.
    m_bSceneEventLog = dynamic_cast<const CSceneEventLogDE*>(log) != nullptr;
}

void CHistoryLogLink::SetObservedNode(CXNode* node)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::SetObservedNode");
    // Stored without attaching to it, so ObservedNodeLocked has to ask at each use whether it is
    // still alive.
    m_pNode = node;
}

void CHistoryLogLink::Detach()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::OnDestroy");
    // The log and node pointers stay, so a last stream request can still reach the node.
    m_bDetached = true;
    m_Owner.DetachFromAllNodes();
    m_OnRemoved = nullptr;
}

void CHistoryLogLink::SetRemovalHandler(std::function<void()> handler)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::SetOwnerFrame");
    m_OnRemoved = std::move(handler);
}

CHistoryBaseDE* CHistoryLogLink::LogLocked() const
{
    return IsNodeAlive(m_pLog) != nullptr ? m_pLog : nullptr;
}

CXNode* CHistoryLogLink::ObservedNodeLocked() const
{
    return IsNodeAlive(m_pNode);
}

bool CHistoryLogLink::Record(uint32_t low, uint32_t /*high*/, void* payload)
{
    if (payload == nullptr)
        return false;
    if ((low & (ONT_UpdateNodeTransient | ONT_UpdateNode | CHistoryBaseDE::kHistoryChanged)) != 0)
        m_Owner.AddPendingCodes(CHistoryBaseDE::kHistoryChanged, 0);
    if ((low & ONT_RemoveNode) == 0)
        return true;
    // The payload is read as a node list only for a removal; other notifications need just its
    // presence.
    const auto* nodes = static_cast<const std::vector<CXNode*>*>(payload);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::ObserverNotify");
    if (nodes->empty() || nodes->front() != m_pLog || m_pLog == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // A scene-event log's pane stays; any other pane's frame is told that it goes.
    if (!m_bSceneEventLog && m_OnRemoved)
        m_OnRemoved();
    m_pLog = nullptr;
    m_pNode = nullptr;
    m_Owner.AddPendingCodes(CHistoryBaseDE::kHistoryChanged, 0);
    return true;
}

void CHistoryLogLink::SendStreamRequest(uint32_t value)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::SendStreamRequest");
    CXNode* node = ObservedNodeLocked();
    const uint32_t family = node != nullptr ? node->GetFamily() : 0;
    if (HistoryViewRules::SendsStreamRequest(node != nullptr, family, GetApplicationState().GetStandAlone()))
        node->SendToMe(HistoryViewRules::kControlHistoryCommand, 0, value, HistoryViewRules::kStreamDestinations);
}
