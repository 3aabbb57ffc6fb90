// The design side of a condition term: its property-grid entries and its JSON form.
#include "logic/ConditionTerm.h"

uint32_t CConditionTerm::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXNode::GetProperty(id, value, descriptor, first);
}

uint32_t CConditionTerm::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXNode::SetProperty(id, value, descriptor);
}

void CConditionTerm::Serialize(rapidjson::Value& object,
                               rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                               const std::vector<uint32_t>& keys)
{
    CXNode::Serialize(object, allocator, keys);
}

void CConditionTerm::Deserialize(const rapidjson::Value& object, bool update)
{
    CXNode::Deserialize(object, update);
}
