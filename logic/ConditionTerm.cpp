#include "logic/ConditionTerm.h"

#include <memory>

#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"

namespace {
constexpr const char* kModule = "ConditionTerm";
} // namespace

CConditionTerm::CConditionTerm(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<236>>(this, &kConditionTermLayout));
    SetFlag(kTermNodeFlag, true);
}

CConditionTerm::~CConditionTerm() = default;

size_t CConditionTerm::GetMemorySize() const { return sizeof(*this); }
void CConditionTerm::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                              uint16_t last)
{
    CXNode::SetField(result, n, source, notify, first, last);
}
bool CConditionTerm::SyncToRouter() { return CXNode::SyncToRouter(); }
void CConditionTerm::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CXNode::UpdateHardware(updateTimeStamp, updateVersions);
}
bool CConditionTerm::IsHandledCommand(uint32_t operation) const { return (operation & 0x2003) != 0; }
uint16_t CConditionTerm::SetNodeStatus(uint32_t bits, uint32_t context) { return CXNode::SetNodeStatus(bits, context); }
void CConditionTerm::UpdateAllVersions(CXNode*, CXMsg&, uint32_t) {}
void CConditionTerm::SetDefaults(uint32_t) {}
void CConditionTerm::AddToGroup(uint32_t group, uint32_t context) { AddTermToGroup(group, context != 0); }
bool CConditionTerm::IsInGroup(uint32_t, uint32_t) const { return false; }
void CConditionTerm::GetGroups(std::vector<uint32_t>&) const {}
void CConditionTerm::CollectReferencedGroups(std::vector<uint32_t>&) const {}
bool CConditionTerm::RemoveGroup(uint32_t group) { return RemoveGroup(group, false); }
int32_t CConditionTerm::GetImageIndex() const { return CXNode::GetImageIndex(); }
std::string CConditionTerm::GetTypeName() const { return CXNode::GetTypeName(); }
std::string CConditionTerm::GetFullName() const { return CXNode::GetFullName(); }
uint32_t CConditionTerm::GetConditionRef() const { return kConditionAlways; }
bool CConditionTerm::SetConditionRef(uint32_t, bool) { return false; }
void CConditionTerm::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference)
{
    ModifySynchedConditionRef(oldReference, newReference, nullptr);
}
void CConditionTerm::RemoveConditionRef(uint32_t, bool) {}
uint32_t CConditionTerm::ConvertFromV4(const C42xNode* legacy) { return CXNode::ConvertFromV4(legacy); }
bool CConditionTerm::UploadClassData(uint32_t) { return false; }
bool CConditionTerm::NeedsCreate() const { return false; }
void CConditionTerm::CollectDiagnostics(std::vector<GroupingRecord>&, uint32_t, const std::vector<uint32_t>&) {}
bool CConditionTerm::IsTermOperationSupported() const
{
    ReportAssert(kModule, __LINE__);
    return false;
}
uint32_t CConditionTerm::IsMet(uint32_t, uint32_t, bool, uint32_t* result)
{
    if (result != nullptr)
        *result = 0;
    return 0;
}
void CConditionTerm::InputValue(uint32_t, uint32_t, uint32_t) {}
void CConditionTerm::LightLevel(uint32_t, uint32_t) {}
bool CConditionTerm::IsInverted() const { return false; }
uint32_t CConditionTerm::GetRecordWord(unsigned) const { return 0; }
uint32_t CConditionTerm::GetStartTime() const { return 0; }
uint32_t CConditionTerm::GetEndTime() const { return 0; }
uint32_t CConditionTerm::GetDayMask() const { return 0; }
uint32_t CConditionTerm::GetDay() const { return 0; }
uint32_t CConditionTerm::GetMonth() const { return 0; }
uint32_t CConditionTerm::GetFirstDay() const { return 0; }
uint32_t CConditionTerm::GetFirstMonth() const { return 0; }
uint32_t CConditionTerm::GetLastDay() const { return 0; }
uint32_t CConditionTerm::GetLastMonth() const { return 0; }
uint32_t CConditionTerm::GetFirstDate() const { return 0; }
uint32_t CConditionTerm::GetLastDate() const { return 0; }
uint32_t CConditionTerm::GetDateRangeWord4() const { return 0; }
uint32_t CConditionTerm::GetInputSource() const { return 0; }
uint32_t CConditionTerm::GetLowValue() const { return 0; }
uint32_t CConditionTerm::GetHighValue() const { return 0; }
uint32_t CConditionTerm::GetSceneWord() const { return 0; }
uint32_t CConditionTerm::GetSecondSceneWord() const { return 0; }
uint32_t CConditionTerm::GetThreshold() const { return 0; }
uint32_t CConditionTerm::GetPeriodAbove() const { return 0; }
uint32_t CConditionTerm::GetPeriodBelow() const { return 0; }
uint32_t CConditionTerm::GetGroup() const { return 0; }
bool CConditionTerm::SetInvert(uint32_t, bool) { return false; }
bool CConditionTerm::SetTimeRange(uint32_t, uint32_t, bool) { return false; }
bool CConditionTerm::SetDayMask(uint32_t, bool) { return false; }
bool CConditionTerm::SetDayAndMonth(uint32_t, uint32_t, bool) { return false; }
bool CConditionTerm::SetYearlyRange(uint32_t, uint32_t, uint32_t, uint32_t, bool, bool) { return false; }
bool CConditionTerm::SetDateRange(uint32_t, uint32_t, uint32_t, bool, bool) { return false; }
bool CConditionTerm::SetAnalogRange(uint32_t, uint32_t, bool) { return false; }
bool CConditionTerm::SetThreshold(uint32_t, bool) { return false; }
bool CConditionTerm::SetPeriodAbove(uint32_t, bool) { return false; }
bool CConditionTerm::SetPeriodBelow(uint32_t, bool) { return false; }
bool CConditionTerm::SetInputSource(uint32_t, bool) { return false; }
bool CConditionTerm::SetSceneWord(uint32_t, bool) { return false; }
bool CConditionTerm::SetGroup(uint32_t, bool) { return false; }
bool CConditionTerm::AddTermToGroup(uint32_t, bool) { return false; }
bool CConditionTerm::RemoveGroup(uint32_t, bool) { return false; }
void CConditionTerm::RefreshGroupAssociation(bool) {}
void CConditionTerm::LeaveAllGroups() {}
void CConditionTerm::ModifySynchedConditionRef(uint32_t, uint32_t, CXNode*) {}
uint32_t CConditionTerm::GetReactionTime() const { return kNoReaction; }
bool CConditionTerm::IsDateKind(uint32_t kind) { return kind >= Term_DaysOfTheWeek && kind <= Term_DateRange; }
bool CConditionTerm::HasGroupKind(uint32_t kind)
{
    return kind == Term_Analog || kind == Term_Switch || kind == Term_LastScene || kind == Term_LightLevel;
}
bool CConditionTerm::CheckKind(uint32_t, int) const { return true; }
bool CConditionTerm::CheckKind(uint32_t, uint32_t, int) const { return true; }
bool CConditionTerm::WriteWord(unsigned, uint32_t, bool) { return false; }
void CConditionTerm::ApplyLightLevel(uint32_t) {}
void CConditionTerm::MarkRecalculation() const {}
std::string CConditionTerm::DescribeDays() const { return {}; }
std::string CConditionTerm::DescribeGenerated() const { return {}; }
