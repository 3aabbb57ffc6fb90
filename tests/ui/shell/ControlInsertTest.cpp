/*
 * Checks how CControlInsert::Build turns the facts about a node, a popup key and a product
 * catalogue into the entries of the insert menu. Small helpers make a catalogue whose texts and
 * pictures are computed from ids, so expected values can be worked out by hand, and flatten the
 * entries for comparison. Builds that offer products also fill a CProductCommandMap, and the later
 * tests read it back to see that a command id still leads to its product after further builds. The
 * closing tests cover the start of the numbering, the main menu's placeholder and the real texts
 * behind the captions.
 */
#include "ui/shell/ControlInsert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/records/Gtin.h"
#include "model/records/ProductCategories.h"
#include "ui/shell/ControlMenuBarInsert.h"
#include "ui/shell/MenuBuilder.h"
#include "ui/shell/ProductCommandMap.h"

namespace {

// Flag bit that lets a node take children; a row with flags set to 0 gets only the disabled 51523
// entry.
constexpr uint32_t kParent = 1u << 25;
constexpr int32_t kDali = 0, kDmx = 2, kRoot = 3, kRoutings = 4, kConditions = 8, kBracket = 9, kScheduler = 13;
constexpr int32_t kLoadFamily = 14; // the family the products below are of

// A product of the test catalogue: sub-family 100 + n, GTIN of item reference n.
CControlInsert::Product MakeProduct(int n, int32_t category, bool withGtin = true, int32_t family = kLoadFamily)
{
    // The sub-family repeats every 50 products, so products 1 and 51 both get 101; the name and,
    // where there is one, the GTIN tell them apart.
    CControlInsert::Product product;
    product.name = "P" + std::to_string(n);
    // A product without GTIN carries 0 here, and the menu lists it after those that have one.
    product.id = CProductId(static_cast<uint32_t>(100 + n % 50),
                            withGtin ? CGtin::Compose(2001234, static_cast<uint32_t>(n)).GetValue() : 0);
    product.category = category;
    product.family = family;
    product.imageIndex = 500 + n;
    return product;
}

CControlInsert::Catalogue TestCatalogue(std::vector<CControlInsert::Product> products = {})
{
    CControlInsert::Catalogue catalogue;
    // Each source puts its own letter before the id, so a caption shows which text was asked for:
    // id 1000 gives T1000 as title and D1000 as detail.
    catalogue.title = [](int32_t id) { return "T" + std::to_string(id); };
    catalogue.fullText = [](int32_t id) { return "F" + std::to_string(id); };
    catalogue.detail = [](int32_t id) { return "D" + std::to_string(id); };
    // Every sub-family has a look here, with its picture at sub-family plus 1000: kind 17 becomes
    // S17 with picture 1017. The test of a kind without a look replaces this function.
    catalogue.bySubFamily = [](uint32_t sub) -> std::optional<CControlInsert::Look> {
        return CControlInsert::Look{"S" + std::to_string(sub), static_cast<int32_t>(sub) + 1000};
    };
    catalogue.products = std::move(products);
    // Only the address is kept, so the category table has to outlive the catalogue.
    catalogue.categories = &GetProductCategories();
    return catalogue;
}

// A parent node of the family that takes children of kLoadFamily.
InsertMenuFacts Parent(int32_t family)
{
    // The defaults by themselves stand for no node at all; the node, the flag and canAddChild must
    // all be set before children are offered.
    InsertMenuFacts facts;
    facts.hasNode = true;
    facts.flags = kParent;
    facts.canAddChild = true;
    facts.family = family;
    // Products of other families fail this check: MakeProduct(5, 4, true, 99) has the right
    // category and still gets no entry.
    facts.acceptsFamily = [](int32_t f) { return f == kLoadFamily; };
    // Tied to the family, so that a scheduler node has its scheduler unless a row takes it away.
    facts.hasScheduler = family == kScheduler;
    return facts;
}

// Takes the top level only, in menu order; what lies inside a popup has to be read from its
// children.
std::vector<int32_t> Ids(const std::vector<InsertMenuEntry>& entries)
{
    std::vector<int32_t> ids;
    for (const InsertMenuEntry& entry : entries)
        ids.push_back(entry.commandId);
    return ids;
}

// Looks at the top level only and returns a pointer into the given vector, so the vector must stay
// alive and unchanged while the entry is used.
const InsertMenuEntry* Find(const std::vector<InsertMenuEntry>& entries, int32_t id)
{
    for (const InsertMenuEntry& entry : entries)
        if (entry.commandId == id)
            return &entry;
    return nullptr;
}

// Every item of the tree of popups, depth first.
void Items(const std::vector<InsertMenuEntry>& entries, std::vector<const InsertMenuEntry*>& out)
{
    // Stores addresses of entries inside the tree, so the result is valid only as long as the tree
    // is. Popups are walked but not stored themselves.
    for (const InsertMenuEntry& entry : entries) {
        if (entry.kind == InsertMenuEntry::Kind::Popup)
            Items(entry.children, out);
        else
            out.push_back(&entry);
    }
}

std::vector<InsertMenuEntry> Build(const InsertMenuFacts& facts, int32_t key = 0,
                                   const CControlInsert::Catalogue& catalogue = TestCatalogue(),
                                   CProductCommandMap* map = nullptr)
{
    // Takes the records when the caller passes no map, and is dropped with them on return; a test
    // that checks products must pass its own.
    CProductCommandMap local;
    return CControlInsert::Build(facts, key, catalogue, map != nullptr ? map : &local);
}

TEST(ControlInsert, OffersWhatTheNodeTheModesAndTheKeyAllow)
{
    // One row per situation. The ids are compared in order, so a row fixes the sequence of the
    // menu as well as its contents.
    struct Case {
        const char* name;
        InsertMenuFacts facts;
        int32_t key;
        std::vector<int32_t> ids;
        // Entries that are disabled; every other is enabled.
        std::set<int32_t> disabled;
    };
    // Changes a copy, so a base such as group can serve several rows without one row's change
    // reaching the next.
    const auto with = [](InsertMenuFacts facts, auto change) {
        change(facts);
        return facts;
    };
    InsertMenuFacts group;
    group.hasNode = true;
    group.isGroup = true;
    group.flags = kParent;
    group.canAddChild = true;
    group.family = 12;
    // A group takes entries only with this set; the row that clears it expects just the disabled
    // 51523.
    group.routingEntryInsertion = true;

    // Menu order, not numeric order: 40960 comes after 40967.
    const std::vector<int32_t> terms = {40961, 40962, 40963, 40964, 40965, 40966, 40967, 40960, 40968, 40969};
    // The first rows settle which state wins when several hold. Busy together with live mode 1
    // gives 51873, busy alone 51874 with or without a category key, and live mode 1 alone 51860,
    // each as a single disabled entry. Without a frame there is no entry at all, not even a
    // disabled one. In the scheduler rows a daylight-saving kind already present, 35 or 36,
    // disables its own command, 51628 or 51629, but keeps it in the list.
    const std::vector<Case> cases = {
        {"busy in live mode 1", with(Parent(kDali), [](auto& f) { f.busy = true, f.liveApplicationMode = 1; }), 0,
         {51873}, {51873}},
        {"busy", with(Parent(kDali), [](auto& f) { f.busy = true; }), 0, {51874}, {51874}},
        {"busy, a category popup", with(Parent(kDali), [](auto& f) { f.busy = true; }), 35, {51874}, {51874}},
        {"live mode 1", with(Parent(kDali), [](auto& f) { f.liveApplicationMode = 1; }), 0, {51860}, {51860}},
        {"no frame", with(Parent(kDali), [](auto& f) { f.hasFrame = false; }), 0, {}, {}},
        {"no node", InsertMenuFacts{}, 0, {51803}, {51803}},
        {"a full parent", with(Parent(kConditions), [](auto& f) { f.canAddChild = false; }), 0, {51523}, {51523}},
        {"a node without children", with(Parent(kDali), [](auto& f) { f.flags = 0; }), 0, {51523}, {51523}},
        {"a group without routing-entry insertion", with(group, [](auto& f) { f.routingEntryInsertion = false; }), 0,
         {51523}, {51523}},
        {"conditions container", Parent(kConditions), 0, {40704, 40705, 40706, 40707}, {}},
        {"condition bracket", Parent(kBracket), 0, terms, {}},
        {"groups container", Parent(11), 0, {41000}, {}},
        {"scheduler holding a daylight-saving enable entry",
         with(Parent(kScheduler), [](auto& f) { f.scheduleKinds = {35}; }), 0,
         {51612, 51628, 51629, 51882, 51883, 51639}, {51628}},
        {"scheduler holding both daylight-saving entries",
         with(Parent(kScheduler), [](auto& f) { f.scheduleKinds = {35, 36}; }), 0,
         {51612, 51628, 51629, 51882, 51883, 51639}, {51628, 51629}},
        {"scheduler node without its scheduler", with(Parent(kScheduler), [](auto& f) { f.hasScheduler = false; }), 0,
         {51612, 51882, 51883, 51639}, {}},
        {"routing-entries container", Parent(kRoutings), 0,
         {51607, 51609, 51608, 51627, 51626, 51652, 51653, 51638}, {}},
        {"routing-entries container with blinds and sun tracking",
         with(Parent(kRoutings), [](auto& f) { f.blinds = f.sunTracking = true; }), 0,
         {51607, 51609, 51608, 51627, 51626, 51652, 51651, 51644, 51653, 51638}, {}},
        {"blinds popup", Parent(kRoutings), 51651, {51647, 51648, 51649, 51654}, {}},
        {"a DALI line", Parent(kDali), 0, {34, 35}, {}},
        {"an RVox bus", Parent(1), 0, {39, 37, 38}, {}},
        {"two groups selected", with(group, [](auto& f) { f.multiple = true; }), 0,
         {51607, 51609, 51608, 51627, 51626, 51652, 51653, 51638}, {}},
        {"one group selected", group, 0, {51607, 51627, 51652, 51653, 51638}, {}},
        {"a group's links popup", group, 51608, {51623, 51624, 51625}, {}},
        {"a group's redirects popup", group, 51609, {51617, 51618, 51619}, {}},
        {"a group's light-sensor popup", group, 51652, {51630, 51646, 51650}, {}},
        {"a group under a category key", group, 36, {}, {}},
        {"nothing to insert", Parent(kDmx), 0, {51802}, {51802}},
        {"restricted on the system root", with(Parent(kRoot), [](auto& f) { f.restricted = true; }), 0, {51802},
         {51802}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<InsertMenuEntry> entries = Build(c.facts, c.key);
        EXPECT_EQ(Ids(entries), c.ids);
        // Enabled is checked by command id, not by position, so this still tells something when
        // the order above is wrong. Only ids found in the menu are looked up, so a row's disabled
        // ids must also stand in its ids.
        for (const InsertMenuEntry& entry : entries)
            EXPECT_EQ(entry.enabled, c.disabled.count(entry.commandId) == 0) << entry.commandId;
    }
}

TEST(ControlInsert, EntriesCarryTheirCaptionsSubFamiliesAndIcons)
{
    // The disabled entries are captioned and explained by their texts.
    InsertMenuFacts full = Parent(kConditions);
    // A full parent is enough to reduce the menu to its single disabled entry.
    full.canAddChild = false;
    const std::vector<InsertMenuEntry> disabled = Build(full);
    ASSERT_EQ(disabled.size(), 1u);
    // One text id feeds both strings, the caption through title and the status text through
    // detail.
    EXPECT_EQ(disabled[0].textId, 1000);
    EXPECT_EQ(disabled[0].caption, "T1000");
    EXPECT_EQ(disabled[0].statusText, "D1000");

    // Kinds are named and pictured by their product information.
    const std::vector<InsertMenuEntry> brackets = Build(Parent(kConditions));
    ASSERT_EQ(brackets.size(), 4u);
    // In menu order again: the second entry is kind 19, so it must read S19 and have picture 1019.
    const std::vector<uint32_t> kinds = {17, 19, 18, 20};
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(brackets[i].subFamily, kinds[i]);
        EXPECT_EQ(brackets[i].caption, "S" + std::to_string(kinds[i]));
        EXPECT_EQ(brackets[i].imageIndex, static_cast<int32_t>(kinds[i]) + 1000);
    }

    // A kind without product information keeps its entry, bare.
    CControlInsert::Catalogue bare = TestCatalogue();
    // Takes the place of the lookup that finds a look for every kind.
    bare.bySubFamily = [](uint32_t) { return std::nullopt; };
    const std::vector<InsertMenuEntry> groups = Build(Parent(11), 0, bare);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].commandId, 41000);
    EXPECT_TRUE(groups[0].caption.empty());
    // With no look to take a picture from, the index stays at -1.
    EXPECT_EQ(groups[0].imageIndex, -1);

    // The routing-entry popups: captions by text, their own pictures, their items inside.
    InsertMenuFacts routings = Parent(kRoutings);
    // Without this, popup 51651 is absent from the menu, as the plain routing-entries row of the
    // first test shows.
    routings.blinds = true;
    const std::vector<InsertMenuEntry> entries = Build(routings);
    // Maps each popup's command to its caption and picture. The T shows that title was used, and
    // the small picture numbers cannot come from bySubFamily, which gives 1000 or more.
    const std::map<int32_t, std::pair<std::string, int32_t>> popups = {
        {51609, {"T1005", 7}}, {51608, {"T999", 8}}, {51652, {"T8", 10}}, {51651, {"T2158", 14}}};
    for (const auto& [id, look] : popups) {
        SCOPED_TRACE(id);
        const InsertMenuEntry* popup = Find(entries, id);
        // A popup that is not there ends the test here, since the lines below read through the
        // pointer.
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->kind, InsertMenuEntry::Kind::Popup);
        EXPECT_EQ(popup->caption, look.first);
        EXPECT_EQ(popup->imageIndex, look.second);
        EXPECT_FALSE(popup->children.empty());
    }
    // The popup already holds its items in the top-level build; for a group the same three ids
    // come back when 51609 is passed as the key.
    EXPECT_EQ(Ids(Find(entries, 51609)->children), (std::vector<int32_t>{51617, 51618, 51619}));
}

TEST(ControlInsert, ADaliLineShowsTheTwoTopCategoriesOrTheControlDeviceCategoriesDirectly)
{
    const ProductCategories& categories = GetProductCategories();
    // Walks the category table itself, so the test needs no list of expected ids. Category 41 is
    // both start and end of the walk: passing it asks for the first child, getting it back means
    // there are no more.
    const auto childrenOf = [&](int32_t parent) {
        std::set<int32_t> ids;
        for (int32_t id = categories.GetNextChild(41, parent); id != 41; id = categories.GetNextChild(id, parent))
            ids.insert(id);
        return ids;
    };
    const auto expectCategoryPopups = [&](const std::vector<InsertMenuEntry>& entries, int32_t parent) {
        const std::vector<int32_t> ids = Ids(entries);
        // Compared as sets, because the menu sorts by name while the table has its own order; the
        // sorting is checked separately below.
        EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), childrenOf(parent));
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].kind, InsertMenuEntry::Kind::Popup);
            EXPECT_EQ(entries[i].caption, categories.GetName(entries[i].commandId));
            if (i > 0) {
                // Less or equal, so that two categories may share a name.
                EXPECT_LE(entries[i - 1].caption, entries[i].caption) << "sorted by name";
            }
        }
    };

    const std::vector<InsertMenuEntry> open = Build(Parent(kDali));
    ASSERT_EQ(Ids(open), (std::vector<int32_t>{34, 35}));
    // The F shows that these two popups use fullText, unlike the routing-entry popups, which use
    // title.
    EXPECT_EQ(open[0].caption, "F1193");
    EXPECT_EQ(open[1].caption, "F301");
    expectCategoryPopups(open[0].children, 34);
    expectCategoryPopups(open[1].children, 35);
    // Nested categories are built with their parent: Ballasts (36) under Control Gear.
    const InsertMenuEntry* ballasts = Find(open[0].children, 36);
    ASSERT_NE(ballasts, nullptr);
    expectCategoryPopups(ballasts->children, 36);

    InsertMenuFacts restricted = Parent(kDali);
    // With restricted set, the level of 34 and 35 is left out: the children of 35 stand at the top
    // and nothing of 34 is offered.
    restricted.restricted = true;
    expectCategoryPopups(Build(restricted), 35);
}

TEST(ControlInsert, ProductsAreNumberedByCategoryAndRecordedInTheMap)
{
    // Category 4 (LED Drivers) numbers from 60400, the uncategorised from 60000;
    // products of another family or category are left out.
    std::vector<CControlInsert::Product> products = {
        MakeProduct(1, 4), MakeProduct(2, 41), MakeProduct(3, 4, false), MakeProduct(4, 4),
        MakeProduct(5, 4, true, 99), MakeProduct(6, 5), MakeProduct(7, 41, false),
    };
    // P4 gets item reference 777 in place of 4, the one reference that the catalogue below lists
    // as a group start.
    products[3].id = CProductId(104, CGtin::Compose(2001234, 777).GetValue());
    CControlInsert::Catalogue catalogue = TestCatalogue(products);
    catalogue.groupStartReferences = {777};
    CProductCommandMap map;

    // Numbers follow the catalogue's order, positions the sorting: P1, P3 and P4 get 60400, 60401
    // and 60402, then P3 goes to the end for lack of a GTIN. P2, P6 and P7 have another category
    // and P5 another family, so none of them uses up a number.
    const std::vector<InsertMenuEntry> category = Build(Parent(kDali), 4, catalogue, &map);
    // GTIN products first; products without GTIN after them, the first of those a group start.
    ASSERT_EQ(Ids(category), (std::vector<int32_t>{60400, 60402, 60401}));
    EXPECT_EQ(category[0].caption, "P1");
    EXPECT_EQ(category[0].imageIndex, 501);
    EXPECT_FALSE(category[0].beginGroup);
    EXPECT_EQ(category[1].caption, "P4");
    EXPECT_TRUE(category[1].beginGroup) << "an item reference of the catalogue's set";
    EXPECT_EQ(category[2].caption, "P3");
    EXPECT_TRUE(category[2].beginGroup);

    // Key 0 under kDmx lists the uncategorised products directly. The same map is passed again, so
    // these records join those of the first build.
    const std::vector<InsertMenuEntry> top = Build(Parent(kDmx), 0, catalogue, &map);
    ASSERT_EQ(Ids(top), (std::vector<int32_t>{60000, 60001}));
    EXPECT_EQ(top[0].caption, "P2");
    EXPECT_EQ(top[1].caption, "P7");

    // Both builds' records stay; each names its item's product.
    const std::map<int32_t, int> expected = {{60400, 1}, {60402, 4}, {60401, 3}, {60000, 2}, {60001, 7}};
    // Three records from category 4 and two uncategorised make five; a build that cleared the map
    // would leave two.
    EXPECT_EQ(map.Size(), expected.size());
    for (const auto& [command, n] : expected) {
        SCOPED_TRACE(command);
        const std::optional<CProductCommandMap::Record> record = map.Find(command);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->family, kLoadFamily);
        // Product Pn stands at index n - 1 of the vector.
        EXPECT_EQ(record->product.GetSubFamily(), products[static_cast<size_t>(n - 1)].id.GetSubFamily());
        EXPECT_EQ(record->product.GetGtin(), products[static_cast<size_t>(n - 1)].id.GetGtin());
    }
}

TEST(ControlInsert, TwoCategoriesKeepTheirCommandsAcrossRebuilds)
{
    // Categories 1 and 2 have neighbouring blocks, from 60100 and from 60200, and both builds
    // write to one map.
    const CControlInsert::Catalogue catalogue =
        TestCatalogue({MakeProduct(1, 1), MakeProduct(2, 1), MakeProduct(3, 2), MakeProduct(4, 2)});
    CProductCommandMap map;
    Build(Parent(kDali), 1, catalogue, &map);
    Build(Parent(kDali), 2, catalogue, &map);
    ASSERT_TRUE(map.Find(60100).has_value());
    // 60100 and 60101 must still lead to the first category's products, although the second build
    // has written to the map since.
    EXPECT_EQ(map.Find(60100)->product.GetGtin(), catalogue.products[0].id.GetGtin());
    EXPECT_EQ(map.Find(60101)->product.GetGtin(), catalogue.products[1].id.GetGtin());
    EXPECT_EQ(map.Find(60200)->product.GetGtin(), catalogue.products[2].id.GetGtin());
    EXPECT_EQ(map.Find(60201)->product.GetGtin(), catalogue.products[3].id.GetGtin());
    // A rebuild for the first category after other products reuses its ids for the same products.
    Build(Parent(kDali), 1, catalogue, &map);
    EXPECT_EQ(map.Find(60100)->product.GetGtin(), catalogue.products[0].id.GetGtin());
    // Reused ids overwrite their records rather than add new ones: two per category, four in all.
    EXPECT_EQ(map.Size(), 4u);
}

TEST(ControlInsert, ACategoryOfMoreThanAHundredProductsKeepsEveryItemsProduct)
{
    // 105 dimmers (category 1) and three converters (category 2), both under Control Gear.
    std::vector<CControlInsert::Product> products;
    // Sub-families repeat within these 105, so only the GTIN can prove that a command leads to the
    // right dimmer.
    for (int n = 1; n <= 105; ++n)
        products.push_back(MakeProduct(n, 1));
    // Starting at 201 keeps the names clear of the dimmers', so that gtinOf has one entry per
    // product.
    for (int n = 201; n <= 203; ++n)
        products.push_back(MakeProduct(n, 2));
    const CControlInsert::Catalogue catalogue = TestCatalogue(products);
    CProductCommandMap map;
    // Key 34 builds both category popups in a single pass, so a clash between their numbers would
    // show within one menu.
    const std::vector<InsertMenuEntry> entries = Build(Parent(kDali), 34, catalogue, &map);

    const InsertMenuEntry* dimmers = Find(entries, 1);
    const InsertMenuEntry* converters = Find(entries, 2);
    ASSERT_NE(dimmers, nullptr);
    ASSERT_NE(converters, nullptr);
    ASSERT_EQ(dimmers->children.size(), 105u);
    // The first hundred keep their block; the rest go past every category's block.
    EXPECT_EQ(dimmers->children[0].commandId, 60100);
    EXPECT_EQ(dimmers->children[99].commandId, 60199);
    // Going on from 60199 would give 60200, the first converter's id, so item 101 jumps to 64100.
    // The last category block is that of 40, from 64000 to 64099.
    EXPECT_EQ(dimmers->children[100].commandId, 64100);
    EXPECT_EQ(dimmers->children[104].commandId, 64104);
    EXPECT_EQ(Ids(converters->children), (std::vector<int32_t>{60200, 60201, 60202}));

    // No command id twice, and every item inserts the product it names.
    std::vector<const InsertMenuEntry*> items;
    Items(entries, items);
    // Maps caption to GTIN, so that each item is checked by the name it shows.
    std::map<std::string, uint64_t> gtinOf;
    for (const CControlInsert::Product& product : products)
        gtinOf[product.name] = product.id.GetGtin();
    std::set<int32_t> seen;
    size_t productItems = 0;
    for (const InsertMenuEntry* item : items) {
        // Only product commands have a product to look up; other entries are passed over.
        if (!CProductCommandMap::IsProductCommand(item->commandId))
            continue;
        ++productItems;
        // insert reports false for an id met before, which is how a duplicate shows.
        EXPECT_TRUE(seen.insert(item->commandId).second) << item->commandId;
        const std::optional<CProductCommandMap::Record> record = map.Find(item->commandId);
        ASSERT_TRUE(record.has_value()) << item->commandId;
        EXPECT_EQ(record->product.GetGtin(), gtinOf.at(item->caption)) << item->caption;
    }
    // 105 dimmers and 3 converters make 108. A product lost from the menu would not disturb the
    // loop, so it is caught here.
    EXPECT_EQ(productItems, products.size());
}

TEST(ControlInsert, NumberingStartsByKey)
{
    // A category's block starts at 60000 plus 100 times its key, so 26 gives 62600. Category 41
    // and a popup's command such as 51608 have no block of their own and start at 60000, like key
    // 0.
    for (const auto& [key, first] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 60000}, {1, 60100}, {26, 62600}, {40, 64000}, {41, 60000}, {51608, 60000}})
        EXPECT_EQ(CControlInsert::FirstProductCommand(key), first) << key;
}

TEST(ControlInsert, TheMainMenuPlaceholderHoldsTheNestedInsertPopupDisabledWhileBusy)
{
    const std::vector<MenuItem> items = CControlMenuBarInsert::Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].commandId, 51517);
    EXPECT_EQ(items[0].textId, 44);
    // Busy may change only whether the popup is enabled, not whether it is there, so both states
    // are laid out.
    for (bool busy : {false, true}) {
        const std::vector<MenuEntry> entries =
            CControlMenuBarInsert::Layout(busy, [](int32_t id) { return "T" + std::to_string(id); });
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, MenuEntry::Kind::NestedGroup);
        // The nested popup has its own text, 1257, while the placeholder item carries text 44.
        EXPECT_EQ(entries[0].caption, "T1257");
        EXPECT_EQ(entries[0].enabled, !busy);
    }
}

TEST(ControlInsert, EveryCaptionTextHasAnEnglishText)
{
    // The tests above use made-up texts such as T1000, which would hide an id that has no real
    // one; here the ids go to the language texts themselves.
    for (int32_t id : {1257, 44, 1000, 1001, 1002, 1003, 1004, 1005, 999, 8, 2158, 1193, 301, 597})
        EXPECT_FALSE(CMenuBuilder::LanguageTitle(id).empty()) << id;
}

} // namespace
