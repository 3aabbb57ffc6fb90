#include "products/RoutingEntries.h"

#include <iterator>

#include "model/XParent.h"

namespace {
constexpr uint32_t kFirstFreeAddress = 0xFFFF;
// Daylight-saving enable and disable: the routers need the design's schedules with them.
constexpr uint32_t kDaylightSavingEnable = 12;
constexpr uint32_t kDaylightSavingDisable = 13;

struct ActionKind {
    uint32_t actionCode;
    uint32_t subFamily;
};

constexpr ActionKind kActionKinds[] = {
    {0, 48},   // RE_SceneRedirect
    {1, 50},   // RE_BlockRedirect
    {2, 49},   // RE_GroupRedirect
    {3, 51},   // RE_HoldRedirect
    {4, 52},   // RE_PresenceRedirect
    {5, 44},   // RE_ConstantLight
    {6, 45},   // RE_SceneLink
    {7, 47},   // RE_BlockLink
    {8, 46},   // RE_GroupLink
    {9, 33},   // Schedule_Schedule
    {10, 54},  // RE_SceneEnable
    {11, 55},  // RE_SceneDisable
    {12, 35},  // DaylightSavingEnable
    {13, 36},  // DaylightSavingDisable
    {14, 43},  // RE_FixedLight
    {71, 39},  // EmergencyFunctionTest
    {72, 40},  // EmergencyDurationTest
    {80, 53},  // RE_SceneEIO
    {81, 34},  // Schedule_EIO
    {82, 63},  // RE_SunTracking
    {84, 61},  // RE_OLoopConstantLight
    {85, 57},  // RE_BlindsControlSomfy
    {86, 62},  // RE_LoopSceneRecall
    {96, 58},  // RE_BlindsControlQMotion
    {97, 59},  // RE_BlindsControlRS485
    {98, 56},  // RE_ColourTempSequencer
    {105, 60}, // the blinds controller's own entry
};
static_assert(std::size(kActionKinds) == 27);
} // namespace

void GetRoutingEntryProductId(uint32_t actionCode, CProductId& out)
{
    for (const ActionKind& kind : kActionKinds) {
        if (kind.actionCode == actionCode) {
            out = CProductId(kind.subFamily, 0);
            return;
        }
    }
}

CXNode* CreateRoutingEntry(uint32_t actionCode, CXParent* parent, uint32_t& address, uint32_t count,
                           const std::string& name)
{
    if (parent == nullptr)
        return nullptr;
    CProductId productId;
    GetRoutingEntryProductId(actionCode, productId);
    const bool daylightSaving = actionCode == kDaylightSavingEnable || actionCode == kDaylightSavingDisable;

    CXNode* entry = nullptr;
    if (count == 1) {
        // One entry takes the description as it was given (none: its default).
        entry = address == kFirstFreeAddress ? parent->InsertNodeAtAvailableAddress(productId, name)
                                             : parent->InsertNodeAtAddress(address, productId, name);
    } else if (count >= 2) {
        for (uint32_t n = 1; n <= count; ++n)
            entry = parent->InsertNodeAtAvailableAddress(productId, name + " " + std::to_string(n));
    }
    address = kFirstFreeAddress;

    if (entry != nullptr && daylightSaving)
        entry->UpdateHardware(true, true);
    return entry;
}
