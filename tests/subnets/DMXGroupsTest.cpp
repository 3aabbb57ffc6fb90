// The groups and condition of a DMX port and the group target of its
// receiving channels: what joins and leaves which group node, what the port's
// condition reference reaches, and how both come from a 4.2x design and an
// upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "devices/DMXDE.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/PropertyResultCodes.h"
#include "model/SysXMsg.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/DMXSubnet.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kModeIn = CDMXSubnet::kModeDMXIn;
constexpr uint32_t kModeOut = CDMXSubnet::kModeDMXOut;
constexpr uint32_t kModeSomfy = CDMXSubnet::kModeSomfy;

// A condition that names further conditions and reaches groups.
class Condition : public standin::StandInNode {
public:
    Condition(uint32_t id, std::vector<uint32_t> refers, std::vector<uint32_t> groups = {})
        : StandInNode(standin::kBracketKind, id), m_Refers(std::move(refers)), m_Groups(std::move(groups))
    {
    }
    // Adds only ids that the list lacks, so a reference already collected through another node is
    // not entered twice.
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override
    {
        ++collected;
        for (const uint32_t reference : m_Refers) {
            if (std::find(list.begin(), list.end(), reference) == list.end())
                list.push_back(reference);
        }
    }
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        ++asked;
        list.insert(list.end(), m_Groups.begin(), m_Groups.end());
    }

    // Mutable because the counting overrides are const. Tests set a counter back to 0 to count
    // only the calls that follow.
    mutable int collected = 0;
    mutable int asked = 0;

private:
    std::vector<uint32_t> m_Refers;
    std::vector<uint32_t> m_Groups;
};

// A channel that notes the deleted conditions and groups it hears of.
class NotingChannel : public CDMXDE {
public:
    NotingChannel(uint32_t id) : CDMXDE(SF_DMXDevice, id, GetNodeFactory().GetProductInfoBySubFamily(SF_DMXDevice)) {}
    // The id is noted before the base class handles it, so the list shows each call that arrives,
    // including one for a condition the channel does not use.
    void RemoveConditionRef(uint32_t reference, bool notify) override
    {
        removed.push_back(reference);
        CDMXDE::RemoveConditionRef(reference, notify);
    }
    void GroupDeleted(uint32_t context) override
    {
        deleted.push_back(context);
        CDMXDE::GroupDeleted(context);
    }
    std::vector<uint32_t> removed;
    std::vector<uint32_t> deleted;
};

// A 4.2x record with the fields it is given.
class LegacyRecord : public C42xNode {
public:
    explicit LegacyRecord(std::map<unsigned, std::vector<uint8_t>> fields) : m_Fields(std::move(fields)) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t) const override { return nullptr; }
    uint16_t GetFieldLength(unsigned n) const override
    {
        const auto it = m_Fields.find(n);
        return it == m_Fields.end() ? 0 : static_cast<uint16_t>(it->second.size());
    }
    // The range includes last: first 4 and last 7 copy 4 bytes. A range that runs past the end of
    // the field copies nothing instead of a shorter part, and so does a field the record lacks.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        const auto it = m_Fields.find(n);
        if (it == m_Fields.end() || last >= it->second.size() || first > last)
            return false;
        std::memcpy(out, it->second.data() + first, last - first + 1u);
        return true;
    }
    bool GetProductNumber(uint8_t (&)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return 0; }

private:
    std::map<unsigned, std::vector<uint8_t>> m_Fields;
};

// A design root with group nodes 0, 5, 9 and 12 and condition 4 (which names
// 6 and reaches group 9); one port under a router.
class DMXGroupsTest : public ::testing::Test {
protected:
    DMXGroupsTest()
    {
        // The tree is built from the top down: the domain gets its parent and the design flag
        // before the containers go in, and the containers are there before the groups and the
        // condition.
        auto* domain = new CXDomain(CProductId(standin::kRouterKind), 0x201, nullptr);
        tree.root->SetLocalDomain(domain, true);
        domain->SetParent(tree.root);
        domain->SetFlag(CXNode::Design, true);
        groups = tree.Add(domain, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        conditions = tree.Add(domain, std::make_unique<standin::Branch>(SysXPseudoSubnetConditions));
        EXPECT_EQ(domain->GetConditionsContainer(), conditions);
        for (const uint32_t n : {0u, 5u, 9u, 12u})
            group[n] = tree.Add(groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, n));
        // The router ends the walk of a domain membership update, and notes it.
        router = tree.Add(tree.root, std::make_unique<standin::MembershipRouter>(6));
        four = tree.Add(conditions, std::make_unique<Condition>(4, std::vector<uint32_t>{6}, std::vector<uint32_t>{9}));
        // The port has to come after the router, because AddPort hangs it under that node.
        port = AddPort(3);
    }
    ~DMXGroupsTest() override
    {
        // The application state is shared by the whole process, so the mode read when the fixture
        // was built is put back for the tests that follow.
        GetApplicationState().SetApplicationMode(savedMode);
        sampledesign::UnloadProducts();
    }

    CDMXSubnet* AddPort(uint32_t id)
    {
        std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(SF_DMXSubnet, 0), id, false));
        auto* dmx = dynamic_cast<CDMXSubnet*>(made.get());
        EXPECT_NE(dmx, nullptr);
        if (dmx == nullptr)
            return nullptr;
        // Ownership is given up only after the cast has succeeded. Until then the first pointer
        // holds the node, so a node of an unexpected class is still freed on the early return.
        made.release();
        return tree.Add(router, std::unique_ptr<CDMXSubnet>(dmx));
    }
    template <class Channel = CDMXDE>
    Channel* AddChannel(CDMXSubnet* line, uint32_t id)
    {
        std::unique_ptr<Channel> channel;
        // The factory decides which class it creates, so it can serve only the plain channel; a
        // test's own subclass is constructed directly. The choice is made at compile time, as the
        // cast result would not fit a pointer to the subclass.
        if constexpr (std::is_same_v<Channel, CDMXDE>) {
            channel.reset(dynamic_cast<CDMXDE*>(GetNodeFactory().CreateNode(CProductId(SF_DMXDevice, 0), id, false)));
        } else {
            channel = std::make_unique<Channel>(id);
        }
        EXPECT_NE(channel, nullptr);
        if (channel == nullptr)
            return nullptr;
        // The defaults are set while the channel has no parent yet, so they are in place when it
        // joins the line.
        channel->SetDefaults(0);
        return tree.Add(line, std::move(channel));
    }
    static uint32_t Set(CXNode* node, uint32_t id, uint32_t value) { return node->SetProperty(id, &value, nullptr); }
    static uint32_t Get(CXNode* node, uint32_t id)
    {
        // The start value is a marker: a property that writes nothing returns 0xEEEEEEEE and not a
        // plausible 0.
        uint32_t value = 0xEEEEEEEE;
        node->GetProperty(id, &value, nullptr, true);
        return value;
    }
    static uint32_t Stored(const CXNode* node, unsigned word)
    {
        // Reads the stored word directly, past the property entries, so a test can tell what was
        // saved from what a property reports. It is used on channels too, where word 1 holds the
        // group.
        return node->GetNodeData()->GetFieldU32(CDMXSubnet::kSettingsField, word);
    }
    // The group nodes the node is associated with, ascending.
    std::vector<uint32_t> JoinedBy(CXNode* node)
    {
        std::vector<uint32_t> joined;
        // The group nodes are asked, not the node's own membership, so a test can catch the two
        // disagreeing. The map is sorted by number, which gives the ascending order.
        for (const auto& [number, groupNode] : group)
            if (groupNode->Associated(node))
                joined.push_back(number);
        return joined;
    }
    // A receiving channel whose function is a group target of the group.
    CDMXDE* GroupTarget(uint32_t id, uint32_t target)
    {
        CDMXDE* channel = AddChannel(port, id);
        // The function must be set first: property 189 is refused while the channel is not a group
        // target, which is function 255.
        EXPECT_EQ(Set(channel, 187, 255), kPropSupported);
        EXPECT_EQ(Set(channel, 189, target), kPropSupported);
        return channel;
    }

    CaptureLogFirst capture;
    int32_t savedMode = GetApplicationState().GetApplicationMode();
    TempFolder data{"tessary-dmx-groups-data"};
    // The comma expression runs the load as a member initializer and yields true. Its place
    // matters: it needs the folder declared above, and the products must be loaded before the
    // constructor body creates nodes.
    bool loaded = (sampledesign::LoadBuiltInProducts(data.path), true);
    standin::StandInTree tree;
    CXParent* groups = nullptr;
    CXParent* conditions = nullptr;
    std::map<uint32_t, CXNode*> group;
    standin::MembershipRouter* router = nullptr;
    Condition* four = nullptr;
    CDMXSubnet* port = nullptr;
};

// ---- The port's groups ----------------------------------------------------------------------

TEST_F(DMXGroupsTest, ABlindsPortJoinsListsAndLeavesItsGroupsThroughItsMembership)
{
    ASSERT_EQ(Set(port, 95, kModeSomfy), kPropSupported);
    // AddToGroup has two effects that are checked apart: the port's own membership, listed by
    // GetGroups, and the link held by the group node, seen through JoinedBy.
    port->AddToGroup(5, 1);
    port->AddToGroup(9, 1);
    std::vector<uint32_t> listed;
    port->GetGroups(listed);
    EXPECT_EQ(listed, (std::vector<uint32_t>{5, 9}));
    EXPECT_EQ(JoinedBy(port), (std::vector<uint32_t>{5, 9}));

    EXPECT_TRUE(port->RemoveGroup(5));
    EXPECT_FALSE(port->IsInGroup(5, 0));
    EXPECT_EQ(JoinedBy(port), (std::vector<uint32_t>{9}));
    EXPECT_FALSE(port->RemoveGroup(5)) << "no longer one of its groups";

    // Only the group node's side is cut here. The membership still names group 9, and that is what
    // the refresh uses to restore the link.
    group[9]->Dissociate(port);
    port->RefreshGroupAssociation(true);
    EXPECT_EQ(JoinedBy(port), (std::vector<uint32_t>{9})) << "joined again from the membership";

    EXPECT_TRUE(port->LeaveAllGroups(true));
    EXPECT_TRUE(port->IsUngrouped());
    EXPECT_FALSE(group[9]->Associated(port));
    EXPECT_EQ(AllAsserts(), 0u);

    // A port with its own membership leaves it as a whole.
    port->AddToGroup(9, 1);
    ASSERT_TRUE(port->IsInGroup(9, 0));
    EXPECT_TRUE(port->RemoveFromAllGroups(true));
    EXPECT_TRUE(port->IsUngrouped());
    EXPECT_FALSE(group[9]->Associated(port));
}

TEST_F(DMXGroupsTest, ADMXLinesGroupsAreThoseOfItsChannels)
{
    ASSERT_EQ(Set(port, 95, kModeOut), kPropSupported);
    CDMXDE* channel = AddChannel(port, 1);
    channel->AddToGroup(12, 1);
    ASSERT_TRUE(channel->IsInGroup(12, 0));
    std::vector<uint32_t> listed;
    // The port itself was never put into group 12; in this mode its list is gathered from the
    // channel.
    port->GetGroups(listed);
    EXPECT_EQ(listed, (std::vector<uint32_t>{12}));

    EXPECT_FALSE(port->LeaveAllGroups(true)) << "a DMX line has no groups of its own to leave";
    EXPECT_TRUE(channel->IsInGroup(12, 0));
    // Leaving all groups as any node does: its channels leave theirs.
    channel->AddToGroup(13, 1);
    // LeaveAllGroups above returned false and left the channel alone, while this call reaches down
    // to the channels. Group 13 has no node in the tree, so leaving it must work from the
    // membership alone.
    EXPECT_TRUE(port->RemoveFromAllGroups(true));
    EXPECT_FALSE(channel->IsInGroup(12, 0));
    EXPECT_FALSE(channel->IsInGroup(13, 0));
    EXPECT_TRUE(channel->IsUngrouped());
    channel->AddToGroup(12, 1);
    ASSERT_TRUE(channel->IsInGroup(12, 0));
    port->RefreshGroupAssociation(false);
    EXPECT_TRUE(JoinedBy(port).empty()) << "nor any to join";

    // Removing one group is also passed down: the port has no link to group 12, yet the call
    // succeeds because a channel leaves it.
    EXPECT_TRUE(port->RemoveGroup(12));
    EXPECT_FALSE(channel->IsInGroup(12, 0));
}

TEST_F(DMXGroupsTest, AModeChangeLeavesTheBlindsGroupsAndRejoinsThemInAnotherBlindsMode)
{
    ASSERT_EQ(Set(port, 95, kModeSomfy), kPropSupported);
    port->AddToGroup(5, 1);
    // The change of mode cuts the link to the group node but keeps the stored membership. That is
    // why the next blinds mode can join group 5 again without a new AddToGroup.
    ASSERT_EQ(Set(port, 95, kModeIn), kPropSupported);
    EXPECT_TRUE(JoinedBy(port).empty()) << "a DMX line is in no group";
    ASSERT_EQ(Set(port, 95, CDMXSubnet::kModeQMotion), kPropSupported);
    EXPECT_EQ(JoinedBy(port), (std::vector<uint32_t>{5})) << "the membership was kept";
}

// ---- The port's condition -------------------------------------------------------------------

TEST_F(DMXGroupsTest, ADeletedConditionLeavesThePortAlwaysMetAndReachesItsChannels)
{
    auto* channel = AddChannel<NotingChannel>(port, 1);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(port->SetConditionRef(4, false));
    // Setting the condition may mark the field as changed, so the marks are cleared. The mask
    // checked below then shows only what RemoveConditionRef did.
    port->GetNodeData()->ResetChanges();

    port->RemoveConditionRef(7, true);
    EXPECT_EQ(port->GetConditionRef(), 4u) << "another condition";
    port->RemoveConditionRef(4, true);
    EXPECT_EQ(Stored(port, CDMXSubnet::kConditionWord), CXNode::kConditionAlways);
    EXPECT_NE(port->GetNodeData()->GetChangedMask() & (1u << CDMXSubnet::kSettingsField), 0u);
    // The channels hear of both ids, also of 7, which the port does not use, because a channel can
    // have a condition of its own.
    EXPECT_EQ(channel->removed, (std::vector<uint32_t>{7, 4}));

    // The condition may be gone from its container before its references are.
    ASSERT_TRUE(port->SetConditionRef(8, false));
    port->RemoveConditionRef(8, false);
    EXPECT_EQ(Stored(port, CDMXSubnet::kConditionWord), CXNode::kConditionAlways);
}

TEST_F(DMXGroupsTest, ADeletedGroupIsPutToThePortsConditionAndStillReachesItsChannels)
{
    auto* channel = AddChannel<NotingChannel>(port, 1);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(port->SetConditionRef(4, false));
    // Counting starts here, so calls made while the reference was set do not matter.
    four->asked = 0;
    port->GroupDeleted(9);
    EXPECT_EQ(four->asked, 1);
    EXPECT_EQ(channel->deleted, (std::vector<uint32_t>{9}));

    // Always, never, or a condition the container lacks: no condition to ask.
    for (const uint32_t none : {CXNode::kConditionAlways, CXNode::kConditionNever, 8u}) {
        SCOPED_TRACE(none);
        port->SetConditionRef(none, false);
        four->asked = 0;
        channel->deleted.clear();
        // The channel must hear of the deleted group in each of these cases; the lack of a
        // condition to ask may not end the walk early.
        port->GroupDeleted(5);
        EXPECT_EQ(four->asked, 0);
        EXPECT_EQ(channel->deleted, (std::vector<uint32_t>{5}));
    }
}

TEST_F(DMXGroupsTest, TheConditionIsListedOnceAndCollectsItsOwnAndItsGroupsAreMarked)
{
    // The list of changed groups is shared beyond this test, so it is emptied first and again at
    // the end; otherwise an earlier 9 could satisfy the check.
    GetChangedGroupNumbers().clear();
    ASSERT_TRUE(port->SetConditionRef(4, false));
    std::vector<uint32_t> list;
    port->CollectReferencedGroups(list);
    // The port enters its own reference 4, and then the condition adds the 6 it names. Group 9
    // does not belong in this list: it is reached through the condition's GetGroups and goes into
    // the changed groups.
    EXPECT_EQ(list, (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(four->collected, 1);
    EXPECT_NE(std::find(GetChangedGroupNumbers().begin(), GetChangedGroupNumbers().end(), 9u),
              GetChangedGroupNumbers().end());

    // The same list is passed again on purpose. It already holds 4, which stops the walk; without
    // such a stop, conditions that name each other could be followed without end.
    port->CollectReferencedGroups(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(four->collected, 1) << "an already listed condition is not walked again";

    for (const uint32_t none : {CXNode::kConditionAlways, CXNode::kConditionNever, 8u}) {
        SCOPED_TRACE(none);
        port->SetConditionRef(none, false);
        std::vector<uint32_t> empty;
        port->CollectReferencedGroups(empty);
        EXPECT_TRUE(empty.empty());
    }
    GetChangedGroupNumbers().clear();
}

// ---- 4.2x import and upload of the port -----------------------------------------------------

TEST_F(DMXGroupsTest, A42xPortTakesItsSettingsFromField2)
{
    // The twelve bytes are three words with the high byte first and are taken over unchanged. The
    // last four, 0, 0, 0, 4, are the condition reference 4.
    const std::vector<uint8_t> settings = {0x40, 0, 0x12, 0x34, 0, 9, 1, 10, 0, 0, 0, 4};
    const LegacyRecord legacy({{2, settings}});
    port->ConvertFromV4(&legacy);
    EXPECT_EQ(std::memcmp(port->GetNodeData()->GetFieldData(CDMXSubnet::kSettingsField), settings.data(),
                          settings.size()),
              0);
    EXPECT_EQ(port->GetMode(), kModeOut);
    EXPECT_EQ(port->GetConditionRef(), 4u);

    CDMXSubnet* other = AddPort(4);
    const LegacyRecord bare({});
    other->ConvertFromV4(&bare);
    EXPECT_EQ(other->GetFramePeriod(), CDMXSubnet::kDefaultPeriod) << "without field 2 the defaults stay";
}

TEST_F(DMXGroupsTest, AnUploadBringsTheMatchedPortsGroupsIntoTheMembership)
{
    CDMXSubnet* design = AddPort(4);
    ASSERT_EQ(Set(design, 95, kModeSomfy), kPropSupported);
    design->AddToGroup(9, 1);
    design->AddToGroup(12, 1);

    EXPECT_FALSE(port->UploadVariableFields()) << "a DMX line has no membership";
    ASSERT_EQ(Set(port, 95, kModeSomfy), kPropSupported);
    EXPECT_FALSE(port->UploadVariableFields()) << "nothing matched";
    // Group 5 is the port's own and must be gone after the upload: the result is {9, 12}, so the
    // matched port's groups replace the membership and are not merged into it.
    port->AddToGroup(5, 1);
    port->SetMatchedNode(design);
    EXPECT_TRUE(port->UploadVariableFields());
    std::vector<uint32_t> listed;
    port->GetGroups(listed);
    EXPECT_EQ(listed, (std::vector<uint32_t>{9, 12}));
    port->SetMatchedNode(nullptr);
}

// ---- A receiving channel's group target -----------------------------------------------------

TEST_F(DMXGroupsTest, TheGroupEntriesMoveAGroupTargetFromGroupToGroup)
{
    CDMXDE* channel = GroupTarget(1, 5);
    EXPECT_EQ(Stored(channel, 1), 5u);
    EXPECT_TRUE(channel->IsInGroup(5, 0));
    EXPECT_EQ(Get(channel, 189), 5u);
    EXPECT_EQ(Get(channel, 190), 5u);
    EXPECT_EQ(JoinedBy(channel), (std::vector<uint32_t>{5}));

    // Properties 189 and 190 read and write the same group, so setting 9 through the second moves
    // a target that was set through the first.
    EXPECT_EQ(Set(channel, 190, 9), kPropSupported);
    EXPECT_EQ(JoinedBy(channel), (std::vector<uint32_t>{9}));
    // 0x10000 is one more than 16 bits can hold. The refusal has to come before anything is left
    // or stored, so the target stays in group 9.
    EXPECT_EQ(Set(channel, 189, 0x10000), kPropRefused);
    EXPECT_EQ(Stored(channel, 1), 9u) << "a refused group leaves the target";

    // Group 0 means no target: the old group is left and the word is cleared. Afterwards, with a
    // function other than 255, the property reads 0xFFFFFFFF instead of 0.
    EXPECT_EQ(Set(channel, 189, 0), kPropSupported);
    EXPECT_EQ(Stored(channel, 1), 0u);
    EXPECT_FALSE(group[9]->Associated(channel));

    ASSERT_EQ(Set(channel, 187, 1), kPropSupported);
    EXPECT_EQ(Set(channel, 189, 5), kPropRefused) << "only a group target has a group";
    EXPECT_EQ(Get(channel, 189), 0xFFFFFFFFu);
}

TEST_F(DMXGroupsTest, TheFunctionEntryTakesTheChannelIntoAndOutOfItsGroup)
{
    CDMXDE* channel = GroupTarget(1, 9);
    ASSERT_EQ(JoinedBy(channel), (std::vector<uint32_t>{9}));

    // Leaving the group target function clears three things together: the membership, the link in
    // the group node and the group word.
    ASSERT_EQ(Set(channel, 187, 2), kPropSupported);
    EXPECT_FALSE(channel->IsInGroup(9, 0));
    EXPECT_FALSE(group[9]->Associated(channel)) << "the group node no longer holds it";
    EXPECT_EQ(Stored(channel, 1), 0u);

    // A group word kept from before becomes the target's group again.
    channel->GetNodeData()->SetFieldU32(CDMXDE::kSettingsField, 1, 12, false);
    ASSERT_EQ(Set(channel, 187, 255), kPropSupported);
    EXPECT_TRUE(channel->IsInGroup(12, 0));
    EXPECT_TRUE(group[12]->Associated(channel));
    // The function is stored in one byte, and 256 cut to a byte would be 0. It is refused instead,
    // and 255 stays.
    EXPECT_EQ(Set(channel, 187, 256), kPropRefused) << "a function the byte cannot hold";
    EXPECT_EQ(channel->GetInputTarget(), 255u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(DMXGroupsTest, TheChannelEntryOfAGroupTargetChangesItsGroup)
{
    CDMXDE* channel = GroupTarget(1, 5);
    NodeData* data = channel->GetNodeData();
    // The rows share one channel and build on each other. Starting from 5, the stored group goes
    // 9, 12, 12, 12 after the refused value, 0, 5 and 0.
    const struct {
        uint8_t readFunction; // the function the grid read before the edit
        uint32_t value;
        uint32_t answer;
        uint32_t stored;
    } cases[] = {
        {255, 9, kPropSupported, 9}, {2, 12, kPropSupported, 12}, {255, 12, kPropSupported, 12},
        {255, 0x10000, 0, 12},       {255, 0, kPropSupported, 0}, {2, 5, kPropSupported, 5},
        {2, 0, kPropSupported, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " after reading function " << int{c.readFunction});
        const uint32_t before = Stored(channel, 1);
        // The function is swapped only for the read of property 187 and then set back to 255. The
        // edit below must follow the stored function, whatever was read last.
        data->SetFieldByte(CDMXDE::kSettingsField, 0, c.readFunction, false);
        Get(channel, 187);
        data->SetFieldByte(CDMXDE::kSettingsField, 0, 255, false);
        EXPECT_EQ(Set(channel, 188, c.value), c.answer);
        EXPECT_EQ(Stored(channel, 1), c.stored);
        if (c.stored != 0) {
            EXPECT_TRUE(group[c.stored]->Associated(channel));
            EXPECT_TRUE(channel->IsInGroup(c.stored, 0));
        }
        // The old group is checked only when it changed and was not 0, since setting 12 over 12
        // must keep the link.
        if (before != c.stored && before != 0) {
            EXPECT_FALSE(group[before]->Associated(channel)) << "the old group is left";
        }
        // Property 188 reads one higher than it is written: a stored 9 reads as 10, and a stored 0
        // as 1.
        EXPECT_EQ(Get(channel, 188), c.stored + 1);
    }
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(DMXGroupsTest, OnAReceivingLineOnlyAGroupTargetTakesAGroup)
{
    CDMXDE* channel = AddChannel(port, 1);
    channel->AddToGroup(5, 1);
    EXPECT_FALSE(channel->IsInGroup(5, 0)) << "a device target takes no group";
    // A link to group 0 is accepted as well as none, because what matters is that group 5 was not
    // joined.
    EXPECT_TRUE(JoinedBy(channel).empty() || JoinedBy(channel) == std::vector<uint32_t>{0});

    ASSERT_EQ(Set(channel, 187, 255), kPropSupported);
    channel->AddToGroup(5, 1);
    EXPECT_EQ(Stored(channel, 1), 5u);
    channel->AddToGroup(9, 1);
    EXPECT_EQ(Stored(channel, 1), 9u);
    EXPECT_FALSE(group[5]->Associated(channel)) << "one group at a time";
    EXPECT_TRUE(group[9]->Associated(channel));
    // The router hears of both joins, but no update with false is expected for group 5 when the
    // channel moves on to 9.
    EXPECT_EQ(router->updates, (std::vector<std::pair<uint32_t, bool>>{{5, true}, {9, true}}))
        << "the router's membership follows";
    channel->AddToGroup(0x10000, 1);
    EXPECT_EQ(Stored(channel, 1), 9u);

    // On a sending line the channel is a load with a membership of its own.
    ASSERT_EQ(Set(port, 95, kModeOut), kPropSupported);
    // Now the groups add up and no longer replace each other. The list is sorted before the
    // comparison, so the order in which GetGroups returns them is not part of the rule.
    channel->AddToGroup(12, 1);
    channel->AddToGroup(5, 1);
    std::vector<uint32_t> listed;
    channel->GetGroups(listed);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<uint32_t>{5, 12}));
}

// ---- Import and upload of a channel ---------------------------------------------------------

TEST_F(DMXGroupsTest, A42xGroupTargetJoinsItsGroupCountedFromOne)
{
    CDMXDE* channel = AddChannel(port, 1);
    // The first byte is function 255, bytes 4 to 7 hold the group 8 and the last four the fade
    // time 20. The old number is raised by one on import, so the channel joins group 9.
    const std::vector<uint8_t> settings = {255, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 20};
    const std::vector<uint8_t> version = {1, 2, 3, 4};
    const LegacyRecord legacy({{2, settings}, {7, version}});
    channel->ConvertFromV4(&legacy);
    EXPECT_EQ(channel->GetInputTarget(), 255u);
    EXPECT_EQ(Stored(channel, 1), 9u);
    EXPECT_TRUE(group[9]->Associated(channel));
    EXPECT_EQ(channel->GetGroupFadeTime(), 20u);
    EXPECT_EQ(std::memcmp(channel->GetNodeData()->GetFieldData(7), version.data(), version.size()), 0);

    CDMXDE* device = AddChannel(port, 2);
    // Function 1 with device 17 is no group target, so the 8 in the group word is neither raised
    // nor joined.
    const LegacyRecord deviceTarget({{2, {1, 17, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0}}});
    device->ConvertFromV4(&deviceTarget);
    EXPECT_EQ(device->GetTargetDevice(), 17u);
    EXPECT_EQ(Stored(device, 1), 8u) << "a device target joins no group";
    EXPECT_FALSE(group[9]->Associated(device));

    // A channel without its line takes the 4.2x scene levels instead.
    std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(SF_DMXDevice, 0), 3, false));
    // The first pointer keeps the ownership and this one only borrows the node, which is never
    // added to a line.
    auto* loose = dynamic_cast<CDMXDE*>(made.get());
    ASSERT_NE(loose, nullptr);
    loose->SetDefaults(0);
    const LegacyRecord scenes({{2, settings}, {3, {100, 253}}});
    loose->ConvertFromV4(&scenes);
    const uint8_t* table = loose->GetNodeData()->GetFieldData(CDevice::kSceneField);
    // Each one-byte level becomes two bytes, high byte first. Level 100 gives 100 * 256 = 25600,
    // while 253 is mapped to the constant for the last level and not multiplied.
    EXPECT_EQ(table[0] << 8 | table[1], 25600);
    EXPECT_EQ(table[2] << 8 | table[3], CDevice::kLevelLast);
    EXPECT_EQ(loose->GetTargetGroup(), 8u) << "its group word stays as the record has it";
}

TEST_F(DMXGroupsTest, AnUploadTakesTheMatchedChannelsInputSettingsAndGroup)
{
    CDMXSubnet* designPort = AddPort(4);
    CDMXDE* design = AddChannel(designPort, 1);
    ASSERT_EQ(Set(design, 187, 255), kPropSupported);
    ASSERT_EQ(Set(design, 189, 12), kPropSupported);
    CDMXDE* live = GroupTarget(1, 5);
    live->SetMatchedNode(design);

    // The group of a receiving channel is part of its input settings and not of a membership. It
    // is therefore UploadField3 below that brings group 12 over.
    EXPECT_TRUE(live->UploadVariableFields()) << "a receiving channel has no membership to upload";
    bool changed = false;
    EXPECT_EQ(live->UploadField3(changed, true), 1u);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Stored(live, 1), 12u);
    EXPECT_TRUE(group[12]->Associated(live));
    EXPECT_FALSE(group[5]->Associated(live)) << "the group it had is left";
    // The flag is only looked at after being cleared, because the first upload set it. The second
    // finds both channels equal and must leave it false.
    changed = false;
    live->UploadField3(changed, true);
    EXPECT_FALSE(changed);
    live->SetMatchedNode(nullptr);
}

// ---- Busy state -----------------------------------------------------------------------------

TEST_F(DMXGroupsTest, AChannelIsBusyUnlessTheLocalNodeIsLiveInAnApplicationMode)
{
    CDMXDE* channel = AddChannel(port, 1);
    GetApplicationState().SetApplicationMode(0);
    EXPECT_TRUE(channel->IsBusy());
    GetApplicationState().SetApplicationMode(2);
    // In mode 2 the answer depends on the local node's state, so the test compares with that state
    // and does not assume a fixed result.
    EXPECT_EQ(channel->IsBusy(), !IsLocalNodeLive());
}

} // namespace
