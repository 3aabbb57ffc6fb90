#include "logic/Condition.h"

#include <memory>

#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"

namespace {
constexpr const char* kModule = "Condition";
} // namespace

CCondition::CCondition(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXParent(productId, id, productInfo)
{
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CNodeVector>());
    InitNodeData(std::make_unique<NodeDataWithBlock<180>>(this, &kConditionLayout));
    SetFlag(kConditionNodeFlag, true);
}

CCondition::~CCondition()
{
    m_ReferencedBy.clear();
}

void CCondition::MessageIn(CXMsg& msg, uint8_t* replyBuffer) { CXParent::MessageIn(msg, replyBuffer); }

bool CCondition::SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                          int32_t routerHint)
{
    return CXParent::SendToMe(command, parameter, dataWord, destinations, routerHint);
}

bool CCondition::SyncToRouter() { return CXParent::SyncToRouter(); }
bool CCondition::IsHandledCommand(uint32_t operation) const { return (operation & 0x2003) != 0; }
uint16_t CCondition::SetNodeStatus(uint32_t bits, uint32_t context) { return CXParent::SetNodeStatus(bits, context); }
void CCondition::UpdateAllVersions(CXNode*, CXMsg&, uint32_t) {}
bool CCondition::GetToolTipText(bool, std::string& out) const
{
    out.clear();
    return false;
}
uint32_t CCondition::ConvertFromV4(const C42xNode* legacy) { return CXParent::ConvertFromV4(legacy); }
bool CCondition::IsConfigurationEqual(const CXNode* other) const { return CXParent::IsConfigurationEqual(other); }
bool CCondition::NeedsCreate() const { return CXParent::NeedsCreate(); }
bool CCondition::ResolveConflict(uint32_t) { return false; }
uint32_t CCondition::GetLatestTimestamp() const { return GetTimeStamp(); }
uint32_t CCondition::GetEarliestTimestamp() const { return 0; }
void CCondition::CollectDiagnostics(std::vector<GroupingRecord>&, uint32_t, const std::vector<uint32_t>&) {}
void CCondition::GetGroups(std::vector<uint32_t>&) const {}
CXNode* CCondition::InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description)
{
    return CXParent::InsertNodeAtAvailableAddress(productId, description);
}
CXNode* CCondition::InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description)
{
    return CXParent::InsertNodeAtAddress(address, productId, description);
}
bool CCondition::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    return CXParent::AddSubNode(node, flags, changed);
}
CXNode* CCondition::RemoveSubNode(uint32_t address, bool notify) { return CXParent::RemoveSubNode(address, notify); }
bool CCondition::DeleteChildByID(uint32_t address, uint32_t reason) { return CXParent::DeleteChildByID(address, reason); }
bool CCondition::IsRouterReference(CXNode*) { return true; }
bool CCondition::ConditionStub()
{
    ReportAssert(kModule, __LINE__);
    return false;
}
uint32_t CCondition::IsLogicMet(uint32_t, uint32_t, bool) { return 1; }
std::string CCondition::GetExpressionText(uint32_t) const { return {}; }
std::string CCondition::GetTermExpressionText(const CConditionTerm&, uint32_t) { return {}; }
std::string CCondition::TermInfo() const { return {}; }
void CCondition::TraceRefBy() const {}
std::vector<CConditionTerm*> CCondition::GetTerms() const { return {}; }
bool CCondition::HasInputTerm() const { return false; }
void CCondition::RequestLightLevelData() {}
void CCondition::SetInputValue(uint32_t, uint32_t, uint32_t) {}
void CCondition::SetLightLevel(uint32_t, uint32_t) {}
bool CCondition::HasConditionRefTerm() const { return false; }
bool CCondition::HasConditionRefTermTo(uint32_t) const { return false; }
std::vector<CConditionTerm*> CCondition::GetConditionRefTerms() const { return {}; }
std::vector<CConditionTerm*> CCondition::GetInputTerms() const { return {}; }
void CCondition::CollectGroups(std::vector<uint32_t>&, std::set<const CCondition*>&) const {}
void CCondition::CircularWalk(std::vector<CCondition*>, std::vector<std::vector<CCondition*>>&) {}
CCondition* CCondition::ReferencedCondition(const CConditionTerm&) { return nullptr; }
void CCondition::MarkTermsChanged() {}
CXParent* CCondition::MasterContainer() const { return nullptr; }
