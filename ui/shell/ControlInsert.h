#pragma once
// What the Insert menus offer for the node selected in the active pane:
// condition brackets and terms, groups, schedule and routing entries, and the
// catalogue's products sorted into product categories. The builder decides the
// entries from a plain record of the frame's and the node's state; category
// popups are built with their parent, so one build gives the whole tree of
// popups. Each listed product's command id is written into the frame's
// product-command map, so that choosing it inserts that product.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/records/ProductId.h"

class CProductCommandMap;
class ProductCategories;

// The state the builder looks at, taken by the frame when the popup is made.
struct InsertMenuFacts {
    bool busy = false; // a long operation runs
    int32_t liveApplicationMode = 0;
    bool hasFrame = true;
    // The local node is live and the user level is below 0x4000000.
    bool restricted = false;
    // User level 0x4000000 or higher and bit 0 of option word 2.
    bool routingEntryInsertion = false;
    bool blinds = false;      // "/blinds"
    bool sunTracking = false; // "/suntracking"

    // The node the items are for: the pane's selected node, or in multiple
    // mode the first of the pane's selected nodes.
    bool hasNode = false;
    bool multiple = false;
    bool isGroup = false;
    uint32_t flags = 0; // bit 25: the node holds children
    bool canAddChild = false;
    int32_t family = 0;
    // Whether the node takes a child of that product family.
    std::function<bool(int32_t family)> acceptsFamily;
    // Whether the local node has its scheduler, and the sub-families of that scheduler's entries.
    bool hasScheduler = false;
    std::set<uint32_t> scheduleKinds;
};

// One entry of an Insert popup.
struct InsertMenuEntry {
    enum class Kind { Item, Popup };
    Kind kind = Kind::Item;
    int32_t commandId = 0;
    int32_t textId = -1;    // the language text of the caption, -1 when none
    std::string caption;    // UTF-8
    std::string statusText; // the hover text of an entry captioned by a text id
    uint32_t subFamily = 161; // the product kind an item inserts (161: none)
    int32_t imageIndex = -1;  // in the 16-pixel application image list; -1: no icon
    bool enabled = true;
    bool beginGroup = false;
    std::vector<InsertMenuEntry> children; // a popup's own entries

    bool operator==(const InsertMenuEntry&) const = default;
};

class CControlInsert {
public:
    static constexpr int32_t kInsertPopup = 51517;
    static constexpr int32_t kLinksPopup = 51608;
    static constexpr int32_t kRedirectsPopup = 51609;
    static constexpr int32_t kBlindsPopup = 51651;
    static constexpr int32_t kLightSensorPopup = 51652;
    // The first command of the uncategorised products, and the block each category numbers in.
    static constexpr int32_t kUncategorisedFirst = 60000;
    static constexpr int32_t kCategoryBlock = 100;
    static constexpr int32_t kLastCategoryKey = 40;

    // A product of the catalogue's product list, with what its product information says.
    struct Product {
        std::string name;
        CProductId id;
        int32_t category = 41;
        // The product information's family and 16-pixel image; no family without information.
        std::optional<int32_t> family;
        int32_t imageIndex = -1;
    };
    // The name and 16-pixel image of a sub-family's product information.
    struct Look {
        std::string name;
        int32_t imageIndex = -1;
    };

    // Where the builder takes its texts and products from.
    struct Catalogue {
        std::function<std::string(int32_t textId)> title;    // caption part of a language text
        std::function<std::string(int32_t textId)> fullText; // the whole language text
        std::function<std::string(int32_t textId)> detail;   // detail part, for the hover text
        std::function<std::optional<Look>(uint32_t subFamily)> bySubFamily;
        std::vector<Product> products; // in catalogue order
        const ProductCategories* categories = nullptr;
        // Item references of GTINs whose product starts a group in a product list.
        std::set<uint32_t> groupStartReferences;
    };

    // The catalogue of the running program: the language table, the node
    // factory's product list and product information, the product categories.
    static Catalogue FromFactory();
    // The catalogue's item references that start a group in a product list.
    static const std::set<uint32_t>& CatalogueGroupStarts();

    // The entries of the popup with that key (0 for the top level, a product
    // category for a category popup, or one of the routing-entry popup ids).
    // A null map is an assertion report when a product is listed; nothing is stored then.
    static std::vector<InsertMenuEntry> Build(const InsertMenuFacts& facts, int32_t key, const Catalogue& catalogue,
                                              CProductCommandMap* commands);

    // The first product command id of a popup with that key.
    static int32_t FirstProductCommand(int32_t key);

private:
    struct Run;
    static void BuildItems(Run& run, int32_t key, std::vector<InsertMenuEntry>& out);
    static void AddRoutingEntries(Run& run, int32_t key, std::vector<InsertMenuEntry>& out);
    static void AddCategoryPopups(Run& run, int32_t parent, std::vector<InsertMenuEntry>& out);
    static void AddPopupItem(Run& run, int32_t id, std::string caption, int32_t imageIndex,
                             std::vector<InsertMenuEntry>& out);
    static void AddProductItem(Run& run, int32_t commandId, uint32_t subFamily, std::vector<InsertMenuEntry>& out,
                               bool enabled = true);
    static bool AddProductList(Run& run, int32_t key, std::vector<InsertMenuEntry>& out);
};
