// The node's status word, its name, its descriptive texts (address path, name
// at address, location, time stamp, tooltip), its log helpers and the property
// value helpers.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyItem.h"
#include "model/SystemOptions.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "foundation/tables/SubFamilyNames.h"
#include "products/NodeFactory.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductInfo.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

// Kinds this file adds to the stand-in records, with the family each stands for.
constexpr uint32_t kRouter17Kind = SF_Router;      // family Router (17)
constexpr uint32_t kDiscoKind = SF_Disco;          // family Disco (19)
constexpr uint32_t kRoutingsKind = SF_Routings;    // family RouterRoot (4)
// These two kinds are plain numbers, so SetUp has to register them with AddKind before a node is
// built from them; the KindParent constructor looks up its product info by kind.
constexpr uint32_t kControlKind = 100;             // family DaliControl (22)
constexpr uint32_t kSubControlKind = 101;          // family DaliSubControl (24)




// A parent of any kind: the container layout and a plain child list.
class KindParent : public CXParent {
public:
    // The kind serves twice, once in the product id and once in the lookup of the product info
    // handed to the base, so both agree for whatever kind a test passes.
    KindParent(uint32_t kind, uint32_t id)
        : CXParent(CProductId(kind), id, GetNodeFactory().GetProductInfoBySubFamily(kind))
    {
        // The store takes a pointer to its node, so it is created in the body, once the base part
        // exists. A node without a store answers status questions with all bits set and an
        // assertion, as StorelessNode shows.
        InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
        SetChildList(std::make_unique<CNodeVector>());
    }
};

// A router node as the router class answers: its IPv4 address (host order) is its address.
class IpRouter : public StandInRouter {
public:
    // The id and the IPv4 address are independent: the tests build id 3 with 0xC0A80114, which
    // reads as 192.168.1.20.
    IpRouter(uint32_t id, uint32_t address) : StandInRouter(id), m_Address(address) {}
    // Together with GetAddress this is what sets the class apart from StandInRouter, whose type
    // letter text stays empty in LetterTextsByFamily.
    bool IsRouterOrRoot() const override { return true; }
    uint32_t GetAddress() const override { return m_Address; }

private:
    uint32_t m_Address;
};

class PrefixRoot : public CapturingRoot {
public:
    // This prefix is the root's own address path. The path of a device below a router begins at
    // the router, so the letter does not appear there.
    std::string GetAddressPrefix() const override { return "L"; }
};

// A node that counts the status changes it is told of.
class StatusNode : public StandInNode {
public:
    StatusNode() : StandInNode(kWorkgroupKind, 3) {}
    // Keeps the word it is passed and then lets the base class react as usual, so recording does
    // not alter the behavior under test.
    void NodeStatusChangeUpdates(uint32_t status) override
    {
        updates.push_back(status);
        StandInNode::NodeStatusChangeUpdates(status);
    }
    // Field 10 among the fields whose changes are recorded, as for the classes that send it.
    uint16_t GetDefaultFieldMask() const override { return 0xB5FF; }
    // One entry per notification, in order. An entry is the complete new status word, not the bits
    // that changed, so back() can be compared directly with GetNodeStatus.
    std::vector<uint32_t> updates;
};

// A node whose bit 3 belongs to its hardware: clearing leaves it.
class HardwareBit3Node : public StandInNode {
public:
    HardwareBit3Node() : StandInNode(kWorkgroupKind, 3) {}
    // Takes bit 3 out of the clear mask before the base sees it: a request to clear 0xC arrives
    // there as 0x4. A set bit 3 therefore survives, which sends UpdateDerivedStatus down its other
    // branch.
    uint16_t ClearNodeStatus(uint32_t bits, uint32_t context) override
    {
        return StandInNode::ClearNodeStatus(bits & ~0x8u, context);
    }
};

// A node class without a field store.
class StorelessNode : public CXNode {
public:
    // Unlike KindParent, the body sets up no node data. This is how the tests reach the fallbacks
    // for a status word that does not exist.
    StorelessNode()
        : CXNode(CProductId(kWorkgroupKind), 1, GetNodeFactory().GetProductInfoBySubFamily(kWorkgroupKind))
    {
    }
};

// Replaces the whole word instead of adding bits, so SetStatus(node, 0) also clears whatever an
// earlier step had set.
void SetStatus(CXNode& node, uint32_t status)
{
    node.WriteNodeStatus(status, 0);
}

class XNodeTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing starts before anything is registered or built, because the tests later count
        // assertions and search log lines.
        CaptureLog();
        RegisterStandInTreeProducts();
        // Registration has to come before the test bodies, since node constructors fetch their
        // product info by kind. The third argument is the product name that stands in for an empty
        // node name.
        AddKind(kRouter17Kind, NF_Router, "Stand-in router 17");
        AddKind(kDiscoKind, NF_Disco, "Stand-in disco");
        AddKind(kRoutingsKind, NF_RouterRoot, "Stand-in routings");
        AddKind(kControlKind, NF_DaliControl, "Stand-in control");
        AddKind(kSubControlKind, NF_DaliSubControl, "Stand-in key");
    }
};

// root -> router 10.0.0.5 -> subnet 2 -> device 4, the device named "Lamp"
// and the router "Hall".
class AddressTree : public XNodeTextsTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first: it registers the product kinds that the nodes built below
        // rely on.
        XNodeTextsTest::SetUp();
        root = std::make_unique<PrefixRoot>();
        router = new IpRouter(0x000005, 0x0A000005);
        ASSERT_TRUE(root->AddSubNode(router));
        // Paths show id + 1 for subnets and devices, so id 2 here and id 4 below appear as 3 and 5
        // in "10.0.0.5.3.5".
        subnet = new StandInSubnet(2);
        ASSERT_TRUE(router->AddSubNode(subnet));
        device = new StandInDevice(4);
        ASSERT_TRUE(subnet->AddSubNode(device));
        // With false as second argument the name is stored without marking the node as modified or
        // recording the field as changed.
        device->SetName("Lamp", false);
        router->SetName("Hall", false);
    }

    // The one owning pointer of the fixture. The three raw pointers below refer to nodes handed to
    // the tree through AddSubNode and must not be deleted or used after root is gone.
    std::unique_ptr<PrefixRoot> root;
    IpRouter* router = nullptr;
    StandInSubnet* subnet = nullptr;
    StandInDevice* device = nullptr;
};

// ---- Status ---------------------------------------------------------------------------------------

TEST_F(XNodeTextsTest, StatusWritesReportOnlyRealChanges)
{
    StatusNode node;
    // The return value is a field mask: 0x400 is bit 10, the status word's field. A call that
    // changes nothing returns 0.
    EXPECT_EQ(node.WriteNodeStatus(0x5, 0), 0x400);
    EXPECT_EQ(node.GetNodeStatus(), 0x5u);
    ASSERT_EQ(node.updates.size(), 1u);
    EXPECT_EQ(node.updates[0], 0x5u);

    // Bits already set: nothing written, nobody told.
    EXPECT_EQ(node.SetNodeStatus(0x4, 0), 0);
    EXPECT_EQ(node.updates.size(), 1u);

    // Traced from 0x5: setting bit 31 gives 0x80000005, and clearing bit 0 then leaves 0x80000004.
    EXPECT_EQ(node.SetNodeStatus(0x80000000, 0), 0x400);
    EXPECT_EQ(node.ClearNodeStatus(0x1, 0), 0x400);
    EXPECT_EQ(node.GetNodeStatus(), 0x80000004u);
    // The bool chooses between setting and clearing: 0x80000004 gains 0x10, then loses 0x4, which
    // leaves 0x80000010.
    node.ChangeNodeStatus(0x10, true, 0);
    node.ChangeNodeStatus(0x4, false, 0);
    EXPECT_EQ(node.GetNodeStatus(), 0x80000010u);
    // set OR (status AND NOT clear)
    EXPECT_EQ(node.ReplaceNodeStatusBits(0x3, 0x80000000, 0), 0x400);
    // 0x80000010 without bit 31 is 0x10, and 0x3 is then added, giving 0x13. Both steps reach the
    // listener as one word.
    EXPECT_EQ(node.GetNodeStatus(), 0x13u);
    EXPECT_EQ(node.updates.back(), 0x13u);
    // The status word is written without being recorded for sending.
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0);
}

TEST_F(XNodeTextsTest, EnableAndMissingFlags)
{
    StatusNode node;
    // Bit 0 means disabled, so Enable(false) sets it and Enable(true) clears it.
    node.Enable(false);
    EXPECT_EQ(node.GetNodeStatus(), 0x1u);
    node.Enable(true);
    EXPECT_EQ(node.GetNodeStatus(), 0u);

    // Bit 2 alone is enough for IsMissing.
    SetStatus(node, 0x4);
    EXPECT_TRUE(node.IsMissing());

    // SetMissing switches bit 30 and leaves bit 2 alone: 0x4 becomes 0x40000004 and later returns
    // to 0x4. With false as second argument nothing is recorded as changed.
    node.SetMissing(true, false);
    EXPECT_EQ(node.GetNodeStatus(), 0x40000004u);
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0);
    node.SetMissing(false, true);
    EXPECT_EQ(node.GetNodeStatus(), 0x4u);
    // markChanged records the status word's four bytes.
    const uint16_t first = node.GetNodeData()->GetFieldOffset(10);
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0x400);
    EXPECT_EQ(node.GetNodeData()->GetChangedFirst(), first);
    // The range is inclusive: four bytes starting at first end at first + 3.
    EXPECT_EQ(node.GetNodeData()->GetChangedLast(), first + 3);
}

TEST_F(XNodeTextsTest, StatusBitsFourAndFiveReadTheirOwnBits)
{
    StatusNode node;
    // The last two rows carry neighboring bits as well. 0x34 is bits 5, 4 and 2, and 0x4C is bits
    // 6, 3 and 2, so a check with too wide a mask would fail on the second.
    const struct {
        uint32_t status;
        bool bit4;
        bool bit5;
    } cases[] = {{0x00, false, false}, {0x10, true, false}, {0x20, false, true}, {0x34, true, true}, {0x4C, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.status);
        SetStatus(node, c.status);
        EXPECT_EQ(node.IsStatusBit4(), c.bit4);
        EXPECT_EQ(node.IsStatusBit5(), c.bit5);
    }
    // Without a status word both read as set, with an assertion.
    StorelessNode storeless;
    // The count is compared with a starting value, so assertions logged earlier in the test do not
    // matter.
    const size_t before = AllAsserts();
    EXPECT_TRUE(storeless.IsStatusBit4());
    EXPECT_TRUE(storeless.IsStatusBit5());
    EXPECT_GT(AllAsserts(), before);
}

TEST_F(XNodeTextsTest, ShortTimingsFromTheNodesStatusOrTheOffLineOption)
{
    SystemOptions& options = GetSystemOptions();
    // The options object is shared by the whole process, so its value is kept here and written
    // back after the loop. The checks in between are EXPECTs, which do not leave the function, so
    // a failing case still reaches the restore.
    const uint32_t saved = options.GetMorePreferences();
    struct Case {
        uint32_t status;
        bool optionBit11;
        bool live;
        bool expected;
    };
    const Case cases[] = {
        {0x00000, false, false, false},
        // Status bit 19 holds whether the node is live or not.
        {0x80000, false, false, true},
        {0x80000, false, true, true},
        // The system's option only for a design tried out off line.
        {0x00000, true, false, true},
        {0x00000, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.status << " option " << c.optionBit11 << " live " << c.live);
        StatusNode node;
        SetStatus(node, c.status);
        // The live flag is written for both values, so a row does not depend on what the
        // constructor chose.
        node.SetFlag(CXNode::Live, c.live);
        // Changes nothing but bit 11 (0x800) and carries over the other saved preferences.
        options.SetMorePreferences(c.optionBit11 ? saved | 0x800u : saved & ~0x800u);
        EXPECT_EQ(node.UsesShortTimings(), c.expected);
    }
    options.SetMorePreferences(saved);
}

TEST_F(XNodeTextsTest, DerivedStatusRewritesBitsTwoToFive)
{
    struct Case {
        uint32_t before;
        bool hardwareBit3;
        uint32_t after;
    };
    // Worked through for 0x28 (bits 5 and 3): clearing bits 2 and 3 leaves 0x20, and marking bit 4
    // gives 0x30. Where bit 3 cannot be cleared, 0x28 keeps it and loses bit 5, giving 0x08. 0x3C
    // loses bits 2 and 5 and keeps bits 3 and 4, giving 0x18.
    const Case cases[] = {
        // Bits 2 and 3 are cleared first, so the base always marks bit 4.
        {0x00, false, 0x10},
        {0x0C, false, 0x10},
        {0x28, false, 0x30},
        {0x80000001, false, 0x80000011},
        // A class that keeps bit 3 gets bit 5 cleared instead.
        {0x28, true, 0x08},
        {0x3C, true, 0x18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.before << (c.hardwareBit3 ? " hardware bit 3" : ""));
        // Held as the base type so that both classes go through the same checks; the difference
        // comes from the overridden ClearNodeStatus.
        std::unique_ptr<CXNode> node;
        if (c.hardwareBit3)
            node = std::make_unique<HardwareBit3Node>();
        else
            node = std::make_unique<StatusNode>();
        SetStatus(*node, c.before);
        // A second node makes the call, so a mix-up of the caller with the argument would show in
        // its status, which must stay 0.
        StandInNode other(kWorkgroupKind, 9);
        // It works on the node it is given, not on itself.
        other.UpdateDerivedStatus(node.get());
        EXPECT_EQ(node->GetNodeStatus(), c.after);
        EXPECT_EQ(other.GetNodeStatus(), 0u);
    }
}

TEST_F(XNodeTextsTest, StatusWithoutFieldIsAllOnesWithAssertion)
{
    StorelessNode node;
    const size_t before = AllAsserts();
    // All ones means any single-bit test on the result reads as set, which matches what
    // IsStatusBit4 and IsStatusBit5 return for a node without a store.
    EXPECT_EQ(node.GetNodeStatus(), 0xFFFFFFFFu);
    EXPECT_GT(AllAsserts(), before);
}

TEST_F(XNodeTextsTest, HasNodeStatusChangedRecachesOnce)
{
    StatusNode node;
    // Sets the starting point for the comparison; the first question after it must find no change.
    node.CacheNodeStatus();
    EXPECT_FALSE(node.HasNodeStatusChanged());
    SetStatus(node, 0x4);
    // The question has a side effect: on a difference it also takes the current word as the cached
    // one. Asking again without a new write therefore gives false, and a caller gets one chance to
    // react.
    EXPECT_TRUE(node.HasNodeStatusChanged());
    EXPECT_EQ(node.GetCachedStatus(), 0x4u);
    EXPECT_FALSE(node.HasNodeStatusChanged());
}

// root -> router (family 17) -> subnet -> control device (level 4) -> key (level 5)
TEST_F(XNodeTextsTest, DeviceAndRouterMissingFlagsComeFromTheirLevels)
{
    auto root = std::make_unique<CapturingRoot>();
    auto* router = new KindParent(kRouter17Kind, 1);
    // KindParent with kRouter17Kind is used because the router-missing walk looks for that family;
    // a StandInRouter does not satisfy it, as the next test shows.
    ASSERT_TRUE(root->AddSubNode(router));
    auto* subnet = new StandInSubnet(0);
    ASSERT_TRUE(router->AddSubNode(subnet));
    auto* control = new KindParent(kControlKind, 3);
    ASSERT_TRUE(subnet->AddSubNode(control));
    auto* key = new StandInNode(kSubControlKind, 0);
    ASSERT_TRUE(control->AddSubNode(key));
    // The checks below depend on the depth of the tree, so a wrong level stops the test here
    // instead of failing further on for no clear reason.
    ASSERT_EQ(key->GetLevel(), 5);

    // The bit is set on the level 4 node alone, yet the key below reports it too, because the
    // answer is fetched from level 4. The subnet lies above that level and reports false.
    SetStatus(*control, 0x40000000);
    EXPECT_TRUE(key->IsDeviceMissing());
    EXPECT_TRUE(control->IsDeviceMissing());
    EXPECT_FALSE(subnet->IsDeviceMissing());
    // The reverse case: with the bit on the key and not on its level 4 parent, the key's own bit
    // does not count.
    SetStatus(*key, 0x40000000);
    SetStatus(*control, 0);
    EXPECT_FALSE(key->IsDeviceMissing());

    EXPECT_FALSE(key->IsRouterMissing());
    // Here bit 2 stands on the router. The key finds it by walking up, and the router finds it on
    // itself.
    SetStatus(*router, 0x4);
    EXPECT_TRUE(key->IsRouterMissing());
    EXPECT_TRUE(router->IsRouterMissing());
}

TEST_F(XNodeTextsTest, DomainNodesAreNotRoutersForTheMissingWalk)
{
    auto root = std::make_unique<CapturingRoot>();
    auto* router = new StandInRouter(1);
    ASSERT_TRUE(root->AddSubNode(router));
    // The node carries the bit but is not of the family the walk accepts, so the result is false
    // even when the question is put to that node itself.
    SetStatus(*router, 0x4);
    // The walk ends at the root, whose own Missing bit is not read.
    SetStatus(*root, 0x4);
    EXPECT_FALSE(router->IsRouterMissing());
    // Without a parent the walk has nowhere to go and gives false.
    StandInNode alone(kWorkgroupKind, 1);
    EXPECT_FALSE(alone.IsRouterMissing());
}

TEST_F(AddressTree, RouterMissingBitOnlyForLiveNodesOfAMissingLiveRouter)
{
    struct Case {
        bool live;
        bool routerMissing;
        bool routerDesign;
        uint32_t word;
    };
    // The first row adds 0x200 to the word: 0x1 becomes 0x201. The rows after it each break one
    // condition: the router is present, the device is not live, or the router is a design node.
    const Case cases[] = {
        {true, true, false, 0x201},
        {true, false, false, 0x1},
        {false, true, false, 0x1},
        {true, true, true, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.live << c.routerMissing << c.routerDesign);
        device->SetFlag(CXNode::Live, c.live);
        SetStatus(*router, c.routerMissing ? 0x4 : 0);
        router->SetFlag(CXNode::Design, c.routerDesign);
        // Bit 0 is set beforehand to show that the method adds to the word and does not overwrite
        // it.
        uint32_t word = 0x1;
        device->AddRouterMissingBit(word);
        EXPECT_EQ(word, c.word);
    }
}

TEST_F(XNodeTextsTest, RouterMissingBitWithoutRouterNodeReports)
{
    StandInNode alone(kWorkgroupKind, 1);
    // The node must be live, so that the absent router is what decides the outcome. The word then
    // stays 0 and an assertion is logged.
    alone.SetFlag(CXNode::Live, true);
    uint32_t word = 0;
    const size_t before = AllAsserts();
    alone.AddRouterMissingBit(word);
    EXPECT_EQ(word, 0u);
    EXPECT_GT(AllAsserts(), before);
}

TEST_F(XNodeTextsTest, SoftwareVersionInHostOrderOrZeroWithAssertion)
{
    StandInDevice device(1);
    // Writes field 7, which GetSoftwareVersion reads. The unequal bytes 01 02 03 04 would expose a
    // wrong byte order.
    device.GetNodeData()->SetFieldU32(7, 0, 0x01020304, false);
    EXPECT_EQ(device.GetSoftwareVersion(), 0x01020304u);

    // A workgroup node gives no version, so 0 comes back together with an assertion; 0 alone does
    // not tell a caller that the field is absent.
    StandInNode container(kWorkgroupKind, 1);
    const size_t before = AllAsserts();
    EXPECT_EQ(container.GetSoftwareVersion(), 0u);
    EXPECT_GT(AllAsserts(), before);
}

// ---- Names ---------------------------------------------------------------------------------------

TEST_F(XNodeTextsTest, NamesAreCutToSixtyThreeCharacters)
{
    // The name field is 64 bytes long, 63 for text and one for the zero. The three lengths are the
    // longest that fits, one too long, and clearly too long; the changing letters show which write
    // is being read back.
    const std::string name63(63, 'a');
    const std::string name64 = std::string(63, 'b') + "c";
    const std::string name70 = std::string(63, 'd') + "efghijk";
    StandInDevice node(1);

    EXPECT_TRUE(node.SetName(name63, false));
    EXPECT_EQ(node.GetName(1), name63);
    EXPECT_TRUE(node.SetName(name64, false));
    EXPECT_EQ(node.GetName(1), std::string(63, 'b'));
    EXPECT_TRUE(node.SetName(name70, false));
    EXPECT_EQ(node.GetName(1), std::string(63, 'd'));
    // The field keeps its terminating zero and nothing of the cut part.
    const uint8_t* field = node.GetFieldPointer(8);
    // The pointer refers to the node's own store, so the later checks through it see what the
    // following SetName calls wrote.
    EXPECT_EQ(field[63], 0);
    // Setting the long name again finds it stored: nothing is written.
    EXPECT_FALSE(node.SetName(name70, false));

    // A letter of two bytes that would straddle the cut is left out whole.
    EXPECT_TRUE(node.SetName(std::string(62, 'e') + "\xC3\xBC", false));
    // 62 letters plus the two bytes of the last one need 64 bytes, one more than fits. Cutting at
    // 63 would leave half a letter, so the text ends at 62.
    EXPECT_EQ(node.GetName(1), std::string(62, 'e'));
    EXPECT_EQ(field[62], 0);

    // A shorter name leaves no trace of the longer one behind its zero.
    EXPECT_TRUE(node.SetName("Lamp", false));
    EXPECT_EQ(node.GetName(1), "Lamp");
    // Starts right behind the four letters of "Lamp" and runs to the last byte of the field, which
    // held 'e' bytes before.
    for (size_t i = 4; i < 64; ++i)
        ASSERT_EQ(field[i], 0) << i;
}

TEST_F(XNodeTextsTest, SetNameWritesOnlyAChangeAndRecordsItWhenAsked)
{
    StandInDevice node(1);
    EXPECT_TRUE(node.SetName("Lamp", false));
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0);
    EXPECT_FALSE(node.IsModified());
    // The comparison comes before the recording: an unchanged name returns false and leaves the
    // node unmodified even though recording was asked for.
    EXPECT_FALSE(node.SetName("Lamp", true));
    EXPECT_FALSE(node.IsModified());

    EXPECT_TRUE(node.SetName("Lamps", true));
    EXPECT_TRUE(node.IsModified());
    // 0x100 is bit 8, the name's field.
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0x100);

    EXPECT_TRUE(node.SetNameA("Desk", false));
    EXPECT_EQ(node.GetName(1), "Desk");
    // A null pointer is taken as an empty name.
    EXPECT_TRUE(node.SetNameA(nullptr, false));
    EXPECT_TRUE(node.IsNameEmpty());
    EXPECT_TRUE(node.SetNameW("Küche", false));
    EXPECT_EQ(node.GetName(1), "Küche");
}

TEST_F(XNodeTextsTest, AnEmptyNameIsAlwaysWritten)
{
    StandInDevice node(1);
    // A field without its zero counts as empty and is repaired by any write.
    std::vector<uint8_t> full(64, 'x');
    SetFieldResult result;
    const uint16_t first = node.GetNodeData()->GetFieldOffset(8);
    // The last offset is inclusive, so first to first + 63 covers all 64 bytes and leaves no room
    // for a zero.
    node.SetField(result, 8, full.data(), false, first, static_cast<uint16_t>(first + 63));
    EXPECT_TRUE(node.IsNameEmpty());
    // The 64 letters are not shown; as the name counts as empty, mode 0 falls back to the product
    // name.
    EXPECT_EQ(node.GetName(0), "Stand-in LED");
    EXPECT_TRUE(node.SetName("", false));
    EXPECT_EQ(node.GetFieldPointer(8)[0], 0);
    // A second empty name still reports a write, whereas repeating a non-empty name returns false.
    // The comparison cannot be used here, because an unterminated field also reads as empty.
    EXPECT_TRUE(node.SetName("", false));
}

TEST_F(XNodeTextsTest, MarkNameChangedRecordsTheNameAndItsZero)
{
    StandInDevice node(1);
    // With no name stored there is nothing to record, so the mask stays 0.
    node.MarkNameChanged();
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0);
    node.SetName("Lamp", false);
    // SetName with false had recorded nothing; this call adds the record afterwards without
    // writing the name again.
    node.MarkNameChanged();
    const uint16_t first = node.GetNodeData()->GetFieldOffset(8);
    EXPECT_EQ(node.GetNodeData()->GetChangedMask(), 0x100);
    EXPECT_EQ(node.GetNodeData()->GetChangedFirst(), first);
    // "Lamp" takes offsets 0 to 3 and its zero offset 4, so the receiver also gets the end of the
    // text.
    EXPECT_EQ(node.GetNodeData()->GetChangedLast(), first + 4);
}

TEST_F(XNodeTextsTest, NameModes)
{
    StandInDevice node(1);
    // For an unnamed node, mode 1 is the one that gives an empty text; the others fall back to the
    // product name.
    EXPECT_EQ(node.GetName(0), "Stand-in LED");
    EXPECT_EQ(node.GetName(1), "");
    EXPECT_EQ(node.GetName(2), "Stand-in LED");
    EXPECT_EQ(node.GetName(3), "Stand-in LED");
    node.SetName("Lamp", false);
    // With a name, mode 0 gives the name, mode 2 still the product name, and mode 3 joins both as
    // "name (product)".
    EXPECT_EQ(node.GetName(0), "Lamp");
    EXPECT_EQ(node.GetName(1), "Lamp");
    EXPECT_EQ(node.GetName(2), "Stand-in LED");
    EXPECT_EQ(node.GetName(3), "Lamp (Stand-in LED)");
}

// ---- Texts ---------------------------------------------------------------------------------------

TEST_F(AddressTree, AddressPathOfADeviceStartsAtItsRouter)
{
    EXPECT_EQ(device->GetAddressPath(), "10.0.0.5.3.5");
    EXPECT_EQ(subnet->GetAddressPath(), "10.0.0.5.3");
    EXPECT_EQ(router->GetAddressPath(), "10.0.0.5");
    // With false the path holds the node's own part and none of its parents'.
    EXPECT_EQ(device->GetAddressPath(false), "5");
    // The router context asks the router for the last two octets.
    EXPECT_EQ(device->GetAddressPath(true, 0, 1), "0.5.3.5");
    EXPECT_EQ(device->GetNameAtAddress(), "Lamp @ 10.0.0.5.3.5");
    EXPECT_EQ(device->GetNameAtAddress(1), "Lamp @ 0.5.3.5");
    EXPECT_EQ(device->GetFullName(), "Lamp @ 10.0.0.5.3.5");
    // The root is the place where its prefix shows.
    EXPECT_EQ(root->GetAddressPath(), "L");
    EXPECT_EQ(root->GetTypeLetterText(), "L");
}

TEST_F(AddressTree, StandAloneRoutersReadD)
{
    // Application state is shared between tests, so it is set back to 0 below. In between, "D"
    // takes the place of the router's address and the rest of the path stays.
    GetApplicationState().SetStandAlone(1);
    EXPECT_EQ(device->GetAddressPath(), "D.3.5");
    GetApplicationState().SetStandAlone(0);
    EXPECT_EQ(device->GetAddressPath(), "10.0.0.5.3.5");
}

TEST_F(AddressTree, ContainerLettersAndGroupNumbers)
{
    // These containers show a letter where a subnet or device would show its id + 1.
    auto* groups = new StandInContainer(0xFFFB);
    ASSERT_TRUE(router->AddSubNode(groups));
    auto* group = new StandInNode(kGroupKind, 7);
    ASSERT_TRUE(groups->AddSubNode(group));
    auto* conditions = new StandInContainer(0xFFFC, nullptr, kConditionsKind);
    ASSERT_TRUE(router->AddSubNode(conditions));
    auto* routings = new StandInNode(kRoutingsKind, 0xFFFD);
    ASSERT_TRUE(router->AddSubNode(routings));
    auto* scheduler = new StandInNode(kSchedulerKind, 0xFFFE);
    ASSERT_TRUE(router->AddSubNode(scheduler));

    EXPECT_EQ(groups->GetAddressPath(), "10.0.0.5.G");
    // A group shows its number itself, not the number + 1.
    EXPECT_EQ(group->GetAddressPath(), "10.0.0.5.G.7");
    EXPECT_EQ(conditions->GetAddressPath(), "10.0.0.5.C");
    EXPECT_EQ(routings->GetAddressPath(), "10.0.0.5.R");
    EXPECT_EQ(scheduler->GetAddressPath(), "10.0.0.5.T");
    EXPECT_EQ(groups->GetAddressPath(false), "G");
    // A design container stands alone.
    groups->SetFlag(CXNode::Design, true);
    EXPECT_EQ(groups->GetAddressPath(), "G");
    // The path of a child is cut at the same place: below a design container it starts with the
    // container's letter, not with the router.
    EXPECT_EQ(group->GetAddressPath(), "G.7");
}

TEST_F(XNodeTextsTest, LetterTextsByFamily)
{
    // The id 3 does not appear, because the family's fixed word takes its place; the workgroup
    // below shows 3 + 1.
    StandInNode disco(kDiscoKind, 3);
    EXPECT_EQ(disco.GetTypeLetterText(), "Disco");
    EXPECT_EQ(disco.GetAddressPath(), "Disco");
    StandInNode workgroup(kWorkgroupKind, 3);
    EXPECT_EQ(workgroup.GetTypeLetterText(), "4");
    // A router node that is no router class has no address to show.
    StandInRouter plain(3);
    EXPECT_EQ(plain.GetTypeLetterText(), "");
    // 0xC0A80114 splits into C0, A8, 01 and 14, which is 192.168.1.20. In router context the last
    // two octets remain, 1.20.
    IpRouter router(3, 0xC0A80114);
    EXPECT_EQ(router.GetTypeLetterText(), "192.168.1.20");
    EXPECT_EQ(router.GetTypeLetterText(1), "1.20");

    // For an unregistered kind the text falls back to the number, 3 + 1, and an assertion is
    // logged.
    StandInNode unknown(kUnregisteredKind, 3);
    const size_t before = AllAsserts();
    EXPECT_EQ(unknown.GetTypeLetterText(), "4");
    EXPECT_GT(AllAsserts(), before);
}

TEST_F(AddressTree, LocationIsRouterNameAndOwnName)
{
    EXPECT_EQ(device->GetLocationText(), "Hall - Lamp");
    router->SetName("", false);
    // An empty router name is replaced by its product name, so the part before the dash is not
    // left blank.
    EXPECT_EQ(device->GetLocationText(), "Stand-in router - Lamp");

    StandInDevice alone(1);
    alone.SetName("Spare", false);
    // The question marks stand for a router that cannot be found, since this device has no parent.
    EXPECT_EQ(alone.GetLocationText(), "??? - Spare");
}

TEST_F(XNodeTextsTest, TimestampTextInUtc)
{
    StandInDevice node(1);
    // 1700000000 seconds after 1970 is 22:13:20 on 14 November 2023 in UTC. A conversion to local
    // time would fail on machines in other zones.
    node.UpdateTimeStamp(1700000000);
    EXPECT_EQ(node.GetTimestampText(), "Stand-in LED @ t=22:13:20 14-Nov-2023");
    node.SetName("Lamp", false);
    EXPECT_EQ(node.GetTimestampText(), "Lamp @ t=22:13:20 14-Nov-2023");
    StandInDevice fresh(2);
    // A node that was never stamped holds 0, which reads as the start of 1970 and is not left out.
    EXPECT_EQ(fresh.GetTimestampText(), "Stand-in LED @ t=00:00:00 01-Jan-1970");
}

TEST_F(XNodeTextsTest, ToolTipTellsMissingOrPresent)
{
    StandInDevice node(1);
    // A text the method would not produce, so the check after the first call can tell "left alone"
    // from "cleared".
    std::string out = "unchanged";
    EXPECT_FALSE(node.GetToolTipText(true, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(node.GetToolTipText(false, out));
    EXPECT_EQ(out, "Present");
    SetStatus(node, 0x4);
    EXPECT_TRUE(node.GetToolTipText(false, out));
    EXPECT_EQ(out, "Missing");
}

TEST_F(XNodeTextsTest, GlobalOptionBitsOfTheInitialOptions)
{
    StandInNode node(kWorkgroupKind, 1);
    EXPECT_EQ(node.GetGlobalOptionBits(), 0x200);
}

// ---- Log helpers ------------------------------------------------------------------------------------

TEST_F(AddressTree, NodeInfoLineCarriesEveryValue)
{
    LetThrough(DF_NODES, DL_DETAIL);
    // Gives field 14 a value that can be recognized in the line, where it follows "HASH:".
    device->GetNodeData()->SetFieldU32(14, 0, 0x12345678, false);
    const std::string subFamily = GetSubFamilyNames().GetName(static_cast<int32_t>(kDeviceKind));
    // An empty name would be compared with an equally empty text in the line and prove nothing.
    ASSERT_FALSE(subFamily.empty());

    // Clearing right before the two calls makes the count of exactly two entries meaningful.
    TestReader().Clear();
    device->LogWithNodeInfo(DF_NODES, DL_DETAIL, false, "Hello");
    // With a null text the level 3 indent is followed directly by the space before "[ID:", which
    // makes four spaces again although the subnet is one level higher than the device. The bool
    // appears as the number after "SNC:".
    subnet->LogWithNodeInfo(DF_NODES, DL_INFO, true, nullptr);
    const std::vector<DiagnosticsMessage> entries = TestReader().Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The level is the indent; the line is logged at level 1 whatever level enabled it.
    EXPECT_EQ(entries[0].text, "    Hello [ID:4] [SNC:0] [SFD:" + subFamily +
                                   "] Lamp @ 10.0.0.5.3.5 [HASH: 0x12345678 - CRC: 0x00000000]");
    EXPECT_EQ(entries[0].level, 1);
    EXPECT_EQ(entries[1].text, "    [ID:2] [SNC:1] [SFD:" +
                                   GetSubFamilyNames().GetName(static_cast<int32_t>(kDaliSubnetKind)) +
                                   "] Stand-in DALI subnet [HASH: 0x00000000 - CRC: 0x00000000]");
}

TEST_F(AddressTree, NodeInfoLineOnlyWhenItsLevelIsLetThrough)
{
    // DL_INFO does not let a DL_DETAIL line through, so nothing may be written.
    LetThrough(DF_NODES, DL_INFO);
    device->LogWithNodeInfo(DF_NODES, DL_DETAIL, false, "Hello");
    EXPECT_TRUE(LinesContaining("Hello").empty());
}

TEST_F(AddressTree, NodeTextAtTheDetailLevel)
{
    LetThrough(DF_NODES, DL_INFO);
    device->LogWithNodeText("Seen: ", DF_NODES);
    EXPECT_TRUE(LinesContaining("Seen: ").empty());
    LetThrough(DF_NODES, DL_DETAIL);
    device->LogWithNodeText("Seen: ", DF_NODES);
    device->LogWithNodeText(nullptr, DF_NODES);
    EXPECT_EQ(LinesContaining("Seen: "), std::vector<std::string>{"Seen: Lamp @ 10.0.0.5.3.5"});
    // Both calls at the detail level count: the one with a null prefix still logs the node text,
    // just with nothing before it.
    EXPECT_EQ(LinesContaining("Lamp @").size(), 2u);
}

TEST_F(AddressTree, TextListLinesStartWithTheAddressPath)
{
    LetThrough(DF_INFO, DL_DETAIL);
    device->LogTextList({"first", "second"});
    EXPECT_EQ(LinesContaining("10.0.0.5.3.5' "),
              (std::vector<std::string>{"10.0.0.5.3.5' first", "10.0.0.5.3.5' second"}));
}

TEST_F(AddressTree, CachingCompleteOnlyWhileTheProgressIsBusy)
{
    LetThrough(DF_NODES, DL_INFO);
    // Appears as "Router:3" in the line, while the progress value set further down appears as
    // "Objects:12".
    root->SetExpectedChildCount(3);
    device->TraceCachingComplete();
    EXPECT_TRUE(LinesContaining("Caching phase complete").empty());

    // The progress object is shared by the process. Starting it makes it busy, which the trace
    // needs; Stop ends that and Reset clears it for later tests.
    GetProgressInfo().StartWithLimit(1494, 100);
    GetProgressInfo().SetValue(12);
    device->TraceCachingComplete();
    EXPECT_EQ(LinesContaining("Caching phase complete"),
              std::vector<std::string>{"Caching phase complete - Objects:12, Router:3"});
    // A node outside any tree logs nothing.
    StandInNode alone(kWorkgroupKind, 1);
    alone.TraceCachingComplete();
    // The count is still 1, the line from the device, so the call on the lone node added none.
    EXPECT_EQ(LinesContaining("Caching phase complete").size(), 1u);
    GetProgressInfo().Stop();
    device->TraceCachingComplete();
    EXPECT_EQ(LinesContaining("Caching phase complete").size(), 1u);
    GetProgressInfo().Reset();
}

// ---- Property value helpers --------------------------------------------------------------------------

TEST_F(XNodeTextsTest, CompareAndCopyCodes)
{
    struct Case {
        bool copy;
        bool equal;
        uint32_t flags;
        uint32_t userMode;
        uint32_t code;
    };
    constexpr uint32_t kLiveDiscovered = CXNode::Live | CXNode::Discovered;
    // The code is put together from 0x1F000C01, plus 4 for a difference and plus 0x200 for a value
    // not read yet; with both it is 0x1F000E05. Copying makes the two sides equal, so a copy does
    // not add the 4 even when the source differed.
    const Case cases[] = {
        {true, false, 0, kUserLevelLowest, 0x1F000C01},
        {false, true, 0, kUserLevelLowest, 0x1F000C01},
        {false, false, 0, kUserLevelLowest, 0x1F000C05},
        // A discovered live node not read yet, at a user level below 0x4000000.
        {false, false, kLiveDiscovered, kUserLevelLowest, 0x1F000E05},
        {true, false, kLiveDiscovered, 0x2000000, 0x1F000E01},
        {false, true, kLiveDiscovered | CXNode::Cached, kUserLevelLowest, 0x1F000C01},
        {false, true, kLiveDiscovered, 0x4000000, 0x1F000C01},
        {false, true, CXNode::Live, kUserLevelLowest, 0x1F000C01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copy << c.equal << std::hex << " " << c.flags << " " << c.userMode);
        StandInNode node(kWorkgroupKind, 1);
        // Clears the three flags first, so that a row is tested with exactly the flags it names.
        node.SetFlag(CXNode::Live | CXNode::Discovered | CXNode::Cached, false);
        node.SetFlag(c.flags, true);
        GetApplicationState().SetUserMode(c.userMode);
        uint8_t destination[4] = {1, 2, 3, 4};
        // The difference lies in the last byte, so a comparison that stops early would miss it.
        const uint8_t source[4] = {1, 2, 3, static_cast<uint8_t>(c.equal ? 4 : 5)};
        EXPECT_EQ(node.CompareAndCopy(destination, source, 4, c.copy), c.code);
        // Without copying the destination must keep its 4, also when the values differ.
        EXPECT_EQ(destination[3], c.copy ? source[3] : 4);
    }
    GetApplicationState().SetUserMode(kUserLevelLowest);
}

TEST_F(XNodeTextsTest, CompareAndCopyIntoAnItem)
{
    StandInNode node(kWorkgroupKind, 1);
    node.SetFlag(CXNode::Live | CXNode::Discovered | CXNode::Cached, false);
    const uint32_t first = 0x11223344;
    const uint32_t other = 0x11223345;
    // The item holds 4 bytes and still counts as being at its first node, so the call below copies
    // where later ones compare.
    CPropertyItem item(7, 4);
    // The first node copies its value in.
    EXPECT_EQ(node.CompareAndCopyInto(item, &first, 4, 0x1F000C01), 0x1F000C01u);
    EXPECT_EQ(item.GetNumber(), first);
    // The next ones compare: equal keeps the code, different adds 4.
    item.SetFirst(false);
    EXPECT_EQ(node.CompareAndCopyInto(item, &first, 4, 0x1F000C01), 0x1F000C01u);
    EXPECT_EQ(node.CompareAndCopyInto(item, &other, 4, 0x1F000C01), 0x1F000C05u);
    // The item also keeps the code of the comparison, and its number stays that of the first node.
    EXPECT_EQ(item.GetResult(), 0x1F000C05u);
    EXPECT_EQ(item.GetNumber(), first);
    // A live discovered node not yet read marks its value as such.
    node.SetFlag(CXNode::Live | CXNode::Discovered, true);
    EXPECT_EQ(node.CompareAndCopyInto(item, &first, 4, 0x1F000C01), 0x1F000E01u);

    // A value longer than the item grows the item instead of running past it.
    const uint8_t longValue[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CPropertyItem small(8, 2);
    node.CompareAndCopyInto(small, longValue, sizeof(longValue), 0x1F000C01);
    // An ASSERT, because the memcmp below would read past the value if the item had not grown to
    // 12 bytes.
    ASSERT_GE(small.GetSize(), sizeof(longValue));
    EXPECT_EQ(std::memcmp(small.GetValue(), longValue, sizeof(longValue)), 0);
}

TEST_F(XNodeTextsTest, AccumulatorsAddOrRestart)
{
    uint32_t sum = 5;
    // Adds 7 to 5 for 12. With true the old sum is dropped and 7 alone remains. The returned code
    // is the same both ways.
    EXPECT_EQ(CXNode::AccumulateValue(sum, 7, false), 0x1F001C01u);
    EXPECT_EQ(sum, 12u);
    EXPECT_EQ(CXNode::AccumulateValue(sum, 7, true), 0x1F001C01u);
    EXPECT_EQ(sum, 7u);
    double total = 1.5;
    EXPECT_EQ(CXNode::AccumulateDouble(total, 2.25, false), 0x1F001E01u);
    // 1.5, 2.25 and 3.75 are exact in binary, so rounding plays no part in the comparison.
    EXPECT_DOUBLE_EQ(total, 3.75);
    EXPECT_EQ(CXNode::AccumulateDouble(total, 2.25, true), 0x1F001E01u);
    EXPECT_DOUBLE_EQ(total, 2.25);
}

} // namespace
