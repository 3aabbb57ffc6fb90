// The design side of a condition: its property page and its JSON form.
#include <rapidjson/document.h>

#include "logic/Condition.h"

uint32_t CCondition::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXParent::GetProperty(id, value, descriptor, first);
}

uint32_t CCondition::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXParent::SetProperty(id, value, descriptor);
}

void CCondition::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys)
{
    CXParent::Serialize(object, allocator, keys);
}

void CCondition::SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    CXParent::SerializeOperation(document, keys);
}

void CCondition::DeserializeCondition(const rapidjson::Value& /*object*/, DeferredReferenceTerms& /*deferred*/,
                                      bool /*send*/)
{
}
