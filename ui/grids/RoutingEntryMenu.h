#pragma once
// The context menu of the routing and scheduler views. Qt-free.
#include <cstdint>
#include <vector>

#include "ui/kit/MenuItem.h"

class RoutingEntryMenu {
public:
    static constexpr int32_t kInsertPopup = 51517;
    static constexpr int32_t kInsertText = 1257;
    // While a progress operation is busy the first item stops it instead.
    static constexpr int32_t kStopLive = 51554;
    static constexpr int32_t kStopLiveText = 1006;
    static constexpr int32_t kStopDesign = 51555;
    static constexpr int32_t kStopDesignText = 998;
    // An item of the node-bound base these views never offer.
    static constexpr int32_t kDroppedCommand = 51633;
    static constexpr int32_t kDroppedText = 590;

    // The menu: the first item, then the node-bound base's items without
    // every {51633, 590}.
    static std::vector<MenuItem> Items(bool progressBusy, bool liveApplicationMode,
                                       const std::vector<MenuItem>& baseItems);
};
