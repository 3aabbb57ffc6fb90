#pragma once
// How a project-tree item reads: its label with the counters engineers see at
// higher access levels, its bold and colour emphasis, its image, and the
// upload-comparison class of its node. Pure rules over a node snapshot.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/trees/TreeItemFacts.h"
#include "ui/trees/TreeLookContext.h"

class CTreeItemLook {
public:
    // Colour words in blue-green-red byte order.
    static constexpr uint32_t kBlack = 0x000000;
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kGreen = 0x00AA00;
    static constexpr uint32_t kRed = 0x0000EE;
    static constexpr uint32_t kAmber = 0x00C2FF;

    // The assertion source of the trees.
    static constexpr const char* kAssertSource = "XTree";

    struct Emphasis {
        bool bold = false;
        uint32_t textColour = kBlack;
        uint32_t backColour = kWhite;
        bool operator==(const Emphasis&) const = default;
    };

    // Everything an item is dressed with when its node changes.
    struct Dress {
        std::string label;
        // None: bold and colours are left as the item has them.
        std::optional<Emphasis> emphasis;
        int32_t image = 0;
        // A parent in a pending state joins the trees' blinking list.
        bool joinsBlinkingList = false;
        // The node sits in a conditions container, whose items stay in name order.
        bool sortsSiblings = false;
    };

    static Dress DressItem(const TreeItemFacts& node, const TreeLookContext& context);
    // The full name followed by the counters the access level and the keys call for.
    static std::string BuildLabel(const TreeItemFacts& node, const TreeLookContext& context);
    // Only with the emphasis switch on at user mode 0x4000000 or higher.
    static bool ShowsEmphasis(const TreeLookContext& context);
    static std::optional<Emphasis> GetEmphasis(const TreeItemFacts& node, const TreeLookContext& context);
    // The upload-comparison class 0-13 of the node's match state.
    static uint32_t GetUploadStatusClass(const TreeItemFacts& node);
};
