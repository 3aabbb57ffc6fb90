#include "devices/KeyBase.h"

#include <rapidjson/document.h>

void CKeyBase::ModifySynchedConditionRef(uint32_t /*oldReference*/, uint32_t /*newReference*/) {}
void CKeyBase::RemoveConditionRef(uint32_t /*reference*/, bool /*notify*/) {}
bool CKeyBase::UploadClassData(uint32_t /*context*/) { return false; }
uint32_t CKeyBase::ConvertFromV4(const C42xNode* legacy) { return CXNode::ConvertFromV4(legacy); }
void CKeyBase::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t flags, std::vector<uint32_t>& counters)
{
    CXNode::GetDiagnosticsData(list, flags, counters);
}
void CKeyBase::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                         const std::vector<uint32_t>& keys)
{
    CXNode::Serialize(object, allocator, keys);
}
void CKeyBase::Deserialize(const rapidjson::Value& object, bool notify) { CXNode::Deserialize(object, notify); }
bool CKeyBase::IsGroupAndPollingInputUnique(const std::vector<CXNode*>& /*keys*/, const CXNode* /*key*/) { return true; }
void CKeyBase::FindRoutingEntry(uint8_t /*action*/, CXNode*& events, CXNode*& entry) const
{
    events = entry = nullptr;
}
