#include "ui/grids/RoutingEntryColours.h"

#include <algorithm>
#include <array>

#include "foundation/Lang.h"

namespace {

// Sun tracking needs no trigger group.
constexpr uint8_t kSunTracking = 82;
// Actions that need no action group: presence detection, call scene fixed
// light, the Ethernet outputs and direct colour saturation scenes.
constexpr std::array<uint8_t, 7> kNoActionGroupActions = {4, 14, 78, 79, 80, 81, 97};
// Schedules without an action group: the daylight-saving changes and the
// time-triggered Ethernet output.
constexpr std::array<uint8_t, 3> kNoScheduleGroupActions = {12, 13, 81};

bool IsOneOf(uint8_t code, const auto& codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

std::optional<uint32_t> RoutingEntryColours::TextColour(const RoutingEntryRecord& entry)
{
    if (entry.SearchFlag())
        return kSearchFlagText;
    return std::nullopt;
}

std::optional<uint32_t> RoutingEntryColours::RowColour(RoutingEntryViewKind view, const RoutingEntryRecord& entry)
{
    if (entry.BuiltIn())
        return std::nullopt;
    const uint8_t code = entry.ActionCode();
    if (view == RoutingEntryViewKind::Scheduler) {
        if (entry.ActionGroup() != 0 || IsOneOf(code, kNoScheduleGroupActions))
            return std::nullopt;
        return kNoGroupBack;
    }
    if (entry.warning)
        return kWarningBack;
    if ((code != kSunTracking && entry.TriggerGroup() == 0) ||
        (!IsOneOf(code, kNoActionGroupActions) && entry.ActionGroup() == 0))
        return kNoGroupBack;
    return std::nullopt;
}

std::vector<uint32_t> RoutingEntryColours::MarkTextIds(const RoutingEntryRecord& entry)
{
    std::vector<uint32_t> ids;
    if (entry.Disabled())
        ids.push_back(kDisabledTextId);
    if (!entry.Enabled())
        ids.push_back(kNotEnabledTextId);
    if (entry.family == kPowerUpFamily && entry.CalledAtPowerUp())
        ids.push_back(kPowerUpTextId);
    return ids;
}

bool RoutingEntryColours::CellToolTip(int32_t column, const RoutingEntryRecord* entry, std::string& text)
{
    if (column != 0 || entry == nullptr)
        return false;
    for (uint32_t id : MarkTextIds(*entry))
        text += " " + GetLang().GetText(id);
    return true;
}
