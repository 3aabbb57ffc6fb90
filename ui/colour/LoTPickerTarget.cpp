#include "ui/colour/LoTPickerTarget.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    uint32_t last = 0;
    std::unordered_map<uint32_t, ILoTPickerTarget*> byRef;
    std::unordered_map<const ILoTPickerTarget*, uint32_t> byTarget;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

uint32_t LoTPickerTargets::Register(ILoTPickerTarget* target)
{
    if (target == nullptr)
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.byTarget.find(target);
    if (found != registry.byTarget.end())
        return found->second;
    // A reference is never handed out twice, so a stale one never names a new view.
    registry.last = (registry.last + 1) & ~kRefBit;
    if (registry.last == 0)
        registry.last = 1;
    const uint32_t ref = registry.last | kRefBit;
    registry.byRef.emplace(ref, target);
    registry.byTarget.emplace(target, ref);
    return ref;
}

void LoTPickerTargets::Unregister(ILoTPickerTarget* target)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.byTarget.find(target);
    if (found == registry.byTarget.end())
        return;
    registry.byRef.erase(found->second);
    registry.byTarget.erase(found);
}

ILoTPickerTarget* LoTPickerTargets::Find(uint32_t ref)
{
    if ((ref & kRefBit) == 0)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.byRef.find(ref);
    return found != registry.byRef.end() ? found->second : nullptr;
}

uint32_t LoTPickerTargets::RefOf(const ILoTPickerTarget* target)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.byTarget.find(target);
    return found != registry.byTarget.end() ? found->second : 0;
}
