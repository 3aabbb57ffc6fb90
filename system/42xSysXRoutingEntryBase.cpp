#include "system/42xSysXRoutingEntryBase.h"

namespace {

constexpr uint16_t kRoutingEntryType = 235;
constexpr uint16_t kSchedulerEntryType = 242;
constexpr uint16_t kNoValue = 0xFFFF;

} // namespace

bool IsEmptyLegacyEntry(const C42xSysXNode& node)
{
    const auto* entry = dynamic_cast<const C42xSysXRoutingEntryBase*>(&node);
    if (entry == nullptr || entry->GetEntryValue() != kNoValue)
        return false;
    if (node.GetProductType() == kSchedulerEntryType) {
        const uint32_t action = entry->GetAction();
        const uint32_t low = action & 0xFFFF;
        return (action >> 16) == 0xFFFF && (low == 0x1047 || low == 0x1048);
    }
    if (node.GetProductType() == kRoutingEntryType) {
        const uint32_t trigger = entry->GetTrigger();
        const uint32_t kind = (trigger >> 12) & 0xF;
        return (trigger >> 16) == 0xFFFF && ((trigger >> 8) & 0xF) == 0 && (trigger & 0xFF) == 4 &&
               (kind == 0 || kind == 1 || kind >= 8);
    }
    return false;
}
