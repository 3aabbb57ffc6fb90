#pragma once
// The small status mark drawn after an item's text: which status bitmap the
// node's state calls for (some only in one blink phase) and where it goes.
#include <cstdint>

#include "ui/trees/TreeItemFacts.h"

class CTreeStatusMark {
public:
    // Bitmap resources of the marks.
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kRouterDiscoveryMark = 1317;
    static constexpr uint32_t kStatus10Mark = 968;
    static constexpr uint32_t kStatus20Mark = 1034;
    static constexpr uint32_t kStatus8Mark = 1149;
    static constexpr uint32_t kStatus2Mark = 1150;
    static constexpr uint32_t kMissingMark = 962;
    static constexpr uint32_t kStatus1Mark = 983;
    static constexpr uint32_t kStatus8000000Mark = 1356;
    static constexpr uint32_t kStatus2000000Mark = 1352;
    static constexpr uint32_t kDeviceBit30Mark = 1111;
    static constexpr uint32_t kUnsynchronisedMark = 1105;

    // The router discovery flag that marks a router.
    static constexpr uint32_t kRouterDiscoveryFlag = 0x20;

    struct Place {
        int x = 0;
        int y = 0;
        int width = 8;
        int height = 8;
        bool operator==(const Place&) const = default;
    };

    // A bitmap and where it goes on an item; no place for kNone.
    struct Painting {
        uint32_t bitmap = kNone;
        Place place;
        bool operator==(const Painting&) const = default;
    };

    // The bitmap resource of the node's mark, kNone for no mark.
    static uint32_t ChooseBitmap(const TreeItemFacts& node, bool blinkPhase);
    // The mark's rectangle for an item whose text rectangle starts at (left, top).
    static Place PlaceMark(int textLeft, int textTop);
    // The node's mark placed on its item.
    static Painting Choose(const TreeItemFacts& node, bool blinkPhase, int textLeft, int textTop);

    // The marks are placed from the text edge of the trees' item layout: a
    // 16-pixel image and a 3-pixel gap after the item's start, whatever the
    // style draws there, so that they stay in the item's indentation column.
    static constexpr int kImageWidth = 16;
    static constexpr int kTextGap = 3;
    static int TextLeft(int itemLeft) { return itemLeft + kImageWidth + kTextGap; }
};
