#include "logic/XEventsBase.h"

CXEventsBase::CXEventsBase(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
}

CXEventsBase::~CXEventsBase() = default;

void CXEventsBase::Enable(bool /*enable*/, uint32_t /*context*/) {}
void CXEventsBase::BuildGroupAssociations() {}
uint32_t CXEventsBase::ConvertFromV4(const C42xNode* /*legacy*/) { return 0; }
bool CXEventsBase::IsConfigurationEqual(const CXNode* /*other*/) const { return true; }
bool CXEventsBase::Upload(bool /*live*/) { return true; }
CXNode* CXEventsBase::InsertNodeAtAddress(uint32_t /*address*/, const CProductId& /*productId*/,
                                          const std::string& /*description*/)
{
    return nullptr;
}
void CXEventsBase::UpdateClock() {}
CXNode* CXEventsBase::InsertEntryAtAddress(uint32_t /*address*/, const CProductId& /*productId*/,
                                           const std::string& /*name*/, bool /*keepAddress*/)
{
    return nullptr;
}
void CXEventsBase::RemoveDuplicateEntries() {}
void CXEventsBase::GetGroupLinks(const std::vector<uint32_t>& /*filter*/, std::vector<GroupLinkRecord>& out)
{
    out.clear();
}
int32_t CXEventsBase::GetTimeUntil(uint32_t /*dueTime*/) const { return -1; }
