/*
 * Builds the tree of Insert popups by recursion. Build sets up a Run, BuildItems chooses fixed
 * rows, category popups or a product list from the key and the node's family, and AddPopupItem
 * calls BuildItems again with the popup's id as the next key. The facts stay the same through the
 * whole tree, so the key alone tells one level from another. The Run also carries the product
 * command ids given out so far, which keeps them distinct across the popups. Texts and products
 * come from the Catalogue, which FromFactory fills from the running program.
 */
#include "ui/shell/ControlInsert.h"

#include <algorithm>
#include <utility>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/records/Gtin.h"
#include "model/records/ProductCategories.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "ui/shell/MenuBuilder.h"
#include "ui/shell/ProductCommandMap.h"

namespace {
constexpr const char* kModule = "ControlInsert";
// Bit 25 of the node's flags, 0x2000000. When it is clear, BuildItems offers routing entries or a
// disabled entry instead of children.
constexpr uint32_t kParentFlag = 1u << 25;

// The node families with their own rows.
constexpr int32_t kDaliSubnet = 0;
constexpr int32_t kRVoxSubnet = 1;
constexpr int32_t kSystemRoot = 3;
constexpr int32_t kRoutingEntries = 4;
constexpr int32_t kConditions = 8;
constexpr int32_t kBracket = 9;
constexpr int32_t kGroups = 11;
constexpr int32_t kScheduler = 13;

constexpr int32_t kControlGear = 34;
constexpr int32_t kControlDevices = 35;
constexpr int32_t kBallasts = 36;
constexpr int32_t kCorvantis = 10;

// Images of the routing-entry popups in the 16-pixel list.
constexpr int32_t kRedirectsImage = 7;
constexpr int32_t kLinksImage = 8;
constexpr int32_t kLightSensorImage = 10;
constexpr int32_t kBlindsImage = 14;

// The ids after the last category's block: where a category that outgrows
// its block takes further ids, so that it does not take another category's.
constexpr int32_t kOverflowFirst = (CControlInsert::kLastCategoryKey + 601) * CControlInsert::kCategoryBlock;

// One fixed row; the order of a table is the order in the menu.
struct Row {
    int32_t command;
    uint32_t subFamily;
};
constexpr Row kLinks[] = {{51623, 46}, {51624, 47}, {51625, 45}};
constexpr Row kRedirects[] = {{51617, 49}, {51618, 50}, {51619, 48}};
constexpr Row kLightSensor[] = {{51630, 44}, {51646, 61}, {51650, 62}};
constexpr Row kBlinds[] = {{51647, 57}, {51648, 58}, {51649, 59}, {51654, 60}};
constexpr Row kBrackets[] = {{40704, 17}, {40705, 19}, {40706, 18}, {40707, 20}};
// The rows are not sorted by command: 40960 stands between 40967 and 40968.
constexpr Row kTerms[] = {{40961, 21}, {40962, 22}, {40963, 23}, {40964, 24}, {40965, 25},
                          {40966, 26}, {40967, 27}, {40960, 28}, {40968, 30}, {40969, 31}};

// Sample data: the item references of the sample catalogue's products that
// open a new group in a product list (the first product of each range). The
// maker's catalogue gives its own eleven; an empty set gives no group starts.
#include "products/sample/MenuGroupStartItemReferences.inc"
} // namespace

// The state of one Build call, passed by reference through the recursion. It refers to the
// caller's facts and catalogue, so it must not outlive that call.
struct CControlInsert::Run {
    const InsertMenuFacts& facts;
    const Catalogue& catalogue;
    CProductCommandMap* commands;
    // The product command ids given out in this build.
    std::set<int32_t> used;
};

namespace {

InsertMenuEntry Disabled(const CControlInsert::Catalogue& catalogue, int32_t commandId, int32_t textId)
{
    InsertMenuEntry entry;
    entry.commandId = commandId;
    entry.textId = textId;
    // Calling an empty std::function throws, so a catalogue without text sources leaves these
    // strings empty instead.
    if (catalogue.title)
        entry.caption = catalogue.title(textId);
    if (catalogue.detail)
        entry.statusText = catalogue.detail(textId);
    entry.enabled = false;
    return entry;
}

std::string Title(const CControlInsert::Catalogue& catalogue, int32_t textId)
{
    return catalogue.title ? catalogue.title(textId) : std::string();
}

// A free product command id for a product whose own id is outside its block
// or taken in this build: first after the categories' blocks, then anywhere.
std::optional<int32_t> FreeCommand(const std::set<int32_t>& used)
{
    // The search starts at (40 + 601) * 100 = 64100, just after category 40's block of 64000 to
    // 64099. The second loop goes back over the blocks themselves and can take an id that a later
    // category would have used, which is why AddProductList checks the used ids inside its own
    // block too.
    for (int32_t id = kOverflowFirst; id <= CProductCommandMap::kLastCommand; ++id)
        if (used.count(id) == 0)
            return id;
    for (int32_t id = CProductCommandMap::kFirstCommand; id < kOverflowFirst; ++id)
        if (used.count(id) == 0)
            return id;
    return std::nullopt;
}

} // namespace

// Key 1 gives 601 * 100 = 60100 and key 40 gives 64000. Other keys, 0 and the popup ids included,
// give 60000, whose block of 60000 to 60099 ends just before category 1's.
int32_t CControlInsert::FirstProductCommand(int32_t key)
{
    if (key >= 1 && key <= kLastCategoryKey)
        return (key + 600) * kCategoryBlock;
    return kUncategorisedFirst;
}

std::vector<InsertMenuEntry> CControlInsert::Build(const InsertMenuFacts& facts, int32_t key,
                                                   const Catalogue& catalogue, CProductCommandMap* commands)
{
    Run run{facts, catalogue, commands, {}};
    std::vector<InsertMenuEntry> entries;
    BuildItems(run, key, entries);
    return entries;
}

// Appends the entries for one key to out. The first check that fails decides the result: a missing
// frame is reported and appends nothing, a missing node appends one disabled entry. The node's own
// fields are read only once hasNode is known to be true.
void CControlInsert::BuildItems(Run& run, int32_t key, std::vector<InsertMenuEntry>& out)
{
    const InsertMenuFacts& facts = run.facts;
    const Catalogue& catalogue = run.catalogue;
    if (std::optional<MenuItem> guard = CMenuBuilder::BuilderGuard(facts.busy, facts.liveApplicationMode)) {
        out.push_back(Disabled(catalogue, guard->commandId, guard->textId));
        return;
    }
    if (!facts.hasFrame) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!facts.hasNode) {
        out.push_back(Disabled(catalogue, 51803, 1001));
        return;
    }
    // The nested routing popups come back through this same branch, as the facts have not changed,
    // and AddRoutingEntries then tells them apart by key.
    if (facts.isGroup || (facts.flags & kParentFlag) == 0) {
        if (facts.routingEntryInsertion)
            AddRoutingEntries(run, key, out);
        else
            out.push_back(Disabled(catalogue, 51523, 1002));
        return;
    }
    if (!facts.canAddChild) {
        out.push_back(Disabled(catalogue, 51523, 1000));
        return;
    }

    // Generic because each table is an array of its own length, and so of its own type.
    const auto addRows = [&](const auto& rows) {
        for (const Row& row : rows)
            AddProductItem(run, row.command, row.subFamily, out);
    };
    const int32_t family = facts.family;
    // The keys of nested popups are tested before the family. A node of family 4 still has family
    // 4 when its links popup is built with key 51608; if the family came first, that popup would
    // get the full routing list again and the recursion would not end.
    if (key == kControlGear) {
        AddCategoryPopups(run, kControlGear, out);
    } else if (key == kControlDevices || (facts.restricted && key == 0 && family == kDaliSubnet)) {
        // With restricted set, a family 0 node gets these categories directly at the top level,
        // without the two popups built further down for the unrestricted case.
        AddCategoryPopups(run, kControlDevices, out);
    } else if (key == kCorvantis) {
        AddCategoryPopups(run, kCorvantis, out);
    } else if (key == kBallasts) {
        AddCategoryPopups(run, kBallasts, out);
    } else if (key == kLinksPopup) {
        addRows(kLinks);
    } else if (key == kRedirectsPopup) {
        addRows(kRedirects);
    } else if (key == kBlindsPopup) {
        addRows(kBlinds);
    } else if (key == kLightSensorPopup) {
        addRows(kLightSensor);
    } else if (family == kConditions || family == kGroups || family == kBracket) {
        // These families have a single flat list, so a nonzero key is unexpected; it is reported
        // and the list is still built.
        if (key != 0)
            ReportAssert(kModule, __LINE__);
        if (family == kConditions)
            addRows(kBrackets);
        else if (family == kGroups)
            AddProductItem(run, 41000, 12, out);
        else
            addRows(kTerms);
    } else if (family == kScheduler) {
        AddProductItem(run, 51612, 33, out);
        // Sub-families 35 and 36 are offered once each: with 35 already in scheduleKinds, 51628 is
        // shown disabled while 51629 stays enabled. Without a scheduler both are left out, but the
        // other entries remain.
        if (facts.hasScheduler) {
            AddProductItem(run, 51628, 35, out, facts.scheduleKinds.count(35) == 0);
            AddProductItem(run, 51629, 36, out, facts.scheduleKinds.count(36) == 0);
        } else {
            ReportAssert(kModule, __LINE__);
        }
        AddProductItem(run, 51882, 39, out);
        AddProductItem(run, 51883, 40, out);
        AddProductItem(run, 51639, 34, out);
    } else if (family == kRoutingEntries) {
        AddProductItem(run, 51607, 43, out);
        AddPopupItem(run, kRedirectsPopup, Title(catalogue, 1005), kRedirectsImage, out);
        AddPopupItem(run, kLinksPopup, Title(catalogue, 999), kLinksImage, out);
        AddProductItem(run, 51627, 52, out);
        AddProductItem(run, 51626, 51, out);
        AddPopupItem(run, kLightSensorPopup, Title(catalogue, 8), kLightSensorImage, out);
        if (facts.blinds)
            AddPopupItem(run, kBlindsPopup, Title(catalogue, 2158), kBlindsImage, out);
        if (facts.sunTracking)
            AddProductItem(run, 51644, 63, out);
        AddProductItem(run, 51653, 56, out);
        AddProductItem(run, 51638, 53, out);
    } else if (!facts.restricted && family == kDaliSubnet && key == 0) {
        const auto full = [&](int32_t id) { return catalogue.fullText ? catalogue.fullText(id) : std::string(); };
        AddPopupItem(run, kControlGear, full(1193), -1, out);
        AddPopupItem(run, kControlDevices, full(301), -1, out);
    } else if (!facts.restricted && family == kRVoxSubnet && key == 0) {
        // Shown in this written order, not sorted by name as in AddCategoryPopups. With key 39 the
        // nested call no longer meets key == 0 and falls through to AddProductList, which ends the
        // recursion.
        for (int32_t category : {39, 37, 38})
            AddPopupItem(run, category, catalogue.categories != nullptr ? catalogue.categories->GetName(category) : "",
                         -1, out);
    } else {
        // The family test comes first, so a restricted system root does not run AddProductList and
        // gives out no command ids. That case and a list without products end in the same disabled
        // entry.
        const bool inserted = !(facts.restricted && family == kSystemRoot) && AddProductList(run, key, out);
        if (!inserted)
            out.push_back(Disabled(catalogue, 51802, 1002));
    }
}

// Offers less than the family 4 list in BuildItems: the redirects and links popups and 51626 need
// multiple, and the blinds and sun-tracking entries are absent.
void CControlInsert::AddRoutingEntries(Run& run, int32_t key, std::vector<InsertMenuEntry>& out)
{
    const auto addRows = [&](const auto& rows) {
        for (const Row& row : rows)
            AddProductItem(run, row.command, row.subFamily, out);
    };
    switch (key) {
    case 0:
        AddProductItem(run, 51607, 43, out);
        if (run.facts.multiple) {
            AddPopupItem(run, kRedirectsPopup, Title(run.catalogue, 1005), kRedirectsImage, out);
            AddPopupItem(run, kLinksPopup, Title(run.catalogue, 999), kLinksImage, out);
        }
        AddProductItem(run, 51627, 52, out);
        if (run.facts.multiple)
            AddProductItem(run, 51626, 51, out);
        AddPopupItem(run, kLightSensorPopup, Title(run.catalogue, 8), kLightSensorImage, out);
        AddProductItem(run, 51653, 56, out);
        AddProductItem(run, 51638, 53, out);
        break;
    case kLinksPopup: addRows(kLinks); break;
    case kRedirectsPopup: addRows(kRedirects); break;
    case kLightSensorPopup: addRows(kLightSensor); break;
    default: break; // nothing for other keys
    }
}

// Turns the child categories of parent into popups sorted by name. They are built only after the
// sort, so products that overflow their blocks take the further ids in the order the popups are
// shown.
void CControlInsert::AddCategoryPopups(Run& run, int32_t parent, std::vector<InsertMenuEntry>& out)
{
    const ProductCategories* categories = run.catalogue.categories;
    if (categories == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<std::pair<std::string, int32_t>> children;
    // kNone is both the value that starts the walk and the one that ends it.
    for (int32_t id = categories->GetNextChild(ProductCategories::kNone, parent); id != ProductCategories::kNone;
         id = categories->GetNextChild(id, parent))
        children.emplace_back(categories->GetName(id), id);
    // Byte-wise on the UTF-8 names; equal names keep the table's order.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [name, id] : children)
        AddPopupItem(run, id, std::move(name), -1, out);
}

// The id serves as the popup's command id and as the key for its children. The popup is filled as
// a local and appended when complete, so no reference into out is held while out can grow.
void CControlInsert::AddPopupItem(Run& run, int32_t id, std::string caption, int32_t imageIndex,
                                  std::vector<InsertMenuEntry>& out)
{
    InsertMenuEntry popup;
    popup.kind = InsertMenuEntry::Kind::Popup;
    popup.commandId = id;
    popup.caption = std::move(caption);
    popup.imageIndex = imageIndex;
    BuildItems(run, id, popup.children);
    out.push_back(std::move(popup));
}

// Appends a fixed command with the look of its sub-family. Unlike AddProductList, it enters
// nothing in the used ids or the command map.
void CControlInsert::AddProductItem(Run& run, int32_t commandId, uint32_t subFamily,
                                    std::vector<InsertMenuEntry>& out, bool enabled)
{
    InsertMenuEntry entry;
    entry.commandId = commandId;
    entry.subFamily = subFamily;
    entry.enabled = enabled;
    std::optional<Look> look = run.catalogue.bySubFamily ? run.catalogue.bySubFamily(subFamily) : std::nullopt;
    if (look) {
        entry.caption = std::move(look->name);
        entry.imageIndex = look->imageIndex;
    } else {
        // The entry stays, without caption or icon.
        ReportAssert(kModule, __LINE__);
    }
    out.push_back(std::move(entry));
}

// Lists the products of one category that the node accepts and returns false when none was added.
// Ids follow catalogue order, but products with a GTIN are shown first: for key 39, products A and
// C with a GTIN and B without, in the order A, B, C, get 63900, 63902 and 63901 and appear as A,
// C, B.
bool CControlInsert::AddProductList(Run& run, int32_t key, std::vector<InsertMenuEntry>& out)
{
    const InsertMenuFacts& facts = run.facts;
    // Keys outside 1 to 40, such as 0 for the top level, look for products whose category is
    // kNone.
    const int32_t sought = key >= 1 && key <= kLastCategoryKey ? key : ProductCategories::kNone;
    const int32_t first = FirstProductCommand(key);
    const int32_t blockEnd = first + kCategoryBlock;
    int32_t next = first;
    std::vector<InsertMenuEntry> withGtin;
    std::vector<InsertMenuEntry> withoutGtin;
    bool warnedMap = false;
    for (const Product& product : run.catalogue.products) {
        // A product without a family is skipped here, which also makes the dereferences of family
        // below valid.
        if (product.category != sought || !product.family)
            continue;
        // An unset acceptsFamily accepts nothing, so the list stays empty.
        if (!facts.acceptsFamily || !facts.acceptsFamily(*product.family))
            continue;
        // Each product its own command: an id beyond the block would be the
        // next category's, and the map holds one product per id.
        std::optional<int32_t> command = next;
        // Category 39 owns 63900 to 63999. If its first 100 accepted products fill that block, the
        // next one finds next at 64000 and goes to FreeCommand, which tries 64100 first.
        if (next >= blockEnd || run.used.count(next) != 0)
            command = FreeCommand(run.used);
        // Advances for products sent to FreeCommand too, so after blockEnd is reached the rest of
        // this list goes there as well.
        ++next;
        if (!command) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        run.used.insert(*command);

        InsertMenuEntry entry;
        entry.commandId = *command;
        entry.caption = product.name;
        entry.subFamily = product.id.GetSubFamily();
        entry.imageIndex = product.imageIndex;
        const CGtin gtin(product.id.GetGtin());
        if (gtin.GetValue() != 0) {
            entry.beginGroup = run.catalogue.groupStartReferences.count(gtin.GetItemReference()) != 0;
            withGtin.push_back(std::move(entry));
        } else {
            // The first product without a GTIN starts a group, which sets these products apart
            // from those listed before them.
            entry.beginGroup = withoutGtin.empty();
            withoutGtin.push_back(std::move(entry));
        }
        // Records are only set here; the build does not clear the map first. Without a map the
        // products are still listed, and the flag limits the report to one per list.
        if (run.commands != nullptr) {
            run.commands->Set(*command, CProductCommandMap::Record{*product.family, product.id});
        } else if (!warnedMap) {
            ReportAssert(kModule, __LINE__);
            warnedMap = true;
        }
    }
    const bool inserted = !withGtin.empty() || !withoutGtin.empty();
    for (InsertMenuEntry& entry : withGtin)
        out.push_back(std::move(entry));
    for (InsertMenuEntry& entry : withoutGtin)
        out.push_back(std::move(entry));
    return inserted;
}

const std::set<uint32_t>& CControlInsert::CatalogueGroupStarts()
{
    static const std::set<uint32_t> references(std::begin(kMenuGroupStartItemReferences),
                                               std::end(kMenuGroupStartItemReferences));
    return references;
}

CControlInsert::Catalogue CControlInsert::FromFactory()
{
    Catalogue catalogue;
    catalogue.title = &CMenuBuilder::LanguageTitle;
    catalogue.detail = &CMenuBuilder::LanguageDetail;
    catalogue.fullText = [](int32_t textId) {
        // A negative id means no text; the cast would turn -1 into 4294967295.
        return textId < 0 ? std::string() : GetLang().GetText(static_cast<uint32_t>(textId));
    };
    const CNodeFactory& factory = GetNodeFactory();
    // The lambda keeps a reference to the factory, and categories below is a plain pointer, so
    // both objects must outlive the catalogue.
    catalogue.bySubFamily = [&factory](uint32_t subFamily) -> std::optional<Look> {
        const CEntity* info = factory.GetProductInfoBySubFamily(subFamily);
        if (info == nullptr)
            return std::nullopt;
        return Look{info->GetDisplayName(), info->GetIconIndex()};
    };
    for (const auto& item : factory.GetProductLineItems()) {
        Product product;
        product.name = item->GetDisplayText();
        product.id = item->GetProductId();
        product.category = item->GetCategory();
        // Without product information the family stays unset: the product is kept in the
        // catalogue, but AddProductList leaves it out.
        if (const CEntity* info = factory.GetProductInfo(product.id)) {
            const auto* productInfo = dynamic_cast<const CProductInfo*>(info);
            product.family = productInfo != nullptr ? productInfo->GetFamily() : info->GetFamily();
            product.imageIndex = info->GetIconIndex();
        }
        catalogue.products.push_back(std::move(product));
    }
    catalogue.categories = &GetProductCategories();
    catalogue.groupStartReferences = CatalogueGroupStarts();
    return catalogue;
}
