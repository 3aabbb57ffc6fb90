#pragma once
// What the routers view does with a notification. With a payload (any
// thread) it only records codes and takes removed routers out of its rows:
// a router added to discovery asks for a rebuild (code 2), a removed or a
// painted router's update for a relayout (code 4). On the pump (main thread)
// a language change counts as a rebuild, a rebuild lays out at once, and a
// relayout waits until more than a second has passed since the last one; a
// relayout that has to wait stays pending, so the pump brings it again.
// Qt-free; nodes are compared by pointer only, never read.
#include <cstdint>
#include <vector>

class CXNode;

class RoutersViewThrottle {
public:
    static constexpr uint32_t kRebuildCode = 0x2;
    static constexpr uint32_t kRelayoutCode = 0x4;
    static constexpr uint32_t kLanguageCode = 0x20;
    static constexpr uint32_t kAddNodeCode = 0x40;
    static constexpr uint32_t kRemoveNodeCode = 0x80;
    static constexpr uint32_t kUpdateTransientCode = 0x1;
    static constexpr uint32_t kUpdateCode = 0x100;
    // A relayout follows the last one only after more than this long.
    static constexpr uint32_t kRelayoutPeriodMs = 1000;

    struct Noted {
        uint32_t pending = 0;           // the codes to add
        const CXNode* removed = nullptr; // the removed node, for the selected-node pointer
    };
    // A notification with its payload. rows and observed (the routers painted
    // last) are the view's, under its observer lock; every occurrence of a
    // removed router leaves rows. An empty payload notes nothing.
    static Noted OnPayload(uint32_t low, const std::vector<CXNode*>& payload, const CXNode* discovery,
                           const std::vector<CXNode*>& observed, std::vector<CXNode*>& rows);
    // The node a removal names: the payload's only node, or the second of two
    // (the parent comes first); null otherwise.
    static const CXNode* RemovedNode(const std::vector<CXNode*>& payload);

    struct Plan {
        bool applyLanguage = false;
        bool rebuild = false;  // rebuild and relayout
        bool relayout = false; // relayout only
        uint32_t handled = 0;  // the codes to clear
    };
    // The pump's codes at the 32-bit millisecond tick now, after the
    // relayout at lastRelayout; the tick may wrap.
    static Plan OnPump(uint32_t low, uint32_t now, uint32_t lastRelayout);
};
