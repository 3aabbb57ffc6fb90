// The base properties of a node (items 1 to 17 of the properties view), one
// property list for a selection of several nodes, and the base JSON members.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EAN13Type.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "model/SupportedProperties.h"
#include "model/records/NodeSubFamily.h"
#include "settings/JSONObject.h"
#include "settings/JsonEncodings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

// User modes are numbers between the two levels from ApplicationState. In this one a reference can
// be edited and properties 15 and 17 show, while 10, 11, 14 and 50 still need the highest level.
constexpr uint32_t kEngineerMode = 0x4000000;
// Result word of an item whose value is the same for the nodes added so far. It differs from
// kMixed in one bit only, 0x4.
constexpr uint32_t kEqual = 0x1F000C01;
constexpr uint32_t kMixed = 0x1F000C05;
// This bit is set in neither of the words above, so it can be ORed onto them: an equal, read-only
// value reads 0x1F000E01.
constexpr uint32_t kReadOnly = 0x200;

// Gives the ids of the direct children in tree order, so comparing the result with a list checks
// order and absence as well as presence.
std::vector<uint32_t> ChildIds(const CPropertyItem& group)
{
    std::vector<uint32_t> ids;
    for (const auto& child : group.GetChildren())
        ids.push_back(child->GetID());
    return ids;
}

// A missing id records a failure but does not stop the test, so callers can chain getters on the
// result. The fallback item is static because the returned reference has to outlive the call.
const CPropertyItem& Item(const CPropertyList& list, uint32_t id)
{
    const CPropertyItem* item = list.Find(id);
    EXPECT_NE(item, nullptr) << "no item " << id;
    static const CPropertyItem none(0, 4);
    return item != nullptr ? *item : none;
}

// A descriptor of the caller's own with the size.
PropertyDescriptor SizedDescriptor(uint32_t size)
{
    PropertyDescriptor descriptor;
    // The low twelve bits of word0 are 77 in the table's descriptors for ids 1 to 17 too, so only
    // the size and the object's identity set this one apart.
    descriptor.word0 = 77;
    descriptor.word2 = size;
    return descriptor;
}

// Expected texts come from the language table by id, so the tests hold whatever the wording is.
std::string Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

class XNodePropertiesTest : public ::testing::Test {
protected:
    // Every test starts at the highest user level, where the depth, the CRC and the memory figures
    // are filled in. Tests of lower levels switch the mode themselves.
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        GetApplicationState().SetUserMode(kUserLevelHighest);
    }
    // The application state outlives the fixture, so the mode is put back here; otherwise the
    // highest level would carry over into later tests.
    void TearDown() override { GetApplicationState().SetUserMode(kUserLevelLowest); }

    // The value of one property of a node, as the view's first node reads it.
    std::string TextOf(CXNode& node, uint32_t id)
    {
        // The list is local and the text is returned by value, so nothing refers to the item
        // afterwards. A property that gives no item reads as an empty string, just like one with
        // an empty value.
        CPropertyList list;
        CPropertyItem* item = node.AddPropertyByKey(list, id, 0);
        return item != nullptr ? item->GetText() : std::string();
    }
};

// ---- The item tree ------------------------------------------------------------------------------------

TEST_F(XNodePropertiesTest, TheBaseItemsAreOneGroupOfTheFieldsTheNodeHas)
{
    StandInTree tree;
    StandInNode plain(kWorkgroupKind, 4);
    struct Case {
        const char* what;
        CXNode* node;
        std::vector<uint32_t> children;
    };
    // The lists differ by what the node holds: the container has no 7 and 9, and the root loses 2
    // as well. Id 8 appears in none of them.
    const Case cases[] = {
        {"device: fields 1 and 7", tree.device, {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"container layout", &plain, {2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"system root: no address", tree.root, {3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPropertyList list;
        c.node->BuildProperties(list);
        // A fatal check, because the next line indexes the first item.
        ASSERT_EQ(list.GetCount(), 1u);
        const CPropertyItem& group = *list.GetItems()[0];
        EXPECT_EQ(group.GetID(), 1u);
        EXPECT_EQ(ChildIds(group), c.children);
        for (const auto& child : group.GetChildren()) {
            const uint32_t id = child->GetID();
            // At the highest level the read-only mark comes from the property itself. Of the
            // children, 3, 6, 11, 15 and 16 stay editable.
            const bool readOnly = id == 2 || id == 4 || id == 5 || id == 7 || id == 9 || id == 10 || id == 12 ||
                                  id == 13 || id == 14 || id == 17;
            EXPECT_EQ((child->GetResult() & kReadOnly) != 0, readOnly) << id;
            EXPECT_EQ(child->GetCaption(), GetPropertyDefinition(id)->GetCaption()) << id;
            EXPECT_EQ(child->GetSize(), GetPropertyDefinition(id)->GetSize()) << id;
        }
    }
    // Leaving out the fields a node lacks must not log an assert.
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XNodePropertiesTest, ValuesOfTheBaseProperties)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    device.SetName("Lamp 1", false);
    device.SetGTIN(kDeviceGtin);
    device.UpdateTimeStamp(1234);
    // The stamp is read back from the node, so the check on item 4 compares with what the node
    // stored and not with the 1234 passed in.
    const uint32_t stamp = device.GetTimeStamp();
    device.UpdateCRC(0);
    device.SetCached(true);
    device.GetNodeData()->SetFieldU32(7, 0, 0x00010203, false);

    CPropertyList list;
    device.BuildProperties(list);
    EXPECT_EQ(Item(list, 1).GetNumber(), 1u);
    EXPECT_EQ(Item(list, 2).GetText(), "@" + device.GetAddressPath() + " (depth 3)");
    // The shown reference is one higher than the device's id.
    EXPECT_EQ(Item(list, 3).GetNumber(), StandInTree::kDeviceId + 1);
    EXPECT_EQ(Item(list, 4).GetNumber(), stamp);
    EXPECT_EQ(Item(list, 5).GetText(), "Stand-in LED");
    EXPECT_EQ(Item(list, 6).GetText(), "Lamp 1");
    EXPECT_EQ(Item(list, 7).GetNumber(), 0x00010203u);
    EXPECT_EQ(Item(list, 9).GetText(), EAN13Type(kDeviceGtin).ToText());
    EXPECT_EQ(Item(list, 10).GetText(), GetSubFamilyNames().GetName(kDeviceKind));
    EXPECT_EQ(Item(list, 10).GetResult(), 0x10000C01u | kReadOnly);
    EXPECT_EQ(Item(list, 11).GetText(), device.GetSubFamilyName());
    EXPECT_EQ(Item(list, 12).GetText(), Text(161));
    EXPECT_EQ(Item(list, 13).GetText(), Text(145));
    std::string crc;
    // The expected CRC is read from field 14 of the node data and formatted as eight hex digits,
    // so no fixed checksum is written into the test.
    EXPECT_EQ(Item(list, 14).GetText(), FormatString(crc, "0x%08x", device.GetNodeData()->GetFieldU32(14, 0)));
    EXPECT_EQ(Item(list, 15).GetFlag(), 1u);
    EXPECT_EQ(Item(list, 16).GetFlag(), 0u);
    std::string memory;
    const size_t bytes = device.GetMemorySize();
    // The same byte count in three units: 1536 bytes would read "0.00 MB - 1.50 KB - 1536 B". The
    // cast is needed because %u takes an unsigned int and size_t may be wider.
    FormatString(memory, "%.2f MB - %.2f KB - %u B", bytes / 1048576.0, bytes / 1024.0, static_cast<unsigned>(bytes));
    EXPECT_EQ(Item(list, 17).GetText(), memory);
    // The data word shows as a number: the table's descriptor says so from now on.
    EXPECT_EQ(GetPropertyDefinition(7)->GetCategory() & 0xFF, 6u);
    EXPECT_EQ(Item(list, 7).GetCategory() & 0xFF, 6u);

    // Below the highest level: no depth, no CRC; below the engineer's level
    // the cached flag and the memory figures are read-only and empty.
    GetApplicationState().SetUserMode(kUserLevelLowest);
    // A fresh list is needed: building into the first one again would count the device as a second
    // node of a selection.
    CPropertyList lower;
    device.BuildProperties(lower);
    EXPECT_EQ(Item(lower, 2).GetText(), "@" + device.GetAddressPath());
    // The CRC item stays in the tree at the lowest level, but its result shrinks to 0x201, without
    // the bits that kEqual carries.
    EXPECT_EQ(Item(lower, 14).GetResult(), 1u | kReadOnly);
    EXPECT_EQ(Item(lower, 15).GetResult(), kReadOnly);
    EXPECT_EQ(Item(lower, 17).GetText(), "");
    EXPECT_EQ(Item(lower, 3).GetResult(), kEqual | kReadOnly);
    EXPECT_EQ(AllAsserts(), 0u);
}

// ---- A selection of several nodes ----------------------------------------------------------------

TEST_F(XNodePropertiesTest, ASelectionCountsItsNodesAndMarksDifferingValues)
{
    struct Case {
        std::vector<std::string> names;
        uint32_t nameResult;
    };
    // Names are added from left to right into one list. The single-node row shows that one node
    // alone already counts as equal.
    const Case cases[] = {
        {{"A", "A", "B"}, kMixed},
        // Once mixed, a later node equal to the first does not hide the difference.
        {{"A", "B", "A"}, kMixed},
        {{"A", "A", "A"}, kEqual},
        {{"A"}, kEqual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        std::vector<std::unique_ptr<StandInNode>> nodes;
        CPropertyList list;
        for (const std::string& name : c.names) {
            // The vector's size before the push serves as the id, so the nodes get 0, 1 and 2 and
            // their references differ even where the names match.
            nodes.push_back(std::make_unique<StandInNode>(kWorkgroupKind, static_cast<uint32_t>(nodes.size())));
            nodes.back()->SetName(name, false);
            // The name has to be set before this call, which compares the node's values with those
            // already in the list.
            nodes.back()->BuildProperties(list);
        }
        // Later nodes join the existing group instead of adding one of their own.
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(Item(list, 1).GetNumber(), c.names.size());
        EXPECT_EQ(Item(list, 6).GetResult(), c.nameResult);
        // A mixed item keeps the text of the first node, so A, A, B still reads "A"; only the
        // result word tells that the values differ.
        EXPECT_EQ(Item(list, 6).GetText(), "A");
        // The same type everywhere; different ids make the reference mixed.
        EXPECT_EQ(Item(list, 5).GetResult(), kEqual | kReadOnly);
        EXPECT_EQ(Item(list, 3).GetResult(), c.names.size() > 1 ? kMixed : kEqual);
        // The group counts as first only while a single node has been added.
        EXPECT_EQ(Item(list, 1).IsFirst(), c.names.size() == 1);
    }
}

TEST_F(XNodePropertiesTest, UncachedDiscoveredLiveNodesAreReadOnlyBelowTheEngineersLevel)
{
    struct Case {
        uint32_t mode;
        bool discovered;
        bool cached;
        bool readOnly;
    };
    // Only the first row meets all three conditions: low level, discovered and not cached. Each
    // further row lifts one of them, and that is enough to make the node editable again.
    const Case cases[] = {
        {kUserLevelLowest, true, false, true},
        {kUserLevelLowest, true, true, false},
        {kUserLevelLowest, false, false, false},
        {kEngineerMode, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.discovered << " " << c.cached);
        StandInTree tree;
        tree.device->SetFlag(CXNode::Discovered, c.discovered);
        tree.device->SetCached(c.cached);
        GetApplicationState().SetUserMode(c.mode);
        // Flags and mode are set before the build because the items take their result words at
        // that moment.
        CPropertyList list;
        tree.device->BuildProperties(list);
        // Items 6, 11 and 16 are editable at the highest level, so a read-only mark here comes
        // from the state of the node and not from the property.
        for (uint32_t id : {1u, 6u, 11u, 16u})
            EXPECT_EQ((Item(list, id).GetResult() & kReadOnly) != 0, c.readOnly) << id;
    }
}

// ---- Texts -------------------------------------------------------------------------------------------

TEST_F(XNodePropertiesTest, TheStatusTextListsTheSetBitsInTheirOrder)
{
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t status;
        std::vector<uint32_t> texts;
    };
    // The order is that of the text, not of the bit numbers: 0xC0100000 gives the texts for bits
    // 31, 20 and then 30. With no bit set, text 161 stands in for an empty list, and a DALI subnet
    // words bits 2 and 3 differently.
    const Case cases[] = {
        {"nothing set", kWorkgroupKind, 0, {161}},
        {"bits 0 and 1", kWorkgroupKind, 0x3, {159, 1251}},
        {"bits 2 and 3", kWorkgroupKind, 0xC, {152, 1757}},
        {"bits 2 and 3 of a DALI subnet", kDaliSubnetKind, 0xC, {160, 148}},
        {"bits 31, 20 and 30", kWorkgroupKind, 0xC0100000, {158, 146, 1760}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInNode node(c.kind, 3);
        node.WriteNodeStatus(c.status, 0);
        // Joins the texts with a comma and a space between them and none in front of the first, so
        // 0x3 expects text 159, ", " and text 1251.
        std::string expected;
        for (uint32_t id : c.texts)
            expected += (expected.empty() ? "" : ", ") + Text(id);
        EXPECT_EQ(TextOf(node, 12), expected);
    }
}

// The missing mark is read from the node itself down to device level; below
// it, from the device above (none here), never from the node's own word.
TEST_F(XNodePropertiesTest, TheStatusTextTakesTheMissingMarkFromTheDeviceLevel)
{
    struct Case {
        uint16_t level;
        uint32_t status;
        std::vector<uint32_t> texts;
    };
    // Bit 30 adds text 1760 up to level 4. At level 5 the same bit is ignored: 0x40000000 reads as
    // nothing set (161), and 0x40000001 shows bit 0 alone.
    const Case cases[] = {
        {2, 0x40000000, {1760}},     {3, 0x40000001, {1251, 1760}}, {4, 0x40000000, {1760}},
        {4, 0x00000001, {1251}},     {5, 0x40000000, {161}},        {5, 0x40000001, {1251}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " status " << std::hex << c.status);
        StandInNode node(kWorkgroupKind, 3);
        node.SetLevel(c.level);
        node.WriteNodeStatus(c.status, 0);
        std::string expected;
        for (uint32_t id : c.texts)
            expected += (expected.empty() ? "" : ", ") + Text(id);
        EXPECT_EQ(TextOf(node, 12), expected);
    }
}

// Tooltip lines without end: the property text still ends.
class TalkativeNode : public StandInNode {
public:
    TalkativeNode() : StandInNode(kWorkgroupKind, 3) {}
    // Line after line without end: the value's size stops the tooltip.
    bool GetToolTipLine(uint32_t /*n*/, std::string& out) const override
    {
        // Since the answer is true for each line number, a reader that waits for false would never
        // return.
        out = std::string(100, 'L');
        return true;
    }
};

TEST_F(XNodePropertiesTest, TextsNeverRunPastTheirValue)
{
    const std::string longName(300, 'T');
    // The kind is registered before a node of it is made, so that node's type name is 300
    // characters long.
    AddKind(150, NF_Workgroup, longName.c_str());
    StandInNode longType(150, 3);
    // With all bits set, each bit that has a text adds it, which makes the status text longer than
    // its value.
    longType.WriteNodeStatus(0xFFFFFFFF, 0);
    TalkativeNode talkative;
    struct Case {
        CXNode* node;
        uint32_t id;
    };
    const Case cases[] = {{&longType, 5}, {&longType, 12}, {&talkative, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const uint32_t size = GetPropertyDefinition(c.id)->GetSize();
        // A buffer of exactly the value's size: a byte beyond it is an error of its own.
        auto value = std::make_unique<char[]>(size);
        // The filler is not zero, so a missing terminator would make strnlen return the full size.
        std::memset(value.get(), 'x', size);
        c.node->GetProperty(c.id, value.get(), GetPropertyDefinition(c.id), true);
        // Exactly size - 1 means that the text was cut to fill the value and that the last byte
        // holds the terminator.
        EXPECT_EQ(strnlen(value.get(), size), size - 1);
    }

    // An edited name is read no further than its value, zero or not.
    auto edited = std::make_unique<char[]>(64);
    // All 64 bytes are letters with no zero among them. The stored name keeps 63, one fewer than
    // the value's size.
    std::memset(edited.get(), 'N', 64);
    EXPECT_EQ(longType.SetProperty(6, edited.get(), GetPropertyDefinition(6)), 1u);
    EXPECT_EQ(longType.GetName(), std::string(63, 'N'));
}

TEST_F(XNodePropertiesTest, SizeMismatchesAndMissingValuesAreReported)
{
    StandInNode node(kWorkgroupKind, 3);
    // The name's value has 64 bytes, so a descriptor of 24 does not match.
    const PropertyDescriptor wrong = SizedDescriptor(24);
    char value[64] = {};
    // A size mismatch returns 2 both for reading and for writing, while a null value with the
    // right descriptor returns 0. Each of the three calls logs one assert.
    EXPECT_EQ(node.GetProperty(6, value, &wrong, true), 2u);
    EXPECT_EQ(node.SetProperty(6, value, &wrong), 2u);
    EXPECT_EQ(node.SetProperty(6, nullptr, GetPropertyDefinition(6)), 0u);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 3u);
    // A property without a descriptor gives no item.
    CPropertyList list;
    EXPECT_EQ(node.AddPropertyByKey(list, 810, 0), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    // The count is cumulative: three from the calls above and one for the id without a descriptor.
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 4u);
}

// ---- Editing ---------------------------------------------------------------------------------------------

TEST_F(XNodePropertiesTest, EditedValuesOfTheBase)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    const uint32_t ref = 21;
    // Property 1 takes a value of 64 bytes and stores nothing.
    const PropertyDescriptor selection = SizedDescriptor(64);
    const char nothing[64] = {};
    struct Case {
        const char* what;
        uint32_t mode;
        uint32_t id;
        const void* value;
        const PropertyDescriptor* descriptor;
        uint32_t shownReference;
    };
    // The rows run in order on one device. The first edit is refused and the old reference stays,
    // the second stores 21, and the last two must leave that 21 alone.
    const Case cases[] = {
        {"reference below the engineer's level", kUserLevelLowest, 3, &ref, GetPropertyDefinition(3),
         StandInTree::kDeviceId + 1},
        {"reference", kEngineerMode, 3, &ref, GetPropertyDefinition(3), ref},
        {"count of the selection", kEngineerMode, 1, nothing, &selection, ref},
        {"type name", kEngineerMode, 5, "x", GetPropertyDefinition(5), ref},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApplicationState().SetUserMode(c.mode);
        // The call returns 0 even when the reference is stored, so the return value cannot tell
        // success from refusal. Reading property 3 back does.
        EXPECT_EQ(device.SetProperty(c.id, c.value, c.descriptor), 0u);
        // Reset for each row, so a value left from the row before cannot pass the check.
        uint32_t shown = 0;
        device.GetProperty(3, &shown, GetPropertyDefinition(3), true);
        EXPECT_EQ(shown, c.shownReference);
    }
    char name[64] = "Renamed";
    EXPECT_EQ(device.SetProperty(6, name, GetPropertyDefinition(6)), 1u);
    EXPECT_EQ(device.GetName(), "Renamed");

    // The ids the base takes edits of; the system root has no reference.
    for (uint32_t id : {1u, 3u, 6u})
        EXPECT_EQ(device.SetProperty(id, nullptr, nullptr), 1u) << id;
    // With both value and descriptor null the call only asks whether the id can be edited, and it
    // logs no assert. A null value with a descriptor does log one.
    for (uint32_t id : {2u, 5u, 17u})
        EXPECT_EQ(device.SetProperty(id, nullptr, nullptr), 0u) << id;
    EXPECT_EQ(tree.root->SetProperty(3, nullptr, nullptr), 0u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XNodePropertiesTest, DependentPropertiesShowByUserLevel)
{
    struct Case {
        uint32_t mode;
        bool live;
        std::vector<uint32_t> shown;
    };
    // Property 17 needs the engineer's level, 15 needs that level and a live node, and 3 shows in
    // each row.
    const Case cases[] = {
        {kUserLevelLowest, true, {3}},
        {kEngineerMode, false, {3, 17}},
        {kEngineerMode, true, {3, 15, 17}},
        {kUserLevelHighest, true, {3, 10, 11, 14, 50, 15, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.live);
        StandInNode node(kWorkgroupKind, 3);
        node.SetFlag(CXNode::Live, c.live);
        GetApplicationState().SetUserMode(c.mode);
        ShowHideVector states;
        node.NotifyProperty(6, 0, false, states);
        std::vector<uint32_t> ids;
        std::vector<uint32_t> shown;
        for (const PropsItemState& state : states) {
            ids.push_back(state.id);
            if (state.show)
                shown.push_back(state.id);
            EXPECT_TRUE(state.readOnly);
            EXPECT_FALSE(state.setValue);
        }
        // All seven states are reported in this order whatever the level; only their show flag
        // changes.
        EXPECT_EQ(ids, (std::vector<uint32_t>{3, 10, 11, 14, 50, 15, 17}));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(XNodePropertiesTest, SupportedPropertiesFollowTheFieldsAndTheUserLevel)
{
    StandInDevice device(3);
    SupportedProperties set;
    // The set starts full, so an id missing from the result, such as 8, must have been cleared by
    // the call.
    set.SetAll();
    device.GetSupportedProperties(set);
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < SupportedProperties::kPropertyCount; ++id) {
        if (set.IsSet(id))
            ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}));

    GetApplicationState().SetUserMode(kUserLevelLowest);
    // At the lowest level the CRC, 14, drops out while its neighbour 13 stays.
    device.GetSupportedProperties(set);
    EXPECT_FALSE(set.IsSet(14));
    EXPECT_TRUE(set.IsSet(13));
}

TEST_F(XNodePropertiesTest, DescriptorsExistForTheirIdsOnly)
{
    // 810 is a gap between two valid ids, and 919 lies just past the last valid one, 918.
    for (uint32_t id : {0u, 810u, 919u, 5000u})
        EXPECT_EQ(GetPropertyDefinition(id), nullptr) << id;
    for (uint32_t id : {1u, 17u, 809u, 811u, 918u})
        EXPECT_NE(GetPropertyDefinition(id), nullptr) << id;
    // Entry id - 1 belongs to property id: 1234 is the caption of 1 and 2941 that of 17.
    const uint32_t captions[] = {1234, 1245, 738, 1269, 165, 169, 1751, 1552, 167,
                                 172, 166, 1264, 168, 164, 163, 1763, 2941};
    for (uint32_t id = 1; id <= 17; ++id) {
        EXPECT_EQ(GetPropertyDefinition(id)->GetCaption(), captions[id - 1]) << id;
        EXPECT_EQ(GetPropertyDefinition(id)->word0 & 0xFFF, 77u) << id;
    }
    // A descriptor of the caller's own is not the table's.
    const PropertyDescriptor own = SizedDescriptor(4);
    // The lookup goes by the descriptor object itself; a plausible size and the usual 77 in word0
    // are not enough.
    EXPECT_EQ(FindWritableDescriptor(&own), nullptr);
    EXPECT_EQ(FindWritableDescriptor(GetPropertyDefinition(7)), GetPropertyDefinition(7));
}

// ---- JSON ---------------------------------------------------------------------------------------------------

TEST_F(XNodePropertiesTest, SerialiseWritesExactlyTheMembersAskedFor)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    device.SetName("Lamp 1", false);
    device.SetGTIN(kDeviceGtin);
    device.UpdateTimeStamp(86400);
    // The JSON "id" is one higher than the stored number: 41 here is written as 42.
    device.GetNodeData()->SetFieldU32(13, 2, 41, false);

    rapidjson::Document scratch(rapidjson::kObjectType);
    // The expected version text is made with JSONObject's own helper, so the test does not depend
    // on the date format.
    JSONObject::AddTimestamp(scratch, scratch.GetAllocator(), "version", device.GetTimeStamp());
    const std::string version = scratch["version"].GetString();

    const std::map<std::string, std::string> texts = {
        {"address", device.GetAddressPath()},
        {"version", version},
        {"gtin", EAN13Type(kDeviceGtin).ToText()},
        {"subFamily", device.GetSubFamilyName()},
        {"name", "Lamp 1"},
    };
    struct Case {
        std::vector<uint32_t> keys;
        std::vector<std::string> members;
    };
    // An empty key list asks for all six members. Otherwise the keys only select: {37, 9} still
    // writes "id" before "name", and keys the base does not know write nothing.
    const Case cases[] = {
        {{}, {"address", "id", "version", "gtin", "subFamily", "name"}},
        {{9, 37}, {"id", "name"}},
        {{37, 9}, {"id", "name"}},
        {{0, 53}, {"address", "version"}},
        {{52, 3}, {"gtin", "subFamily"}},
        {{1, 181, 343}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.size());
        rapidjson::Document document(rapidjson::kObjectType);
        device.Serialize(document, document.GetAllocator(), c.keys);
        std::vector<std::string> members;
        for (const auto& member : document.GetObject())
            members.emplace_back(member.name.GetString());
        EXPECT_EQ(members, c.members);
        for (const auto& member : document.GetObject()) {
            const std::string name = member.name.GetString();
            SCOPED_TRACE(name);
            if (name == "id") {
                EXPECT_EQ(member.value.GetUint(), 42u);
            } else {
                // A fatal check, because GetString may only be called on a string value.
                ASSERT_TRUE(member.value.IsString());
                EXPECT_EQ(member.value.GetString(), texts.at(name));
            }
        }
    }

    // A node without field 1 writes no GTIN, and says so.
    StandInNode plain(kWorkgroupKind, 3);
    rapidjson::Document document(rapidjson::kObjectType);
    plain.Serialize(document, document.GetAllocator(), {52, 9});
    EXPECT_FALSE(document.HasMember("gtin"));
    EXPECT_EQ(document["id"].GetUint(), 1u);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

TEST_F(XNodePropertiesTest, AnOperationCarriesTheNodeAndReadsBackItsName)
{
    StandInDevice device(3);
    device.SetName("Lamp 1", false);
    rapidjson::Document document(rapidjson::kObjectType);
    // The array has to exist before an operation is added, as SerializeOperation appends to it and
    // does not create it.
    document.AddMember("operations", rapidjson::Value(rapidjson::kArrayType), document.GetAllocator());
    device.SerializeOperation(document, {37, 9});
    device.SerializeOperation(document, {});
    ASSERT_EQ(document["operations"].Size(), 2u);
    // The reference is taken after both operations are in, since appending to a rapidjson array
    // can move its elements.
    const rapidjson::Value& first = document["operations"][0];
    EXPECT_EQ(first.MemberCount(), 2u);

    StandInDevice reader(4);
    reader.Deserialize(document["operations"][1], true);
    EXPECT_EQ(reader.GetName(), "Lamp 1");
    EXPECT_TRUE(reader.IsModified());

    // Only a text "name" is read.
    rapidjson::Document other;
    // The number 5 under "name" must be passed over and the earlier name kept.
    other.Parse(R"({"name": 5, "id": 9})");
    reader.Deserialize(other, true);
    EXPECT_EQ(reader.GetName(), "Lamp 1");

    rapidjson::Document without(rapidjson::kObjectType);
    device.SerializeOperation(without, {});
    EXPECT_FALSE(without.HasMember("operations"));
    // The single assert comes from the document without the array; the name of the wrong type logs
    // none here.
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

TEST_F(XNodePropertiesTest, UniqueIdText)
{
    StandInDevice device(3);
    EXPECT_EQ(device.GetUniqueIDText(), Text(1267)); // all ones after construction
    device.SetField64(2, 1234567890123ull);
    EXPECT_EQ(device.GetUniqueIDText(), "1234567890123");
    StandInNode plain(kWorkgroupKind, 3);
    // A node of the container layout gives the same text as a device whose id was never set.
    EXPECT_EQ(plain.GetUniqueIDText(), Text(1267));
}

} // namespace
