// The JSON form of the condition container.
#include "logic/Conditions.h"

#include <rapidjson/document.h>

void CConditions::SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    CXQueue::SerializeOperation(document, keys);
}

void CConditions::ForEachCondition(rapidjson::Value& /*object*/,
                                   rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& /*allocator*/,
                                   const std::vector<uint32_t>& /*keys*/)
{
}

void CConditions::Deserialize(const rapidjson::Value& object, bool update)
{
    CXQueue::Deserialize(object, update);
}

CCondition* CConditions::DeserializeCondition(const rapidjson::Value& /*object*/, DeferredReferenceTerms& /*deferred*/,
                                              bool /*send*/)
{
    return nullptr;
}
