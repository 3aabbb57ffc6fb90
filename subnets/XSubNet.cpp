#include "subnets/XSubNet.h"

#include "devices/LogDE.h"

// Skeleton: the bodies follow.
CXSubNet::CXSubNet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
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
CXNode* CXSubNet::FindHistoryLog() const { return m_pHistoryLog.get(); }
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
void CXSubNet::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) { CXQueue::MessageIn(msg, replyBuffer); }
std::unique_ptr<CLogDE> CXSubNet::CreateHistoryLog(const std::string&) { return nullptr; }
void CXSubNet::AddSerialNodeId(CXNode*, uint32_t) {}
void CXSubNet::ReportEvent(uint32_t, uint16_t) { OnEventReported(); }
void CXSubNet::LogToHistory(uint32_t) {}
void CXSubNet::LogIfHistory(uint32_t) {}
