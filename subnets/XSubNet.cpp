#include "subnets/XSubNet.h"

#include "devices/LogDE.h"
#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/NodeLayout.h"
#include "model/NodeVector.h"
#include "products/NodeFactory.h"

namespace {
constexpr const char* kModule = "XSubNet";
// The field store of a DALI or DMX line (472 bytes) holds an RVox bus's too.
constexpr size_t kSubnetStoreBytes = 472;
} // namespace

// ---- The history log ------------------------------------------------------------------------

CXNode* CXSubNet::FindHistoryLog() const
{
    if (!m_pHistoryLog) {
        const CXNode* root = GetRootNode();
        m_pHistoryLog = const_cast<CXSubNet*>(this)->CreateHistoryLog(root != nullptr ? root->GetName() : std::string());
        if (m_pHistoryLog)
            m_pHistoryLog->SetParent(const_cast<CXSubNet*>(this));
    }
    return m_pHistoryLog.get();
}

void CXSubNet::ReportEvent(uint32_t code, uint16_t parameter)
{
    if (code > DSE_Last) {
        ReportAssert(kModule, __LINE__);
    } else if (m_pHistoryLog) {
        LogToHistory(DaliHistoryWord::Event(code, parameter));
    }
    OnEventReported();
}

void CXSubNet::LogToHistory(uint32_t word)
{
    auto* log = dynamic_cast<CLogDE*>(FindHistoryLog());
    if (log == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (log->GetLoggingMode() == CLogDE::kLogOff)
        return;
    const uint32_t source = (word & DaliHistoryWord::kFromSubnet) ? kOwnSource : kLineSource;
    const bool added = log->AddEntry(&word, sizeof(word), source, 0);
    // The frame was on the line twice.
    if ((word & DaliHistoryWord::kSentTwice) && log->GetLoggingMode() != CLogDE::kLogOff)
        log->AddEntry(&word, sizeof(word), source, 0);
    if (added)
        log->CheckLogFileSize();
}

void CXSubNet::LogIfHistory(uint32_t word)
{
    if (m_pHistoryLog)
        LogToHistory(word);
}

// Skeleton: the bodies follow.
CXSubNet::CXSubNet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    // Every line kind's store fits the largest of their layouts.
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    if (GetNodeClassShape(productId.GetSubFamily(), nodeClass, layout) && layout != nullptr)
        InitNodeData(std::make_unique<NodeDataWithBlock<kSubnetStoreBytes>>(this, layout));
    else
        ReportAssert(kModule, __LINE__);
    // The queue adopts this lock when its thread starts.
    CreateOwnNodeLock("CXSubNet::m_pcs");
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CNodeVector>());
}

CXSubNet::~CXSubNet()
{
    DestructorHelper(true);
}

void CXSubNet::DestructorHelper(bool fromDestructor)
{
    m_pHistoryLog.reset();
    CXQueue::DestructorHelper(fromDestructor);
}

void CXSubNet::CollectGroupsForRemoval(std::vector<uint32_t>&) {}
uint32_t CXSubNet::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXQueue::GetProperty(id, value, descriptor, first);
}
uint32_t CXSubNet::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXQueue::SetProperty(id, value, descriptor);
}
bool CXSubNet::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    return CXQueue::ServiceBrenikNetQuery(query, reply, replyLength);
}
void CXSubNet::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& counters)
{
    CXQueue::GetDiagnosticsData(list, context, counters);
}
void CXSubNet::CollectForReport(std::vector<GroupingRecord>&, uint32_t) {}
bool CXSubNet::AddSubNode(CXNode* node, uint32_t flags, bool changed) { return CXQueue::AddSubNode(node, flags, changed); }
CXNode* CXSubNet::RemoveSubNode(uint32_t address, bool notify) { return CXQueue::RemoveSubNode(address, notify); }
void CXSubNet::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) { CXParent::MessageIn(msg, replyBuffer); }
std::unique_ptr<CLogDE> CXSubNet::CreateHistoryLog(const std::string&) { return nullptr; }
void CXSubNet::AddSerialNodeId(CXNode*, uint32_t) {}
