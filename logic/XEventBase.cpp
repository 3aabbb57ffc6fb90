#include "logic/XEventBase.h"

#include "logic/ColourAndIntensityPointsField.h"

CXEventBase::CXEventBase(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXTNode(productId, id, productInfo)
{
}

CXEventBase::~CXEventBase() = default;

size_t CXEventBase::GetMemorySize() const { return sizeof(*this); }
void CXEventBase::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                           uint16_t last)
{
    CXNode::SetField(result, n, source, notify, first, last);
}
bool CXEventBase::IsDataEqual(const CXNode* other) const { return CXNode::IsDataEqual(other); }
void CXEventBase::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CXNode::UpdateHardware(updateTimeStamp, updateVersions);
}
void CXEventBase::ApplyPendingChanges() {}
uint16_t CXEventBase::SetNodeStatus(uint32_t bits, uint32_t context) { return CXNode::SetNodeStatus(bits, context); }
uint16_t CXEventBase::BuildAddressEx(SysXMsg* buffer, uint32_t* context, bool addChildLevel) const
{
    return CXNode::BuildAddressEx(buffer, context, addChildLevel);
}
bool CXEventBase::IsInGroup(uint32_t, uint32_t) const { return false; }
bool CXEventBase::IsUngrouped() const { return false; }
void CXEventBase::SetDefaults(uint32_t) {}
bool CXEventBase::IsSelectable() const { return false; }
bool CXEventBase::IsEditable() const { return false; }
uint32_t CXEventBase::GetConditionRef() const { return 0xFFFFFFFF; }
bool CXEventBase::SetConditionRef(uint32_t, bool) { return false; }
uint32_t CXEventBase::ComputeCRC(bool force, uint32_t level) { return CXNode::ComputeCRC(force, level); }
void CXEventBase::LoadFinished() {}
bool CXEventBase::IsEmpty() const { return false; }
void CXEventBase::CollectConditionGroups(std::vector<uint32_t>&) const {}
uint32_t CXEventBase::GetRecordWord(unsigned) const { return 0; }
bool CXEventBase::SetRecordWord(unsigned, uint32_t, bool) { return false; }
bool CXEventBase::SetTrigger(uint32_t, bool) { return false; }
bool CXEventBase::SetAction(uint32_t, bool) { return false; }
uint32_t CXEventBase::GetFadeTime() const { return 0; }
bool CXEventBase::SetFadeTime(uint32_t, bool) { return false; }
bool CXEventBase::SetOptions(uint32_t, bool) { return false; }
bool CXEventBase::SetOptionBit(uint32_t, bool, bool) { return false; }
uint8_t CXEventBase::GetScheduledRecallKind() const { return 14; }
bool CXEventBase::SetScheduledRecallKind(uint8_t, bool) { return false; }
uint32_t CXEventBase::NormalisedConditionRef(unsigned) const { return 0xFFFFFFFF; }
uint32_t CXEventBase::GetOnTime() const { return 0; }
uint32_t CXEventBase::GetTransitionTime() const { return 0; }
uint32_t CXEventBase::GetExitDelay() const { return 0; }
uint8_t CXEventBase::GetDeadBand() const { return 4; }
uint8_t CXEventBase::GetUpRate() const { return 1; }
uint8_t CXEventBase::GetDownRate() const { return 1; }
bool CXEventBase::SetDeadBand(uint8_t, bool) { return false; }
bool CXEventBase::SetUpRate(uint8_t, bool) { return false; }
bool CXEventBase::SetDownRate(uint8_t, bool) { return false; }
uint8_t CXEventBase::GetPercentage() const { return 0; }
bool CXEventBase::SetPercentage(uint8_t, bool) { return false; }
uint16_t CXEventBase::GetReferencePercentage() const { return 100; }
bool CXEventBase::SetReferencePercentage(uint16_t, bool) { return false; }
bool CXEventBase::SetIPPort(uint16_t, bool) { return false; }
bool CXEventBase::SetIPProtocol(uint16_t, bool) { return false; }
bool CXEventBase::SetSomfyDestination(uint32_t, bool) { return false; }
bool CXEventBase::SetInterfaceId(uint32_t, bool) { return false; }
bool CXEventBase::SetRFChannel(uint32_t, bool) { return false; }
bool CXEventBase::SetFieldOfViewFrom(uint16_t, bool) { return false; }
bool CXEventBase::SetFieldOfViewTo(uint16_t, bool) { return false; }
uint8_t CXEventBase::GetConstantLightTargetLevel(uint32_t) const { return 75; }
bool CXEventBase::SetConstantLightTargetLevel(uint32_t, uint8_t, bool, bool) { return false; }
uint8_t CXEventBase::GetLightsOffLevel(uint32_t) const { return 200; }
bool CXEventBase::SetLightsOffLevel(uint32_t, uint8_t, bool) { return false; }
uint8_t CXEventBase::GetCommandByte(uint32_t) const { return 0; }
bool CXEventBase::SetCommandByte(uint32_t, uint8_t, bool) { return false; }
uint8_t CXEventBase::GetPositionByte(uint32_t) const { return 0; }
bool CXEventBase::SetPositionByte(uint32_t, uint8_t, bool) { return false; }
uint8_t CXEventBase::GetElevationProfile(uint32_t) const { return 0; }
bool CXEventBase::SetElevationProfile(uint32_t, uint8_t, bool) { return false; }
uint8_t CXEventBase::GetLoTOption(uint32_t) const { return 0; }
bool CXEventBase::SetLoTOption(uint32_t, uint8_t, bool) { return false; }
uint32_t CXEventBase::GetLoTRepeatMinutes() const { return 1440; }
bool CXEventBase::SetLoTRepeatMinutes(uint32_t, bool) { return false; }
bool CXEventBase::SetDataPacket(const std::string&) { return false; }
void CXEventBase::GetDataPacketText(char* buffer, size_t size, bool)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = 0;
}
uint16_t CXEventBase::GetSendLength() const { return 0; }
const uint8_t* CXEventBase::GetDataPacket() const { return nullptr; }
uint8_t CXEventBase::GetTransientByte(uint16_t) const { return 0; }
uint32_t CXEventBase::GetTransientWord(uint16_t) const { return 0; }
bool CXEventBase::SetTransientByte(uint16_t, uint8_t, bool) { return false; }
bool CXEventBase::SetTransientWord(uint16_t, uint32_t, bool) { return false; }
void CXEventBase::SetLoTStartMinutes(int32_t) {}
void CXEventBase::CalculateLoTStartTime() {}
CXQueue* CXEventBase::GetContainerQueue() const { return nullptr; }
uint32_t CXEventBase::GetContainerClock() const { return 0; }
void CXEventBase::ArmTimer(uint32_t) {}
void CXEventBase::DisarmTimer() {}
bool CXEventBase::IsRedirectCode(uint32_t) { return false; }
bool CXEventBase::IsRedirectToItself() const { return false; }
bool CXEventBase::AllowFurtherRouting(bool&) const { return false; }
bool CXEventBase::UsesShortTimings() const { return false; }
void CXEventBase::SetTestMode(bool) {}
CColourAndIntensityPointsField* CXEventBase::GetLoTPoints() const { return nullptr; }
void CXEventBase::Initialise(bool) {}
bool CXEventBase::SetTableByte(unsigned, uint32_t, uint32_t, uint8_t, bool) { return false; }
uint8_t CXEventBase::GetTableByte(unsigned, uint32_t, uint32_t) const { return 0; }
void CXEventBase::WarnPresenceClash(uint32_t) const {}
void CXEventBase::SynchroniseTransient() {}
