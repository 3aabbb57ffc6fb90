/*
 * Exercises the process-wide node factory: its product table, its constructor table, and the nodes
 * it builds from them. The fixture refills both tables before each test with base records,
 * GTIN-only records and small test constructors. A creation request goes from sub-family to base
 * record, from that record's family to a GTIN match, and then to a registered or provisional node
 * class. Tests check the returned node and also count captured assert lines, so a silent failure
 * and a reported one are told apart. Those counts accumulate until the log is cleared, which is
 * why table-driven tests clear it for each row.
 */
#include "products/NodeFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductInfo.h"
#include "products/ProvisionalNode.h"
#include "model/queue/XQueue.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr uint64_t kDimmerGtin = 5012345678900;  // a dimmer variant of family 21
constexpr uint64_t kControlGtin = 5012345678900; // the same number on a family-22 product
constexpr uint64_t kUnknownGtin = 4007123456789;
constexpr uint64_t kHidGtin = 2001234600019;

// Matches only reports raised by NodeFactory itself; asserts from ProductId, ProductInfo or node
// code are not counted. The result is a running total since the log was last cleared, not the
// number caused by the latest call.
size_t FactoryAsserts()
{
    return LinesContaining("Assert in file NodeFactory line").size();
}

// Wider than FactoryAsserts: it matches the assert prefix for whichever source file raised it, so
// a node constructor that complains is noticed too.
size_t AllFactoryAndNodeAsserts()
{
    return LinesContaining("Assert in file").size();
}

// A node with GTIN field (field 1), or a container without one, or no field store at all.
enum class Fields { WithGtin, WithoutGtin, None };

// A node that remembers the arguments it was built with, so a test can see which sub-family and
// record the factory chose. Its identity comes from the record when there is one, so a scene panel
// requested as 124 but built from the record of 160 carries the identity of 160.
class TestNode : public CXNode {
public:
    TestNode(uint32_t subFamily, uint32_t id, const CEntity* info, Fields fields)
        : CXNode(info != nullptr ? info->GetProductId() : CProductId(subFamily), id, info)
    {
        // Nothing here writes the GTIN into field 1. When a test finds an unknown GTIN there
        // although the record used has GTIN 0, the factory must have stored it after construction.
        // With Fields::None neither branch runs and the node has no data store.
        if (fields == Fields::WithGtin)
            InitNodeData(std::make_unique<NodeDataWithBlock<1116>>(this, &kXDomainLayout));
        else if (fields == Fields::WithoutGtin)
            InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
    }
    // Copies of the factory's arguments, filled in by Build after construction. builtFrom is
    // compared by address, so it shows which record object was used, not merely an equal one.
    uint32_t builtAs = 0;
    bool builtHardware = false;
    const CEntity* builtFrom = nullptr;
};

// Stand-in constructors, as the node classes' subsystems register them.
CXNode* Build(uint32_t subFamily, uint32_t id, bool hardware, const CEntity* info, Fields fields)
{
    auto* node = new TestNode(subFamily, id, info, fields);
    node->builtAs = subFamily;
    node->builtHardware = hardware;
    node->builtFrom = info;
    return node;
}
CXNode* MakeDevice(uint32_t s, uint32_t id, bool hw, const CEntity* info)
{
    return Build(s, id, hw, info, Fields::WithGtin);
}
CXNode* MakeContainer(uint32_t s, uint32_t id, bool hw, const CEntity* info)
{
    return Build(s, id, hw, info, Fields::WithoutGtin);
}
// Leaves the node without a data store, the case in which the factory has nowhere to look for a
// GTIN field.
CXNode* MakeStorelessNode(uint32_t s, uint32_t id, bool hw, const CEntity* info)
{
    return Build(s, id, hw, info, Fields::None);
}
// A device class that needs a full product record.
CXNode* MakeProductDevice(uint32_t s, uint32_t id, bool hw, const CEntity* info)
{
    // A plain CEntity fails this cast, and so does a null record, so both are refused with a null
    // result. The Ungrouped registration relies on this to act out a class that rejects its
    // record.
    if (dynamic_cast<const CProductInfo*>(info) == nullptr)
        return nullptr;
    return MakeDevice(s, id, hw, info);
}

// SF_None as the second argument means no substitute kind, so the effective sub-family stays the
// record's own. The 1 is the channel count and the final 9 the identify icon index.
std::unique_ptr<CProductInfo> Product(uint32_t subFamily, uint64_t gtin, int32_t family, const char* name)
{
    return std::make_unique<CProductInfo>(CProductId(subFamily, gtin), SF_None, family, name, 2.0, 1, 0, 9);
}

// Takes no family, unlike Product. The record is still found under NF_DaliDevice by its GTIN, so
// the record type supplies that family itself.
std::unique_ptr<CDaliDeviceProductInfo> DaliLoad(uint32_t subFamily, uint64_t gtin, const char* name)
{
    return std::make_unique<CDaliDeviceProductInfo>(CProductId(subFamily, gtin), SF_None, name, 2.0, 1, 57, 8, 0.0,
                                                    1, 1, 0.0, std::vector<ColourPoint>{}, NAN, NAN, 0.0);
}

// Rebuilds the number from eight bytes stored most significant first: 00 00 04 8F 07 15 6C 34
// becomes 0x048F07156C34, which is 5012345678900. The node must have a data store with field 1,
// since neither pointer is checked.
uint64_t Field1(const CXNode& node)
{
    const uint8_t* bytes = node.GetNodeData()->GetFieldData(1);
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The factory outlives every test, so each one starts by clearing it and ends by clearing it
// again. Without that, records and constructors from one test would change the results of the
// next.
class NodeFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the first AddProduct: base records are refused once a GTIN-only
        // record is present, so leftovers would block the registrations below.
        factory.ClearForTests();
        // Base records: what the lookup by sub-family sees.
        factory.AddProduct(Product(SF_DaliControlDDP, 0, NF_DaliControl, "Dali Control DDP"));
        factory.AddProduct(Product(SF_FluorescentBallast, 0, NF_DaliDevice, "Ballast"));
        factory.AddProduct(Product(SF_Dimmer, 0, NF_DaliDevice, "Dimmer"));
        factory.AddProduct(std::make_unique<CEntity>(CProductId(SF_Group), NF_Group, -1, 0));
        factory.AddProduct(std::make_unique<CEntity>(CProductId(SF_Groups), NF_GroupsRoot, -1, 0));
        factory.AddProduct(Product(SF_Lumivex, 0, NF_DaliControl, "Lumivex"));
        factory.AddProduct(Product(SF_Unknown, 0, NF_DaliDevice, "Unknown"));
        factory.AddProduct(std::make_unique<CEntity>(CProductId(SF_Ungrouped), NF_Group, -1, 0));
        factory.AddProduct(std::make_unique<CEntity>(CProductId(SF_Disco), NF_Disco, -1, 0));
        factory.AddProduct(std::make_unique<CEntity>(CProductId(SF_Conditions), NF_ConditionRoot, -1, 0));
        factory.AddProduct(std::make_unique<CEntity>(CProductId(SF_Bracket_And), NF_ConditionBracket, -1, 0));
        factory.AddProduct(DaliLoad(SF_HID, 0, "HID"));
        // Deliberately a plain product record and not a DALI load record, so creating this kind
        // fails where HID, built with DaliLoad, succeeds.
        factory.AddProduct(Product(SF_LED, 0, NF_DaliDevice, "LED without load data"));
        // Variants and catalogue products: found by GTIN only.
        factory.AddProduct(Product(SF_Dimmer, kDimmerGtin, NF_DaliDevice, "Dimmer 300"), false);
        // Shares its number with the dimmer variant but sits in another family, so a lookup that
        // ignored the family could return the wrong one. This kind gets no base record, although a
        // constructor is registered for it below.
        factory.AddProduct(Product(SF_TravolKeypad140, kControlGtin, NF_DaliControl, "Keypad"), false);
        factory.AddProduct(DaliLoad(SF_HID, kHidGtin, "HID 150"), false);

        factory.RegisterConstructor(SF_DaliControlDDP, MakeDevice);
        factory.RegisterConstructor(SF_FluorescentBallast, MakeProductDevice);
        factory.RegisterConstructor(SF_Dimmer, MakeProductDevice);
        factory.RegisterConstructor(SF_Group, MakeContainer);
        factory.RegisterConstructor(SF_Groups, MakeStorelessNode);
        factory.RegisterConstructor(SF_TravolKeypad140, MakeDevice);
        factory.RegisterConstructor(SF_Ungrouped, MakeProductDevice);
        // Comes last so that the tests' assert counts concern what they do themselves and not the
        // filling of the tables.
        CaptureLog();
    }
    void TearDown() override { factory.ClearForTests(); }

    // Takes ownership of the raw pointer from the factory; a refused creation gives an empty
    // pointer.
    std::unique_ptr<TestNode> Create(uint32_t subFamily, uint64_t gtin, bool live = false, uint32_t id = 7)
    {
        // The unchecked cast is valid only for kinds whose registered constructor returns a
        // TestNode. Tests that get provisional nodes hold them as CXNode instead.
        return std::unique_ptr<TestNode>(static_cast<TestNode*>(factory.CreateNode(CProductId(subFamily, gtin), id, live)));
    }

    CNodeFactory& factory = GetNodeFactory();
};

// Checks which records answer for a bare sub-family and which misses are reported. SF_None finds
// nothing quietly, while a missing kind such as 500 finds nothing and raises one assert.
TEST_F(NodeFactoryTest, LookupBySubFamilySeesBaseRecordsOnly)
{
    struct Case {
        uint32_t subFamily;
        int found; // sub-family of the record found; -1 none
        size_t asserts;
    };
    const Case cases[] = {
        {SF_DaliControlDDP, SF_DaliControlDDP, 0},
        {124, SF_DaliControlDDP, 0}, // the scene panels share the record of 160
        {125, SF_DaliControlDDP, 0},
        {126, SF_DaliControlDDP, 0},
        {123, -1, 1},
        {127, -1, 1},
        {SF_FluorescentBallast, SF_FluorescentBallast, 0},
        {SF_TravolKeypad140, -1, 1}, // only a catalogue product has it
        {SF_None, -1, 0},
        {500, -1, 1},
    };
    for (const Case& c : cases) {
        // Makes the expected assert count apply to this row alone; otherwise the misses of earlier
        // rows would add up.
        TestReader().Clear();
        const CEntity* info = factory.GetProductInfoBySubFamily(c.subFamily);
        EXPECT_EQ(info == nullptr ? -1 : static_cast<int>(info->GetProductId().GetSubFamily()), c.found) << c.subFamily;
        if (info != nullptr) {
            EXPECT_EQ(info->GetProductId().GetGtin(), 0u) << c.subFamily;
        }
        EXPECT_EQ(FactoryAsserts(), c.asserts) << c.subFamily;
    }
    // The base record of the dimmer, not its variant registered later.
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_Dimmer)->GetTypeName(), "Dimmer");
}

// The two constants hold the same number, so the differing names prove that the family takes part
// in the match.
TEST_F(NodeFactoryTest, GtinLookupStaysWithinTheFamily)
{
    const CEntity* dimmer = factory.FindProductInfoByGtin(NF_DaliDevice, kDimmerGtin);
    const CEntity* keypad = factory.FindProductInfoByGtin(NF_DaliControl, kControlGtin);
    ASSERT_NE(dimmer, nullptr);
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(dimmer->GetTypeName(), "Dimmer 300");
    EXPECT_EQ(keypad->GetTypeName(), "Keypad");
    EXPECT_EQ(factory.FindProductInfoByGtin(NF_DMXDevice, kDimmerGtin), nullptr);
    EXPECT_EQ(factory.FindProductInfoByGtin(NF_DaliDevice, kUnknownGtin), nullptr);
    // Records without a GTIN never answer for GTIN 0.
    EXPECT_EQ(factory.FindProductInfoByGtin(NF_DaliDevice, 0), nullptr);
    EXPECT_EQ(FactoryAsserts(), 0u);

    // A record with the GTIN but no family is reported and still compared.
    factory.AddProduct(Product(SF_Dimmer, kUnknownGtin, NF_None, "No family"), false);
    EXPECT_EQ(factory.FindProductInfoByGtin(NF_None, kUnknownGtin)->GetTypeName(), "No family");
    EXPECT_EQ(FactoryAsserts(), 1u);
}

// The lookup has two steps: the sub-family gives a base record, then the GTIN is searched within
// that record's family. 125 leads to the record of 160, whose family is DaliControl, so the shared
// number yields "Keypad"; from the ballast it yields "Dimmer 300". An unknown GTIN falls back to
// the base record, but without a base record the GTIN is not used at all.
TEST_F(NodeFactoryTest, ProductInfoIsRefinedByGtin)
{
    struct Case {
        uint32_t subFamily;
        uint64_t gtin;
        const char* name; // nullptr: none
        size_t asserts;
    };
    const Case cases[] = {
        {SF_FluorescentBallast, 0, "Ballast", 0},
        {SF_FluorescentBallast, kDimmerGtin, "Dimmer 300", 0}, // another kind of the same family
        {SF_FluorescentBallast, kUnknownGtin, "Ballast", 0},
        {125, kControlGtin, "Keypad", 0},
        {SF_TravolKeypad140, kControlGtin, nullptr, 1}, // no base record: none
        {SF_None, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        const CProductId id(c.subFamily, c.gtin);
        TestReader().Clear();
        const CEntity* info = factory.GetProductInfo(id);
        if (c.name == nullptr) {
            EXPECT_EQ(info, nullptr) << c.subFamily;
        } else {
            ASSERT_NE(info, nullptr) << c.subFamily;
            EXPECT_EQ(info->GetTypeName(), c.name) << c.subFamily;
        }
        EXPECT_EQ(FactoryAsserts(), c.asserts) << c.subFamily;
    }
}

// The family is read from the base record, so a kind known only through a GTIN record answers
// NF_None and raises one assert.
TEST_F(NodeFactoryTest, FamilyOfSubFamily)
{
    EXPECT_EQ(factory.GetFamilyOfSubFamily(SF_Dimmer), NF_DaliDevice);
    EXPECT_EQ(factory.GetFamilyOfSubFamily(125), NF_DaliControl);
    EXPECT_EQ(FactoryAsserts(), 0u);
    EXPECT_EQ(factory.GetFamilyOfSubFamily(SF_TravolKeypad140), NF_None);
    EXPECT_EQ(FactoryAsserts(), 1u);
}

// The plain path: no GTIN, a base record and a registered constructor. The node comes back without
// a parent, flagged NeverSet, and with field 1 reading zero.
TEST_F(NodeFactoryTest, CreateNodeThroughTheRegisteredConstructor)
{
    auto node = Create(SF_FluorescentBallast, 0, false, 12);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->builtAs, static_cast<uint32_t>(SF_FluorescentBallast));
    EXPECT_EQ(node->builtFrom, factory.GetProductInfoBySubFamily(SF_FluorescentBallast));
    EXPECT_EQ(node->GetID(), 12u);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(node->HasFlag(CXNode::NeverSet));
    EXPECT_EQ(Field1(*node), 0u);
    EXPECT_EQ(FactoryAsserts(), 0u);
}

// The live argument must reach the constructor and also end up in bit 0 of the node's flags,
// whether or not the constructor touches that bit.
TEST_F(NodeFactoryTest, HardwareFlagIsBitZero)
{
    for (bool live : {false, true}) {
        auto node = Create(SF_Group, 0, live);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->builtHardware, live);
        EXPECT_EQ((node->GetFlags() & 1u) != 0, live);
        EXPECT_TRUE(node->HasFlag(CXNode::NeverSet));
    }
    // Also for a node class whose own construction set the bit.
    factory.RegisterConstructor(SF_Group, [](uint32_t s, uint32_t id, bool hw, const CEntity* info) {
        CXNode* node = MakeContainer(s, id, hw, info);
        node->SetFlag(CXNode::Discovered, true);
        return node;
    });
    EXPECT_FALSE(Create(SF_Group, 0, false)->HasFlag(CXNode::Discovered));
    EXPECT_EQ(FactoryAsserts(), 0u);
}

// Mapping 124 to the class of 160 depends on the record found. Without a GTIN the record of 160
// decides; with an unmatched GTIN the requested kind decides, and creation fails.
TEST_F(NodeFactoryTest, ScenePanelKindsAreBuiltAs160)
{
    auto node = Create(124, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->builtAs, static_cast<uint32_t>(SF_DaliControlDDP));
    EXPECT_EQ(node->builtFrom, factory.GetProductInfoBySubFamily(SF_DaliControlDDP));
    EXPECT_EQ(FactoryAsserts(), 0u);

    // With a GTIN no product of the family has, 124 itself has no node class.
    EXPECT_EQ(Create(124, kUnknownGtin), nullptr);
    // Both asserts come from the second call, since the count was still zero after the first.
    EXPECT_EQ(FactoryAsserts(), 2u);
    EXPECT_EQ(LinesContaining("Node Factory could not find gtin 4007123456789 with family DaliControl creating generic node")
                  .size(),
              1u);
}

// The matched record, not the requested kind, selects the constructor: a ballast is asked for, but
// the GTIN belongs to a dimmer record in the same family, so the dimmer's constructor runs.
TEST_F(NodeFactoryTest, GtinOfAnotherKindInTheFamilyDecidesTheClass)
{
    auto node = Create(SF_FluorescentBallast, kDimmerGtin, true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->builtAs, static_cast<uint32_t>(SF_Dimmer));
    EXPECT_EQ(node->builtFrom, factory.FindProductInfoByGtin(NF_DaliDevice, kDimmerGtin));
    EXPECT_EQ(Field1(*node), kDimmerGtin);
    const uint8_t* bytes = node->GetNodeData()->GetFieldData(1);
    // Compares the stored bytes directly, so the byte order is checked independently of Field1.
    const uint8_t expected[8] = {0x00, 0x00, 0x04, 0x8F, 0x07, 0x15, 0x6C, 0x34}; // most significant first
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    EXPECT_TRUE(LinesContaining("creating generic node").empty());
    EXPECT_EQ(FactoryAsserts(), 0u);
}

// Unlike scene panel 124, the ballast has a class of its own, so an unmatched GTIN still gives a
// node. It is built from the base record, yet keeps the requested GTIN in field 1; the mismatch is
// logged but raises no factory assert.
TEST_F(NodeFactoryTest, UnknownGtinGivesTheGenericNodeWithTheGtin)
{
    auto node = Create(SF_FluorescentBallast, kUnknownGtin);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->builtAs, static_cast<uint32_t>(SF_FluorescentBallast));
    EXPECT_EQ(node->builtFrom, factory.GetProductInfoBySubFamily(SF_FluorescentBallast));
    EXPECT_EQ(Field1(*node), kUnknownGtin);
    EXPECT_EQ(LinesContaining("Node Factory could not find gtin 4007123456789 with family DaliDevice creating generic node")
                  .size(),
              1u);
    EXPECT_EQ(FactoryAsserts(), 0u);
}

// An identity without a sub-family is refused before a node is built. Going through the sub-family
// overload adds a report from ProductId, which FactoryAsserts does not count.
TEST_F(NodeFactoryTest, InvalidIdentityIsRefused)
{
    EXPECT_EQ(factory.CreateNode(CProductId(), 1, false), nullptr);
    EXPECT_EQ(LinesContaining("ERROR - Invalid ProductId passed to Node Factory no node created.").size(), 1u);
    EXPECT_EQ(FactoryAsserts(), 1u);

    TestReader().Clear();
    EXPECT_EQ(factory.CreateNodeBySubFamily(SF_None, 1, false), nullptr);
    EXPECT_EQ(FactoryAsserts(), 1u);
    EXPECT_EQ(LinesContaining("Assert in file ProductId line").size(), 1u); // the identity's own report
}

// Separates the ways creation can fail by their assert counts. The keypad shows that a registered
// constructor is not enough without a base record; Ungrouped and LED show that a class may reject
// the type of record it is handed.
TEST_F(NodeFactoryTest, NodesThatCannotBeBuilt)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        size_t asserts;
        const char* line; // a log line that must appear, or nullptr
    };
    const Case cases[] = {
        {"no base record", SF_TravolKeypad140, 2,
         "ERROR IN NODE FACTORY STATIC DATA - Node Factory failed to find node information for sub family "},
        {"a kind without a node class by design", SF_Lumivex, 1, nullptr},
        {"a kind without a node class", SF_Disco, 2, nullptr},
        {"the registered class refuses the record", SF_Ungrouped, 1, nullptr},
        {"the kind's class needs a DALI load record", SF_LED, 1, nullptr},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(factory.CreateNodeBySubFamily(c.subFamily, 3, false), nullptr) << c.what;
        if (c.line != nullptr) {
            EXPECT_EQ(LinesContaining(c.line).size(), 1u) << c.what;
        }
        EXPECT_EQ(FactoryAsserts(), c.asserts) << c.what;
    }
}

// A store without a GTIN field is accepted quietly, while a missing store is reported once. In
// neither case is the node withheld, and the live flag is still set on the node without a store.
TEST_F(NodeFactoryTest, NodesWithoutAGtinField)
{
    auto container = Create(SF_Group, 0);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(FactoryAsserts(), 0u);

    auto bare = Create(SF_Groups, 0, true);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->HasFlag(CXNode::Discovered));
    EXPECT_EQ(FactoryAsserts(), 1u); // a node class without a field store
}

// The fixture has already added GTIN-only records, so this base record arrives too late: it is
// reported, not counted, and cannot be looked up.
TEST_F(NodeFactoryTest, BaseRecordsMustComeFirst)
{
    const size_t base = factory.GetBaseProductCount();
    factory.AddProduct(Product(SF_History, 0, NF_History, "History"));
    EXPECT_EQ(FactoryAsserts(), 1u);
    EXPECT_EQ(factory.GetBaseProductCount(), base);
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_History), nullptr);
    factory.AddProduct(nullptr);
    // A running total: one assert from the late base record and two more from the null record.
    EXPECT_EQ(FactoryAsserts(), 3u);
}

// Covers the text forms and the derived values of a record. The final "2, 1" in the dimmer's text
// comes from the 2.0 and the channel count given to Product.
TEST_F(NodeFactoryTest, RecordsAndIdentityText)
{
    EXPECT_EQ(CProductId().ToString(), "SubFamily=, GTIN=0");
    EXPECT_EQ(CProductId(SF_Dimmer, kDimmerGtin).ToString(), "SubFamily=Dimmer, GTIN=5012345678900");
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_Dimmer)->ToText(), "SubFamily=Dimmer, GTIN=0, Dimmer, 2, 1");

    // Names a second kind, so the effective sub-family is the ballast and not the record's own
    // dimmer. No short name is passed, and the type name answers for it.
    CProductInfo fallback(CProductId(SF_Dimmer), SF_FluorescentBallast, NF_DaliDevice, "Variant", NAN, 4, 3, 9);
    EXPECT_EQ(fallback.GetEffectiveSubFamily(), static_cast<uint32_t>(SF_FluorescentBallast));
    EXPECT_EQ(fallback.GetChannelCount(), 4u);
    EXPECT_EQ(fallback.GetShortName(), "Variant");
    EXPECT_EQ(fallback.GetIdentifyIconIndex(), 9);
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_Dimmer)->GetEffectiveSubFamily(),
              static_cast<uint32_t>(SF_Dimmer));

    // A kind without a language text names itself with the empty text, reported.
    TestReader().Clear();
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_Group)->GetTypeName(), "");
    EXPECT_FALSE(LinesContaining("Assert in file ProductInfo line").empty());
}

// These kinds have base records but no registered constructor, so the factory falls back to a
// provisional class. The node keeps the requested sub-family, its record and its own data size,
// even though the class is borrowed.
TEST_F(NodeFactoryTest, KindsWithoutARegisteredClassGetTheNearestExistingClass)
{
    struct Case {
        uint32_t subFamily;
        const char* nodeClass;
        uint16_t dataSize; // of the kind's own field layout
        bool parent;
        bool queue;
    };
    const Case cases[] = {
        {SF_HID, "CDaliGenericDE", 968, true, false},
        {SF_Conditions, "CConditions", 176, true, true},
        {SF_Bracket_And, "CCondition", 180, true, false},
        {SF_Unknown, "CUnrecDE", 556, true, false},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(c.subFamily, 4, true));
        ASSERT_NE(node, nullptr) << c.nodeClass;
        // Stops the test on null, because the string comparison that follows needs a real name to
        // report a useful difference.
        ASSERT_NE(GetProvisionalNodeClass(node.get()), nullptr) << c.nodeClass;
        EXPECT_STREQ(GetProvisionalNodeClass(node.get()), c.nodeClass);
        EXPECT_EQ(node->GetSubFamily(), c.subFamily) << c.nodeClass;
        EXPECT_EQ(node->GetProductInfo(), factory.GetProductInfoBySubFamily(c.subFamily)) << c.nodeClass;
        EXPECT_EQ(node->GetNodeData()->GetDataSize(), c.dataSize) << c.nodeClass;
        // The casts check what the object really is, so a provisional class must derive from the
        // parent and queue types and not only report the right name.
        EXPECT_EQ(dynamic_cast<CXParent*>(node.get()) != nullptr, c.parent) << c.nodeClass;
        EXPECT_EQ(dynamic_cast<CXQueue*>(node.get()) != nullptr, c.queue) << c.nodeClass;
        EXPECT_TRUE(node->HasFlag(CXNode::Discovered)) << c.nodeClass;
        EXPECT_TRUE(node->HasFlag(CXNode::NeverSet)) << c.nodeClass;
        EXPECT_EQ(AllFactoryAndNodeAsserts(), 0u) << c.nodeClass;
    }
    // A registered class always wins over the nearest one.
    auto registered = Create(SF_Dimmer, 0);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(GetProvisionalNodeClass(registered.get()), nullptr);
}

// A provisional node goes through the same GTIN handling as a registered one: it is tied to the
// matched record and not the base record, and its field 1 and GetGTIN agree.
TEST_F(NodeFactoryTest, ProvisionalDeviceCarriesTheGtinOfItsProduct)
{
    std::unique_ptr<CXNode> node(factory.CreateNode(CProductId(SF_HID, kHidGtin), 9, false));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetProductInfo(), factory.FindProductInfoByGtin(NF_DaliDevice, kHidGtin));
    EXPECT_EQ(Field1(*node), kHidGtin);
    EXPECT_EQ(node->GetGTIN(), kHidGtin);
    EXPECT_FALSE(node->HasFlag(CXNode::Discovered));
}

TEST_F(NodeFactoryTest, ProvisionalContainersHoldChildrenAtSparseIds)
{
    // Unique ids are 30-bit numbers: a child list indexed by id would not do.
    constexpr uint32_t kBracketId = 0x2468ACE0;
    std::unique_ptr<CXNode> conditions(factory.CreateNodeBySubFamily(SF_Conditions, 0xFFFC, false));
    auto* container = dynamic_cast<CXParent*>(conditions.get());
    ASSERT_NE(container, nullptr);
    CXNode* bracket = factory.CreateNodeBySubFamily(SF_Bracket_And, kBracketId, false);
    ASSERT_NE(bracket, nullptr);
    ASSERT_TRUE(container->AddSubNode(bracket));
    EXPECT_EQ(container->GetChild(kBracketId), bracket);
    EXPECT_EQ(container->GetChildCount(), 1u);
}

// Destroys the node while its thread is running. The log line searched for is the complaint about
// a queue that was destroyed without its thread being stopped first.
TEST_F(NodeFactoryTest, ProvisionalQueueEndsItsThreadBeforeItGoes)
{
    std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(SF_Conditions, 0xFFFC, false));
    auto* queue = dynamic_cast<CXQueue*>(node.get());
    ASSERT_NE(queue, nullptr);
    queue->StartThreads(0);
    EXPECT_TRUE(queue->IsThreadRunning());
    // After this the queue pointer dangles, since it refers to the same object; only the log may
    // be examined from here on.
    node.reset();
    EXPECT_TRUE(LinesContaining("KillThreadAndEvents() should be called").empty());
}

// The family that counts is the one of the base record for the candidate's sub-family. A ballast
// candidate declared as NF_None is therefore still compared with the DaliDevice records and
// clashes with the dimmer variant. GTIN 0 means no number, so it does not clash although many
// records have it.
TEST_F(NodeFactoryTest, GtinIsUniqueWithinAFamilyOnly)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        uint64_t gtin;
        int32_t family;
        bool unique;
    };
    const Case cases[] = {
        {"a DALI load with a registered DALI load's GTIN", SF_FluorescentBallast, kDimmerGtin, NF_DaliDevice, false},
        {"judged by the base record's family, not its own", SF_FluorescentBallast, kDimmerGtin, NF_None, false},
        {"the same GTIN in another family", SF_Lumivex, kHidGtin, NF_DaliControl, true},
        {"a GTIN nobody has", SF_Dimmer, kUnknownGtin, NF_DaliDevice, true},
        {"no GTIN", SF_Dimmer, 0, NF_DaliDevice, true},
    };
    for (const Case& c : cases) {
        const auto candidate = Product(c.subFamily, c.gtin, c.family, "Candidate");
        EXPECT_EQ(factory.IsGtinUnique(*candidate), c.unique) << c.what;
    }
    // A registered record does not conflict with itself.
    const CEntity* registered = factory.FindProductInfoByGtin(NF_DaliDevice, kHidGtin);
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(factory.IsGtinUnique(*registered));
}

// The notification code is a set of combined bits, so the factory has to test for the language bit
// and not compare the whole value. ONT_UpdateNode appears in both calls to show that it neither
// triggers nor prevents the refresh.
TEST_F(NodeFactoryTest, LanguageChangeRefreshesTheLanguageCode)
{
    CLang& lang = GetLang();
    // The files must be scanned before the code is read, as the expected value below is taken from
    // the scan's result.
    lang.ScanLanguageFiles();
    const std::string code = lang.GetLanguageCode(lang.GetCurrentLanguageId());
    ASSERT_FALSE(code.empty()); // the English file with its picture is installed beside the tests
    factory.ObserverNotify(ONT_AddNode | ONT_UpdateNode, 0, nullptr);
    EXPECT_EQ(factory.GetLanguageCode(), "");
    factory.ObserverNotify(ONT_LanguageChanged | ONT_UpdateNode, 0, nullptr);
    EXPECT_EQ(factory.GetLanguageCode(), code);
}

// One thread empties and refills the language code while the other reads it. A reader may see the
// empty text or the full code, but not a mixture. The reader touches nothing else in the factory,
// because the writer also clears the product and constructor tables.
TEST_F(NodeFactoryTest, LanguageCodeCanBeReadWhileALanguageChangeReplacesIt)
{
    CLang& lang = GetLang();
    lang.ScanLanguageFiles();
    const std::string code = lang.GetLanguageCode(lang.GetCurrentLanguageId());
    std::atomic<bool> done{false};
    std::thread notifier([&] {
        for (int i = 0; i < 2000; ++i) {
            factory.ClearForTests();
            factory.ObserverNotify(ONT_LanguageChanged, 0, nullptr);
        }
        done = true;
    });
    size_t reads = 0;
    while (!done) {
        const std::string seen = factory.GetLanguageCode();
        // An expectation, not an assertion, on purpose: an assertion would leave the function with
        // the thread still joinable, and destroying such a std::thread ends the program.
        EXPECT_TRUE(seen.empty() || seen == code) << seen;
        ++reads;
    }
    // Must come before the function returns, as the thread uses local variables by reference.
    notifier.join();
    // Keeps the test from passing when the writer finished before a single read took place.
    EXPECT_GT(reads, 0u);
}

} // namespace
