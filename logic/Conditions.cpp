#include "logic/Conditions.h"

#include "foundation/Lang.h"
#include "model/ContainerNodeData.h"
#include "model/SortedNodeVector.h"
#include "settings/MachineProfile.h"

namespace {
constexpr uint32_t kTextTypeName = 189;
} // namespace

CConditions::CConditions(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    SetChildList(std::make_unique<CSortedNodeVector>());
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    CreateOwnNodeLock("CConditions::m_pcs");
}

CConditions::~CConditions()
{
    KillThreadAndEvents();
    DestructorHelper();
}

void CConditions::InstallEvaluator() {}

void CConditions::DestructorHelper()
{
    CXQueue::DestructorHelper(false);
}

size_t CConditions::GetMemorySize() const
{
    return CXQueue::GetMemorySize() + sizeof(CConditions);
}

void CConditions::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXParent::MessageIn(msg, replyBuffer);
}

uint32_t CConditions::GetMaxChildren() const
{
    return GetMachineProfile().GetUInt("Max conditions", kDefaultMaxConditions);
}

std::string CConditions::GetTypeName() const
{
    return GetLang().GetTextA(kTextTypeName);
}

uint32_t CConditions::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXQueue::GetProperty(id, value, descriptor, first);
}

void CConditions::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                     const std::vector<uint32_t>& groups)
{
    CXQueue::CollectDiagnostics(list, flags, groups);
}

bool CConditions::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    return CXQueue::AddSubNode(node, flags, changed);
}

CXNode* CConditions::RemoveSubNode(uint32_t address, bool notify)
{
    return CXQueue::RemoveSubNode(address, notify);
}

CXNode* CConditions::InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description)
{
    return CXQueue::InsertNodeAtAvailableAddress(productId, description);
}

CXNode* CConditions::InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description)
{
    return CXQueue::InsertNodeAtAddress(address, productId, description);
}

bool CConditions::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    return CXQueue::DeleteChildUsingIndex(address, reason);
}

bool CConditions::DeleteChildByID(uint32_t address, uint32_t reason)
{
    return CXQueue::DeleteChildByID(address, reason);
}

void CConditions::RemoveConditionRef(uint32_t reference, bool localOnly)
{
    CXQueue::RemoveConditionRef(reference, localOnly);
}

bool CConditions::IsRouterReference(CXNode* /*node*/)
{
    return true;
}

CXNode* CConditions::CreateChildFrom(uint32_t /*address*/, CXNode* /*source*/)
{
    return nullptr;
}

void CConditions::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    CXParent::MessageIn(msg, replyBuffer);
}

uint32_t CConditions::IsBracketLogicMet(uint32_t /*time*/, uint32_t /*reference*/, uint32_t /*depth*/,
                                        bool /*dateOnly*/)
{
    return 1;
}

uint32_t CConditions::Upload(uint32_t /*mode*/, bool /*flag*/)
{
    return 0;
}

void CConditions::StartCCSearch(std::vector<std::vector<CCondition*>>& /*paths*/) {}

std::string CConditions::CreateCCPathString(const std::vector<CCondition*>& /*path*/) const
{
    return {};
}

void CConditions::TraceCircularConditions() {}

void CConditions::CheckForInputConditionMismatch(const std::vector<CXNode*>& /*inputs*/,
                                                 std::vector<std::pair<CXNode*, CXNode*>>& /*out*/)
{
}

bool CConditions::HasCorrespondingInputSourceAndGroup(const std::vector<CXNode*>& /*inputs*/,
                                                      const CXNode* /*term*/) const
{
    return false;
}

void CConditions::GetConditionsWithoutInputSource(const std::vector<CXNode*>& /*inputs*/,
                                                  std::vector<CXNode*>& /*out*/) const
{
}

void CConditions::RequestLightLevelData() {}

void CConditions::TraceRefBy() {}

uint32_t CConditions::GetRandomCondition() const
{
    return 0xFFFFFFFF;
}

CCondition* CConditions::GetConditionAtIndex(size_t /*index*/) const
{
    return nullptr;
}

std::vector<CCondition*> CConditions::GetConditions() const
{
    return {};
}

void CConditions::CalculateGroupSequences(void* /*context*/) {}

CXParent* CConditions::GetMasterContainer() const
{
    return nullptr;
}

void CConditions::FeedTerms(CXMsg& /*msg*/) {}

void CConditions::WalkReferences(CCondition* /*condition*/, std::vector<CCondition*> /*path*/,
                                 std::vector<std::vector<CCondition*>>& /*paths*/)
{
}

bool CConditions::MergeIdenticalConditions()
{
    return false;
}

bool CConditions::AreConditionsIdentical(const CXNode* /*a*/, const CXNode* /*b*/)
{
    return false;
}
