#pragma once
// The upload-comparison marks of the device and upload trees: while a design
// is compared with the live system they replace the status marks, and tell
// by their picture how each node compares with its partner.
#include <cstdint>

#include "ui/trees/TreeItemFacts.h"
#include "ui/trees/TreeStatusMark.h"

class CTreeUploadMark {
public:
    // Bitmap resources of the marks, by upload-comparison class.
    static constexpr uint32_t kNone = CTreeStatusMark::kNone;
    static constexpr uint32_t kClass0Mark = 967;
    static constexpr uint32_t kClass1Mark = 937;
    static constexpr uint32_t kClass2Mark = 933;
    static constexpr uint32_t kClass3Mark = 957;
    static constexpr uint32_t kClass4Mark = 956;
    static constexpr uint32_t kClass5Mark = 964;
    static constexpr uint32_t kClass5OtherPhaseMark = 966;
    static constexpr uint32_t kClass7Mark = 963;
    static constexpr uint32_t kClass7OtherPhaseMark = 965;
    static constexpr uint32_t kClass9Mark = 1001;
    static constexpr uint32_t kClass11Mark = 1109;
    // A node of the application root whose hardware is missing.
    static constexpr uint32_t kMissingLiveMark = 1108;

    static constexpr uint32_t kMissingStatus = 0x4;

    // The trees compare while the wide-indent flag is set and the
    // application root has a partner (the design being compared).
    static bool IsComparing(bool wideIndent, bool appRootMatched) { return wideIndent && appRootMatched; }

    // The bitmap resource of the node's comparison mark, kNone for no mark.
    static uint32_t ChooseBitmap(const TreeItemFacts& node, bool blinkPhase);
    // The mark's rectangle for an item whose text rectangle starts at (left, top).
    static CTreeStatusMark::Place PlaceMark(int textLeft, int textTop);
    static CTreeStatusMark::Painting Choose(const TreeItemFacts& node, bool blinkPhase, int textLeft, int textTop);
    // The device and upload trees' choice: the comparison mark while
    // comparing, else the status mark.
    static CTreeStatusMark::Painting ChooseForComparingTree(const TreeItemFacts& node, bool blinkPhase, bool comparing,
                                                            int textLeft, int textTop);
};
