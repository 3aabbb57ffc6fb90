#include "devices/BaseDaliDE.h"

#include "devices/DaliKeyInterface.h"
#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "BaseDaliDE";
constexpr uint16_t kBaseDefaults[] = {15, 0};
} // namespace

CBaseDaliDE::CBaseDaliDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDevice(productId, id, productInfo)
{
}

CBaseDaliDE::~CBaseDaliDE() = default;

IDaliSubnet* CBaseDaliDE::GetDaliSubnet() const { return dynamic_cast<IDaliSubnet*>(GetParent()); }
bool CBaseDaliDE::IsReachable() const { return false; }
void CBaseDaliDE::InitDaliNodeData(const NodeLayout& /*layout*/) {}
bool CBaseDaliDE::IsRouterMode() { return false; }
CXNode* CBaseDaliDE::ChildAt(uint32_t /*index*/) const { return nullptr; }
void CBaseDaliDE::StorePollReply(uint32_t, uint32_t) { ReportAssert(kModule, __LINE__); }
void CBaseDaliDE::ResetE2Image(bool) {}
const uint16_t* CBaseDaliDE::GetE2DefaultsTable() const { return kBaseDefaults; }
bool CBaseDaliDE::CompareMaps() { return false; }
uint32_t CBaseDaliDE::GetRandomAddress() const { return 0xFFFFFFFF; }
void CBaseDaliDE::SetRandomAddress(uint32_t, bool) {}
CXNode* CBaseDaliDE::GetKeyNode(uint32_t) const { return nullptr; }
void CBaseDaliDE::OnDaliFrame(const uint8_t*, uint32_t, uint32_t) {}
void CBaseDaliDE::SACommand(uint8_t, uint8_t) {}
uint32_t CBaseDaliDE::GetE2Size() const { return 0; }
void CBaseDaliDE::SetDeviceMode(uint8_t, bool) {}
uint32_t CBaseDaliDE::GetStatusByte() const { return 0; }
bool CBaseDaliDE::SetKeyRecordByte(uint32_t, uint8_t, bool) { return false; }
bool CBaseDaliDE::ExecuteKeyAction(uint32_t) { ReportAssert(kModule, __LINE__); return false; }
void CBaseDaliDE::StopKeyTimer(uint32_t, bool) {}
void CBaseDaliDE::SetInputState(uint32_t, uint32_t) { ReportAssert(kModule, __LINE__); }
void CBaseDaliDE::ExecuteKeyActionEx(uint32_t) {}
bool CBaseDaliDE::SetID(uint32_t id) { return CDevice::SetID(id); }
void CBaseDaliDE::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                           uint16_t last)
{
    CDevice::SetField(result, n, source, notify, first, last);
}
void CBaseDaliDE::SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify)
{
    CDevice::SetFieldByte(n, element, value, notify);
}
bool CBaseDaliDE::IsDataEqual(const CXNode* other) const { return CDevice::IsDataEqual(other); }
void CBaseDaliDE::IdentifyLEDs(bool) {}
CXNode* CBaseDaliDE::Clone() const { return CDevice::Clone(); }
void CBaseDaliDE::SetMissing(bool missing, bool markChanged) { CDevice::SetMissing(missing, markChanged); }
uint16_t CBaseDaliDE::ClearNodeStatus(uint32_t bits, uint32_t context) { return CDevice::ClearNodeStatus(bits, context); }
uint16_t CBaseDaliDE::SetNodeStatus(uint32_t bits, uint32_t context) { return CDevice::SetNodeStatus(bits, context); }
void CBaseDaliDE::SetDefaults(uint32_t flags) { CDevice::SetDefaults(flags); }
void CBaseDaliDE::CreateChildren() {}
bool CBaseDaliDE::IsUngrouped() const { return true; }
void CBaseDaliDE::GetGroups(std::vector<uint32_t>&) const {}
bool CBaseDaliDE::IsPowerSupply() const { return false; }
void CBaseDaliDE::Simulate(uint32_t, uint32_t) {}
bool CBaseDaliDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    return CDevice::ServiceBrenikNetQuery(query, reply, replyLength);
}
uint32_t CBaseDaliDE::GetBrenikNetDeviceType() const { return 0; }
bool CBaseDaliDE::ValidateCRCs(uint32_t context) { return CDevice::ValidateCRCs(context); }
bool CBaseDaliDE::HasDefaultConfiguration() const { return false; }
void CBaseDaliDE::RequestStatusPoll() {}
uint32_t CBaseDaliDE::GetFailureStatus() const { return 0; }
uint32_t CBaseDaliDE::GetDeviceTypeText() { return 0; }
void CBaseDaliDE::SASlider(uint8_t) {}
uint8_t CBaseDaliDE::GetDataByte(uint32_t) const { return 0; }
bool CBaseDaliDE::SetDataByte(uint32_t, uint8_t, bool) { return false; }
bool CBaseDaliDE::IsDeviceOwnedByte(uint32_t, uint8_t, uint8_t) const { return false; }
bool CBaseDaliDE::CheckMapByte(uint32_t, uint8_t) { return false; }
bool CBaseDaliDE::SetImageByte(uint32_t, uint8_t) { return false; }
bool CBaseDaliDE::IsDataByteUnchanged(uint32_t) const { return true; }
void CBaseDaliDE::StoreDataByte() {}
uint16_t CBaseDaliDE::NextPollIndex(uint32_t) { return 0; }
bool CBaseDaliDE::IsImageEqualToShadow() const { return true; }
bool CBaseDaliDE::IsBuddyUnderTest() { return false; }
bool CBaseDaliDE::IsSpecialReadType() const { return false; }
bool CBaseDaliDE::IsVersion4OrLater() const { return false; }
bool CBaseDaliDE::IsIdentifyInProgress() const { return false; }
void CBaseDaliDE::SetStatusBit25() {}
void CBaseDaliDE::ReportFrameEvent(uint32_t, uint8_t) {}
uint32_t CBaseDaliDE::GetModelNumber() const { return 0; }
uint32_t CBaseDaliDE::GetModelNumber(uint32_t) { return 0; }
uint32_t CBaseDaliDE::DeviceTypeFromGtin(uint64_t) { return 0; }
CXNode* CBaseDaliDE::CreateKey(uint32_t, uint32_t, uint32_t, int32_t) { return nullptr; }
void CBaseDaliDE::SetKeyCount(uint16_t count) { m_KeyCount = count; }
void CBaseDaliDE::CreateInputKeys() {}
bool CBaseDaliDE::CollectKeyGroups(uint32_t&) const { return false; }
uint16_t CBaseDaliDE::GetKeyRecordOffset() const { return m_KeyRecordOffset; }
uint32_t CBaseDaliDE::GetKeyDataWord(const CXNode*, unsigned) { return 0; }
bool CBaseDaliDE::SetKeyDataWord(CXNode*, unsigned, uint32_t, bool) { return false; }
IDaliKey* CBaseDaliDE::AsDaliKey(CXNode* key) { return dynamic_cast<IDaliKey*>(key); }
const IDaliKey* CBaseDaliDE::AsDaliKey(const CXNode* key) { return dynamic_cast<const IDaliKey*>(key); }
void CBaseDaliDE::CompletionTail() {}
void CBaseDaliDE::CopyShadowByte(uint32_t) {}
void CBaseDaliDE::SetFirmwareDefaults() {}
void CBaseDaliDE::CreateIRKeys() {}
