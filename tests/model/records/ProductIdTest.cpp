/*
 * Covers the identity of a product, the category tree, the creation of routing entries and the
 * busy state of a progress record. An identity pairs a sub-family with a GTIN; routing action
 * codes are mapped to such identities, and CreateRoutingEntry builds the matching nodes below a
 * parent router. The routing tests fill the shared node factory with products and recording
 * constructors and empty it afterwards. Many lookups are checked twice, for their result and for
 * the number of asserts their module leaves in the log.
 */
#include "model/records/ProductId.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "products/NodeFactory.h"
#include "model/records/ProductCategories.h"
#include "model/records/ProductInfo.h"
#include "products/RoutingEntries.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

// The closing word " line" ends the module name, so a module whose name merely begins with the
// same letters is not counted.
size_t AssertsOf(const char* module)
{
    return LinesContaining(std::string("Assert in file ") + module + " line").size();
}

// ---- Identity -------------------------------------------------------------------

TEST(ProductId, ConstructionAndInvalidIdentities)
{
    CaptureLog();
    const CProductId empty;
    EXPECT_EQ(empty.GetSubFamily(), static_cast<uint32_t>(SF_None));
    EXPECT_EQ(empty.GetGtin(), 0u);
    EXPECT_EQ(AssertsOf("ProductId"), 0u);

    // A GTIN without a kind is reported at construction, yet the number 42 is kept. The same
    // object then serves below as the faulty identity.
    const CProductId kept(SF_None, 42);
    EXPECT_EQ(kept.GetGtin(), 42u);
    EXPECT_EQ(AssertsOf("ProductId"), 1u);

    struct Case {
        CProductId id;
        bool invalid;
        size_t asserts;
    };
    TestReader().Clear();
    const Case cases[] = {
        {CProductId(SF_Dimmer, 5012345678900), false, 0},
        {CProductId(), true, 1},
        {kept, true, 2}, // an invalid identity with a GTIN is a second fault
    };
    for (const Case& c : cases) {
        // Each round starts from an empty log, because the counts 0, 1 and 2 belong to a single
        // call of IsInvalid.
        TestReader().Clear();
        EXPECT_EQ(c.id.IsInvalid(), c.invalid) << c.id.ToString();
        EXPECT_EQ(AssertsOf("ProductId"), c.asserts) << c.id.ToString();
    }
}

TEST(ProductId, TextForm)
{
    // The sub-family text is empty because SF_None has a row of its own in the name table, with an
    // empty name.
    EXPECT_EQ(CProductId().ToString(), "SubFamily=, GTIN=0");
    EXPECT_EQ(CProductId(SF_Dimmer, 5012345678900).ToString(), "SubFamily=Dimmer, GTIN=5012345678900");
    EXPECT_EQ(CProductId(SF_Router, 42).ToString(), "SubFamily=Router, GTIN=42");
    EXPECT_EQ(CProductId(SF_Dimmer).GetDisplayName(), "");
}

TEST(ProductId, JsonMembersAreAddedOnlyWhenAbsent)
{
    rapidjson::Document document(rapidjson::kObjectType);
    CProductId(SF_LED, 5012345678900).WriteJsonMembers(document, document.GetAllocator());
    EXPECT_EQ(document["gtin"].GetUint64(), 5012345678900u);
    // With no "family" present, the identity fills it with the name of its sub-family, so both
    // members read "LED".
    EXPECT_STREQ(document["family"].GetString(), "LED");
    EXPECT_STREQ(document["subFamily"].GetString(), "LED");
    EXPECT_EQ(document.MemberCount(), 3u);

    rapidjson::Document existing(rapidjson::kObjectType);
    existing.AddMember("family", "DaliDevice", existing.GetAllocator());
    CProductId(SF_LED, 7).WriteJsonMembers(existing, existing.GetAllocator());
    EXPECT_STREQ(existing["family"].GetString(), "DaliDevice");
    EXPECT_EQ(existing["gtin"].GetUint64(), 7u);
    // The count is the one member that was there plus "gtin" and "subFamily".
    EXPECT_EQ(existing.MemberCount(), 3u);
}

// ---- Categories -----------------------------------------------------------------

class ProductCategoriesTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    size_t Asserts() const { return AssertsOf("ProductCategories"); }
    const ProductCategories& categories = GetProductCategories();
};

TEST_F(ProductCategoriesTest, FortyRowsInTableOrder)
{
    // Ids run from 1 to 40 without gaps, which leaves 41 free as the value for no category.
    ASSERT_EQ(categories.GetRows().size(), 40u);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(categories.GetRows()[i].id, static_cast<int32_t>(i + 1));
}

TEST_F(ProductCategoriesTest, LookupsByName)
{
    struct Case {
        const char* name;
        int32_t id; // 41: none
    };
    const Case cases[] = {
        {"Dimmers", 1},
        {"Corvantis", 10}, // the parent, never one of the sub-categories 11 to 19
        {"Colour", 33},
        {"Hidden", 40},
        {"Button Controls", 41}, // a menu-filter value with no category
        {"dimmers", 41},
        {"", 41},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(categories.GetIdByName(c.name), c.id) << c.name;
        EXPECT_EQ(Asserts(), 0u) << c.name;

        // GetIdByName answers 41 in silence for an unknown name, while FindIdByName reports it and
        // must leave its output alone. The 99 is no category id, so an unwanted write would show.
        int32_t id = 99;
        EXPECT_EQ(categories.FindIdByName(c.name, id), c.id != 41) << c.name;
        EXPECT_EQ(id, c.id != 41 ? c.id : 99) << c.name;
        EXPECT_EQ(Asserts(), c.id != 41 ? 0u : 1u) << c.name;
    }
}

TEST_F(ProductCategoriesTest, LookupsById)
{
    struct Case {
        int32_t id;
        int32_t parent;
        const char* name;
        bool known;
    };
    // A top-level category such as 34 has the parent 41, the same number that an unknown id gives.
    // Only the assert count and Contains tell the two apart.
    const Case cases[] = {
        {1, 34, "Dimmers", true},
        {12, 10, "Corvantis Panels Type 20", true},
        {34, 41, "Control Gear", true},
        {33, 34, "Colour", true},
        {0, 41, "", false},
        {41, 41, "", false},
        {-5, 41, "", false},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(categories.GetParent(c.id), c.parent) << c.id;
        EXPECT_EQ(categories.GetName(c.id), c.name) << c.id;
        int32_t out = 99;
        EXPECT_EQ(categories.Contains(c.id, out), c.known) << c.id;
        EXPECT_EQ(out, c.known ? c.id : 99) << c.id;
        // GetParent, GetName and Contains each report an unknown id once, which makes three.
        EXPECT_EQ(Asserts(), c.known ? 0u : 3u) << c.id;
    }
}

// Collects the children of one parent by repeated calls of GetNextChild. The value 41 has two
// roles: passed as the current id it asks for the first child, and returned it ends the walk. For
// parent 36 the calls give 26, 27, 28, 29 and then 41.
std::vector<int32_t> Children(const ProductCategories& categories, int32_t parent)
{
    std::vector<int32_t> children;
    for (int32_t id = categories.GetNextChild(41, parent); id != 41; id = categories.GetNextChild(id, parent))
        children.push_back(id);
    return children;
}

TEST_F(ProductCategoriesTest, NextChildWalksAParentsChildrenInTableOrder)
{
    // Passing 41 as the parent lists the top level. 36 is not in it, because it is a child of 34
    // with children of its own.
    EXPECT_EQ(Children(categories, 41), (std::vector<int32_t>{34, 35, 37, 38, 39, 40}));
    EXPECT_EQ(Children(categories, 10), (std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(Children(categories, 36), (std::vector<int32_t>{26, 27, 28, 29}));
    EXPECT_EQ(Children(categories, 34), (std::vector<int32_t>{1, 2, 3, 4, 30, 31, 32, 33, 36}));
    EXPECT_TRUE(Children(categories, 1).empty());
    // A current id that is no child of the parent ends the walk.
    EXPECT_EQ(categories.GetNextChild(11, 41), 41);
    EXPECT_EQ(Asserts(), 0u);
}

// ---- Routing entries ------------------------------------------------------------

TEST(RoutingEntries, ActionCodeToSubFamily)
{
    CaptureLog();
    struct Case {
        uint32_t actionCode;
        uint32_t subFamily; // 161: none, the identity is left as it was
    };
    const Case cases[] = {
        {0, 48},  {1, 50},  {2, 49},  {3, 51},  {4, 52},  {5, 44},  {6, 45},  {7, 47},  {8, 46},
        {9, 33},  {10, 54}, {11, 55}, {12, 35}, {13, 36}, {14, 43}, {71, 39}, {72, 40}, {80, 53},
        {81, 34}, {82, 63}, {84, 61}, {85, 57}, {86, 62}, {96, 58}, {97, 59}, {98, 56}, {105, 60},
        {15, 161}, {70, 161}, {83, 161}, {255, 161},
    };
    for (const Case& c : cases) {
        // A fresh identity in each round keeps a kind set by one code from passing as the result
        // of the next; codes such as 15 must leave it at 161.
        CProductId id;
        GetRoutingEntryProductId(c.actionCode, id);
        EXPECT_EQ(id.GetSubFamily(), c.subFamily) << c.actionCode;
        EXPECT_EQ(id.GetGtin(), 0u) << c.actionCode;
    }
    EXPECT_EQ(AssertsOf("ProductId"), 0u);

    // An identity the caller filled in stays for a code without a kind.
    CProductId kept(SF_Group, 9);
    GetRoutingEntryProductId(83, kept);
    EXPECT_EQ(kept.GetSubFamily(), static_cast<uint32_t>(SF_Group));
    EXPECT_EQ(kept.GetGtin(), 9u);
}

// A routing entry that notes the hardware updates asked of it.
class RecordingEntry : public standin::StandInNode {
public:
    // Stands in for a real routing entry, so that a test can see whether creation asked for a
    // hardware update. The override only notes the call.
    RecordingEntry(uint32_t subFamily, uint32_t id, const CEntity* info) : StandInNode(subFamily, id, info) {}
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override
    {
        // The two flags are folded into one value: true means that both were set, and the length
        // of the list gives the number of calls.
        updates.push_back(updateTimeStamp && updateVersions);
    }
    std::vector<bool> updates;
};

// Has the signature that the node factory expects of a constructor function. The node comes from
// new as a bare pointer, and the hardware flag plays no part.
CXNode* MakeRecordingEntry(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new RecordingEntry(subFamily, id, info);
}

class CreateRoutingEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        CNodeFactory& factory = GetNodeFactory();
        // 43 is the kind made for action code 14 and 35 the one for code 12. The product is added
        // only where the kind is not kRoutingEntryKind, but the recording constructor is set for
        // both, and the casts to RecordingEntry in the tests rely on that.
        for (const uint32_t kind : {43u, 35u}) {
            if (kind != standin::kRoutingEntryKind)
                factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_SchedulerEntry,
                                                                  "Daylight saving", 0.0, 1, 0, 9));
            factory.RegisterConstructor(kind, MakeRecordingEntry);
        }
        CaptureLog();
        parent = std::make_unique<standin::DesignRouter>();
    }
    void TearDown() override
    {
        // The parent goes before the factory is cleared, while the product records handed to the
        // nodes still exist.
        parent.reset();
        GetNodeFactory().ClearForTests();
    }

    std::vector<CXNode*> Children() const
    {
        std::vector<CXNode*> children;
        parent->GetChildren(children);
        return children;
    }
    std::vector<std::string> ChildNames() const
    {
        std::vector<std::string> names;
        for (const CXNode* child : Children())
            names.push_back(child->GetName(1));
        return names;
    }

    std::unique_ptr<standin::DesignRouter> parent;
};

TEST_F(CreateRoutingEntryTest, SeveralEntriesAreNumberedAtFreeAddresses)
{
    // With a count above one the address is not used: no child sits at 40 afterwards. The variable
    // is still set to 0xFFFF, the names get the numbers 1 to 3, and the node returned is the last
    // one made.
    uint32_t address = 40; // not used for more than one entry
    CXNode* last = CreateRoutingEntry(14, parent.get(), address, 3, "Corridor");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(address, 0xFFFFu);
    EXPECT_EQ(parent->GetChildCount(), 3u);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Corridor 1", "Corridor 2", "Corridor 3"}));
    EXPECT_EQ(last, Children().back());
    EXPECT_EQ(last->GetSubFamily(), 43u);
    EXPECT_EQ(parent->GetChild(40), nullptr);
    // Kind 43 asks for no hardware update, unlike the daylight saving kind 35 below.
    EXPECT_TRUE(static_cast<RecordingEntry*>(last)->updates.empty());
}

TEST_F(CreateRoutingEntryTest, OneEntryAtTheGivenOrFirstFreeAddress)
{
    uint32_t address = 12;
    CXNode* atAddress = CreateRoutingEntry(14, parent.get(), address, 1, "Stairs");
    ASSERT_NE(atAddress, nullptr);
    EXPECT_EQ(atAddress, parent->GetChild(12));
    EXPECT_EQ(atAddress->GetName(1), "Stairs") << "the description given";
    EXPECT_EQ(address, 0xFFFFu);

    // The first call has set the address to 0xFFFF, which now means any free place, so this entry
    // must land somewhere other than 12.
    CXNode* anywhere = CreateRoutingEntry(14, parent.get(), address, 1, "");
    ASSERT_NE(anywhere, nullptr);
    EXPECT_NE(anywhere->GetID(), 12u);
    EXPECT_EQ(anywhere->GetName(1), "") << "none given: its default";
    EXPECT_EQ(parent->GetChildCount(), 2u);
}

TEST_F(CreateRoutingEntryTest, DaylightSavingEntriesUpdateTheirHardware)
{
    uint32_t address = 0xFFFF;
    auto* entry = static_cast<RecordingEntry*>(CreateRoutingEntry(12, parent.get(), address, 1, ""));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetSubFamily(), 35u);
    // One element that is true means exactly one update, with both time stamp and versions
    // requested.
    EXPECT_EQ(entry->updates, std::vector<bool>{true});
}

TEST_F(CreateRoutingEntryTest, NothingToCreate)
{
    uint32_t address = 12;
    EXPECT_EQ(CreateRoutingEntry(14, parent.get(), address, 0, "None"), nullptr);
    // The address is used up even though a count of zero creates nothing, so a caller that needs
    // it again must set it again.
    EXPECT_EQ(address, 0xFFFFu);
    EXPECT_EQ(parent->GetChildCount(), 0u);

    address = 12;
    EXPECT_EQ(CreateRoutingEntry(14, nullptr, address, 1, "None"), nullptr);
}

// ---- Progress -------------------------------------------------------------------

TEST(ProgressInfoBusy, BusyBetweenStartAndFinish)
{
    struct Case {
        ProgressState state;
        bool busy;
    };
    const Case cases[] = {
        {PS_Idle, false}, {static_cast<ProgressState>(1), true}, {static_cast<ProgressState>(2), true},
        {static_cast<ProgressState>(3), true}, {PS_Finish, false},
    };
    // One object goes through all states in turn, so a busy state must not stick once PS_Finish is
    // set.
    CProgressInfo progress;
    for (const Case& c : cases) {
        progress.SetState(c.state);
        EXPECT_EQ(progress.IsBusy(), c.busy) << static_cast<int>(c.state);
    }
}

} // namespace
