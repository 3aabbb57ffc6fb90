#include "devices/BaseDaliDE.h"

void CBaseDaliDE::BuildProperties(CPropertyList& list) { CDevice::BuildProperties(list); }
void CBaseDaliDE::NotifyProperty(uint32_t id, uint32_t value, ShowHideVector& states)
{
    CDevice::NotifyProperty(id, value, states);
}
uint32_t CBaseDaliDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CDevice::GetProperty(id, value, descriptor, first);
}
uint32_t CBaseDaliDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CDevice::SetProperty(id, value, descriptor);
}
uint32_t CBaseDaliDE::GetStatusBits() const { return 0; }
bool CBaseDaliDE::IsBusy() const { return true; }
bool CBaseDaliDE::UploadClassData(uint32_t) { return false; }
bool CBaseDaliDE::SetMatchedNode(CXNode* node) { return CDevice::SetMatchedNode(node); }
bool CBaseDaliDE::MatchWith(CXNode* node, bool clearFirst, void* window) { return CDevice::MatchWith(node, clearFirst, window); }
bool CBaseDaliDE::Upload(bool update) { return CDevice::Upload(update); }
void CBaseDaliDE::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                            const std::vector<uint32_t>& keys)
{
    CDevice::Serialize(object, allocator, keys);
}
void CBaseDaliDE::Deserialize(const rapidjson::Value& object, bool send) { CDevice::Deserialize(object, send); }
bool CBaseDaliDE::HasMixedKeyGroups() const { return false; }
void CBaseDaliDE::SetKeyGroups(uint32_t, bool) {}
uint32_t CBaseDaliDE::GetKeyBlock(uint32_t& block) const { block = kNoKeyBlock; return 0; }
void CBaseDaliDE::SetKeyBlock(uint32_t) {}
uint8_t CBaseDaliDE::GetTimePressDelay() const { return 0; }
bool CBaseDaliDE::SetTimePressDelay(uint32_t, bool) { return false; }
uint8_t CBaseDaliDE::GetIRFilter() const { return 0; }
bool CBaseDaliDE::SetInputTypeByKind(uint32_t, uint32_t, bool) { return false; }
uint32_t CBaseDaliDE::CountKeysOfKind(uint32_t) const { return 0; }
void CBaseDaliDE::CollectPollingInputKeys(std::vector<CXNode*>&) const {}
uint32_t CBaseDaliDE::UploadField3(bool& changed, bool) { changed = false; return 1; }
uint8_t CBaseDaliDE::EnableByteForIR(bool on) const { return on ? 0xFD : 0xFC; }
uint32_t CBaseDaliDE::GetDdpWord(uint32_t& group) const { group = 0; return 0; }
