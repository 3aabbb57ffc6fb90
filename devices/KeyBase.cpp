#include "devices/KeyBase.h"

#include "devices/BaseDaliDE.h"
#include "devices/Device.h"
#include "foundation/Diagnostics.h"
#include "model/NodeData.h"

namespace {
constexpr const char* kModule = "KeyBase";
}

CKeyBase::CKeyBase(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
}

CKeyBase::~CKeyBase() = default;

size_t CKeyBase::GetMemorySize() const { return CXNode::GetMemorySize(); }
void CKeyBase::MessageIn(CXMsg& msg, uint8_t* replyBuffer) { CXNode::MessageIn(msg, replyBuffer); }
void CKeyBase::SetDefaults(uint32_t /*flags*/) {}
void CKeyBase::AddToGroup(uint32_t /*group*/, uint32_t /*context*/) {}
bool CKeyBase::IsInGroup(uint32_t /*group*/, uint32_t /*context*/) const { return false; }
bool CKeyBase::IsUngrouped() const { return true; }
bool CKeyBase::IsGroupReferenced(uint32_t /*group*/) const { return false; }
uint32_t CKeyBase::RemoveFromGroup(uint32_t /*group*/, uint32_t /*function*/, uint32_t /*context*/) { return 0; }
bool CKeyBase::RemoveGroup(uint32_t /*group*/) { return false; }
bool CKeyBase::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    return CXNode::ServiceBrenikNetQuery(query, reply, replyLength);
}
uint32_t CKeyBase::GetBrenikNetDeviceType() const { return GetKeyModeValue() + 1; }

uint8_t CKeyBase::KeyUp(uint32_t /*event*/, uint32_t /*a*/, uint32_t /*b*/) { return 0; }
uint8_t CKeyBase::SendKeyHelper(uint32_t /*actionWord*/, uint32_t /*function*/, uint32_t /*value*/) { return 0; }
void CKeyBase::SendSpecialValue(uint32_t /*expectedMode*/, uint32_t /*value*/) {}
void CKeyBase::AddInputGroups(std::vector<uint32_t>& /*groups*/) const {}
bool CKeyBase::SetInputGroup(uint32_t /*group*/, uint32_t /*function*/, bool /*notify*/) { return false; }
void CKeyBase::SendLevelToGroup(uint32_t /*function*/, uint32_t /*value*/) {}
uint32_t CKeyBase::UpdateIndicator(bool& /*changed*/) { return 0; }
bool CKeyBase::HasGroupInput() const { return false; }

bool CKeyBase::DecodeKeyEvent(uint32_t /*event*/, uint32_t& out1, uint32_t& out2, uint32_t& out3)
{
    out1 = out2 = out3 = 0;
    return true;
}
uint32_t CKeyBase::GetKeyRecordWord(uint32_t function, uint32_t /*flag*/) const { return GetKeyData(4 * function); }
void CKeyBase::SetKeyMode(uint32_t mode, bool notify)
{
    SetKeyData(kModeWord, (GetKeyData(kModeWord) & 0xFFFF0000u) | (mode & 0xFFFF), notify);
}
std::string CKeyBase::GetKeyGroupText(const std::string& text) const { return text; }
uint16_t CKeyBase::GetKeyType() const { return 0xFFFF; }
void CKeyBase::SetKeyBlock(uint32_t /*block*/, bool /*notify*/) {}

uint32_t CKeyBase::GetKeyData(unsigned n) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kKeyDataField) < (n + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kKeyDataField, n);
}

bool CKeyBase::SetKeyData(unsigned n, uint32_t value, bool notify)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kKeyDataField) < (n + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return data->SetFieldU32(kKeyDataField, n, value, notify) != 0;
}

void CKeyBase::SetPollingInput(uint32_t number)
{
    SetKeyData(kModeWord, (GetKeyData(kModeWord) & 0xFFFF) | (number << 16), true);
}
uint32_t CKeyBase::GetLastValue() const { return 0xFFFFFFFF; }
void CKeyBase::SetLastValue(uint32_t /*value*/) {}
int32_t CKeyBase::GetPirRemaining() { return -1; }
int CKeyBase::CheckCondition() { return 0; }
uint32_t CKeyBase::GetFunctionCondition(unsigned function) { return GetFunctionWord(function, kConditionOf); }
int CKeyBase::GetActiveState() const { return 0; }
bool CKeyBase::IsFunctionInEffect(unsigned /*function*/) const { return false; }
bool CKeyBase::IsTrackedFunction(unsigned /*function*/) const { return false; }
void CKeyBase::OnKeyHoldTimer() {}
uint32_t CKeyBase::GetInputConditionType(uint32_t& group) const
{
    group = 0;
    return kSame;
}
bool CKeyBase::ReleaseAllGroups(bool /*notify*/) { return true; }
void CKeyBase::SetModifierFunctions(uint8_t /*action*/) {}
uint16_t CKeyBase::NormaliseColourTemperature(uint32_t value) { return static_cast<uint16_t>(value); }
uint16_t CKeyBase::GetWarmestColourTemperature(unsigned /*function*/) const { return 0; }
uint16_t CKeyBase::GetCoolestColourTemperature(unsigned /*function*/) const { return 0; }
void CKeyBase::SetWarmestColourTemperature(unsigned /*function*/, uint32_t /*value*/) {}
void CKeyBase::SetCoolestColourTemperature(unsigned /*function*/, uint32_t /*value*/) {}
uint32_t CKeyBase::EncodeTemperaturePair(uint8_t /*setPoint*/, uint8_t /*temperature*/) { return 0; }
CDevice* CKeyBase::GetDevice() const { return dynamic_cast<CDevice*>(GetParent()); }
CBaseDaliDE* CKeyBase::GetDaliDevice() const { return dynamic_cast<CBaseDaliDE*>(GetParent()); }
CXNode* CKeyBase::GetEventsNode() const { return nullptr; }
uint32_t CKeyBase::GetSubnetArgument() const { return 15; }
uint32_t CKeyBase::RepairReference(unsigned word, bool /*notify*/) { return GetKeyData(word); }
