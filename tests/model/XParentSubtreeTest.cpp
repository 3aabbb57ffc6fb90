// Operations a parent runs over its subtree: saving (records on file, one
// unit per SaveToFlash call, the save and change counters up the tree and
// their repair), the CRC of a parent, going on and off line, the group
// membership that travels up and down the tree, the walks that leave
// containers out, the JSON children and the debug listing.
#include "model/XParent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Crc32.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/u32xMemb.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "system/Win32FileMngr.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/DesignFileRecords.h"

using namespace standin;

namespace {

constexpr uint32_t kRouterId = 5;
constexpr uint32_t kSerialDimmerKind = 140; // a stand-in of product family 25
constexpr uint32_t kLogicKind = 43;         // a routing entry: a leaf of a logic family

// A leaf that notes which walks reached it.
class Leaf : public StandInNode {
public:
    explicit Leaf(uint32_t id, uint32_t subFamily = kWorkgroupKind) : StandInNode(subFamily, id) {}

    // Adds 100 to the address, so leaf 0 leaves a 100 in the list and an entry cannot be confused
    // with a plain address.
    void GetGroups(std::vector<uint32_t>& list) const override { list.push_back(100 + GetID()); }
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t /*mask*/, std::vector<uint32_t>& /*counters*/) override
    {
        // Puts the leaf itself into the record, so a test can tell from the list exactly which
        // leaves a walk reached.
        list.push_back(DiagnosticsRecord{this, 0});
    }
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t /*flags*/,
                            const std::vector<uint32_t>& /*groups*/) override
    {
        list.push_back(GroupingRecord{this, 0, {}});
    }
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& /*keys*/) override
    {
        // Writes only the address, enough to recognise in the JSON which child an element came
        // from.
        object.AddMember("leaf", GetID(), allocator);
    }
    bool IsSerializable() const override { return serializable; }
    void Deserialize(const rapidjson::Value& object, bool /*update*/) override
    {
        // Notes integers only and keeps them in order of arrival. Several elements that name the
        // same leaf therefore leave several entries.
        if (object.HasMember("value") && object["value"].IsInt())
            read.push_back(object["value"].GetInt());
    }

    bool serializable = true;
    std::vector<int> read;
};

// root -> router 5 -> subnet 0 (devices 0 and 1) and subnet 1 (device 3): a design.
class XParentSubtreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        // The kind has to be known with its family before a test places a node of it and asks for
        // that family.
        AddKind(kSerialDimmerKind, NF_RVoxDevice, "Stand-in serial dimmer");
        root = std::make_unique<CapturingRoot>();
        router = Place<StandInRouter>(root.get(), kRouterId);
        // Several tests hang Branch nodes directly on this router, beside its subnets.
        router->holdsAnyKind = true;
        subnets[0] = Place<StandInSubnet>(router, 0);
        subnets[1] = Place<StandInSubnet>(router, 1);
        devices.push_back(Place<StandInDevice>(subnets[0], 0));
        devices.push_back(Place<StandInDevice>(subnets[0], 1));
        // The vector follows the order of placing, not the address: devices[2] is the device at
        // address 3.
        devices.push_back(Place<StandInDevice>(subnets[1], 3));
        WriteName(*router, "Router");
        WriteName(*subnets[0], "Line 1");
        WriteName(*subnets[1], "Line 2");
        for (CXNode* device : devices)
            WriteName(*device, "Lamp " + std::to_string(device->GetID()));
    }
    void TearDown() override
    {
        root.reset();
        // The mode is global and would otherwise carry over into the next test.
        GetApplicationState().SetApplicationMode(0);
    }

    // Every parent of the tree with its two counters.
    std::vector<std::pair<uint32_t, uint32_t>> Counters() const
    {
        // Each pair is the changed children, then the children still to save. The order is router,
        // first subnet, second subnet, the same as in kAllZero.
        std::vector<std::pair<uint32_t, uint32_t>> counters;
        // The casts give all entries one type, which a braced list in a range loop needs.
        for (const CXParent* parent : {static_cast<const CXParent*>(router), static_cast<const CXParent*>(subnets[0]),
                                       static_cast<const CXParent*>(subnets[1])})
            counters.emplace_back(parent->GetChangedChildren(), parent->GetChildrenToSave());
        return counters;
    }

    // SaveToFlash on the router until it answers false; the number of true answers.
    int SaveAll()
    {
        int saved = 0;
        while (router->SaveToFlash()) {
            // Gives up at the 101st true answer, so a save state that never clears becomes a
            // failure instead of an endless loop.
            if (++saved > 100) {
                ADD_FAILURE() << "SaveToFlash never ends";
                break;
            }
        }
        return saved;
    }

    std::unique_ptr<CapturingRoot> root;
    StandInRouter* router = nullptr;
    StandInSubnet* subnets[2] = {};
    std::vector<StandInDevice*> devices;
};

const std::vector<std::pair<uint32_t, uint32_t>> kAllZero{{0, 0}, {0, 0}, {0, 0}};

// --- Saving --------------------------------------------------------------------------------

TEST_F(XParentSubtreeTest, SaveWritesEachParentBeforeItsChildrenInAddressOrder)
{
    TempFolder folder;
    const std::string path = folder / "design.tdf";
    CWin32FileMngr file(path, "wb");
    ASSERT_TRUE(file.Open());
    router->Save(&file);
    // The file is closed before it is read back, so that all records have reached it.
    ASSERT_TRUE(file.Close());

    std::vector<CXNode*> order;
    for (DesignFileRecord& file : ReadDesignFileRecords(path)) {
        SysXMsgBuffer& record = file.words;
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(record.data(), false));
        // Resolves the address in the record against the tree that was saved, so the order can be
        // compared as plain node pointers.
        order.push_back(msg.FindAddressedNode(root.get()));
    }
    // Depth first: each parent comes directly before its own children, so the first subnet and its
    // devices are complete before the second subnet begins.
    const std::vector<CXNode*> expected{router, subnets[0], devices[0], devices[1], subnets[1], devices[2]};
    EXPECT_EQ(order, expected);
}

TEST_F(XParentSubtreeTest, SaveToFlashSavesOneUnitPerCallAndCountsSavedChildrenUpTheTree)
{
    // The two devices are in different subnets. With true as second argument the change is counted
    // by the parents, so each subnet owes one and the router two.
    ASSERT_TRUE(devices[0]->SetName("Changed 0", true));
    ASSERT_TRUE(devices[2]->SetName("Changed 3", true));
    // One changed branch per subnet, two for the router.
    EXPECT_EQ(router->GetChangedChildren(), 2u);
    EXPECT_EQ(subnets[0]->GetChangedChildren(), 1u);

    // Turns the changes into pending saves. The save counters follow the same rule as the change
    // counters and count direct children with something to save: 2 for the router, 1 for the
    // subnet.
    ASSERT_TRUE(router->SetToBeSaved());
    EXPECT_EQ(router->GetChildrenToSave(), 2u);
    EXPECT_EQ(subnets[0]->GetChildrenToSave(), 1u);
    EXPECT_TRUE(router->IsSavePending());

    // Each device: its changed fields, then its own save bit.
    EXPECT_EQ(SaveAll(), 4);
    EXPECT_EQ(Counters(), kAllZero);
    EXPECT_FALSE(router->IsModified());
    EXPECT_FALSE(router->IsSavePending());
    // With nothing left to save a further call answers false, which is the end condition SaveAll
    // relies on.
    EXPECT_FALSE(router->SaveToFlash());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XParentSubtreeTest, ParentsOwnSaveWaitsForItsChildrenBeforeItTellsItsParent)
{
    ASSERT_TRUE(subnets[0]->SetName("Line A", true));
    ASSERT_TRUE(devices[1]->SetName("Lamp B", true));
    ASSERT_TRUE(router->SetToBeSaved());
    // The subnet and one of its devices have both changed, yet the router counts a single child,
    // since both lie in the same branch.
    EXPECT_EQ(router->GetChildrenToSave(), 1u);
    EXPECT_EQ(subnets[0]->GetChildrenToSave(), 1u);

    // The device's save comes in while the subnet's own data still waits.
    while (devices[1]->SaveToFlash()) {
    }
    // The device has reported, so the subnet waits for no child any more. Its own new name is
    // still unsaved, so it must not report to the router yet.
    EXPECT_EQ(subnets[0]->GetChildrenToSave(), 0u);
    EXPECT_EQ(router->GetChildrenToSave(), 1u) << "the subnet itself is not saved yet";

    // Saves the subnet's own data, after which the router's count can drop to 0 as well.
    SaveAll();
    EXPECT_EQ(Counters(), kAllZero);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XParentSubtreeTest, ChildSavedThatNoChildOwesIsNotCountedNorPassedUp)
{
    ASSERT_TRUE(devices[0]->SetName("Changed", true));
    ASSERT_TRUE(router->SetToBeSaved());
    // This subnet owes nothing; the pending device is in the other one. Subtracting here would
    // wrap the unsigned counter, and passing the report up would clear the router's 1 while that
    // device is still unsaved.
    subnets[1]->ChildSaved(false);
    EXPECT_EQ(subnets[1]->GetChildrenToSave(), 0u);
    EXPECT_EQ(router->GetChildrenToSave(), 1u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XParentSubtreeTest, ChangeCounterThatClaimsMoreThanTheModifiedChildrenIsRepaired)
{
    struct Case {
        const char* method;
        bool save;
    };
    for (const Case& c : {Case{"CXParent::SaveToFlash", true}, Case{"CXParent::UpdateHardware", false}}) {
        SCOPED_TRACE(c.method);
        // Starts every round with an empty log, as the counts of 1 at the end would otherwise
        // include the round before.
        CaptureLog();
        LetThrough(0, DL_DETAIL);
        // The method is part of the name, so the second round really changes it again.
        ASSERT_TRUE(devices[1]->SetName(std::string("Again ") + c.method, true));
        subnets[0]->BeginChildChange(); // a change that no child holds
        // The subnet now claims two changed children although only devices[1] is modified.
        ASSERT_EQ(subnets[0]->GetChangedChildren(), 2u);
        if (c.save)
            SaveAll();
        else
            router->UpdateHardware(false, false);
        // The surplus must vanish along the way: neither the subnet nor the router may be left
        // with a change that no save or update could ever clear.
        EXPECT_EQ(subnets[0]->GetChangedChildren(), 0u);
        EXPECT_EQ(router->GetChangedChildren(), 0u);
        EXPECT_EQ(LinesContaining(std::string(c.method) + " - Line 1 @").size(), 1u);
        EXPECT_EQ(LinesContaining("actual changed children found").size(), 1u);
    }
}

TEST_F(XParentSubtreeTest, SavedChildMarkedUnusedIsDeletedButASerialDimmerIsKept)
{
    auto* dimmer = Place<Branch>(router, 9, kSerialDimmerKind);
    // Guards the setup: without this family the branch would not exercise the exception that keeps
    // it.
    ASSERT_EQ(dimmer->GetFamily(), static_cast<uint32_t>(NF_RVoxDevice));
    devices[2]->SetUnused(1);
    dimmer->SetUnused(1);
    // Marking a node unused counts as a change, and that is what makes the following save visit
    // it.
    ASSERT_TRUE(devices[2]->IsModified());
    SaveAll();
    // The save has deleted the device, so devices[2] is a dangling pointer from here on and only
    // the address may be asked for.
    EXPECT_EQ(subnets[1]->GetChild(3), nullptr);
    ASSERT_EQ(router->GetChild(9), dimmer);
    // The dimmer stays in the tree and loses the mark.
    EXPECT_FALSE(dimmer->HasFlag(CXNode::MarkedUnused));
    EXPECT_EQ(router->GetChangedChildren(), 0u);
    // The pending check is not part of the tree and would outlast the test.
    SetDeletionCheckPending(false);
}

// --- CRC -----------------------------------------------------------------------------------

TEST_F(XParentSubtreeTest, ParentCRCCombinesItsOwnWithItsChildrensUpToDateCRCs)
{
    CXParent& subnet = *subnets[0];
    // Computes all CRCs once, so that the renaming afterwards meets a finished result and makes it
    // out of date.
    subnet.UpdateCRC(0);
    // A change after the child's CRC was computed makes it stale, whatever its flag says.
    devices[1]->SetName("Renamed", false);
    ASSERT_TRUE(devices[1]->IsCRCStale());
    // The parent's flag is cleared by hand, because the silent renaming is not relied on to reach
    // it.
    subnet.SetFlag(CXNode::CRCValid, false);
    subnet.UpdateCRC(0);

    // The qualified call bypasses the override in CXParent and gives the running CRC of the
    // subnet's own data, without its children.
    uint32_t expected = subnet.CXNode::ComputeCRC(true, 0);
    for (CXNode* device : {static_cast<CXNode*>(devices[0]), static_cast<CXNode*>(devices[1])}) {
        const uint32_t own = device->CXNode::ComputeCRC(true, 0);
        EXPECT_EQ(device->GetNodeData()->GetFieldU32(14, 0), own) << device->GetName();
        // The order is part of the result: the parent's own value first, then each child's in
        // address order, and a single finalizing step at the end.
        Crc32UpdateU32(expected, own);
    }
    Crc32Finalize(expected);
    EXPECT_EQ(subnet.GetNodeData()->GetFieldU32(14, 0), expected);
    EXPECT_TRUE(subnet.HasFlag(CXNode::CRCValid));
    EXPECT_FALSE(subnet.IsCRCStale());
}

TEST_F(XParentSubtreeTest, UpdateCRCStopsTenLevelsDown)
{
    // Twelve branches, each the only child of the one before, give depths 0 to 11, two more than
    // the update is expected to cover.
    std::vector<Branch*> chain{Place<Branch>(router, 9)};
    for (uint32_t depth = 1; depth < 12; ++depth)
        chain.push_back(Place<Branch>(chain.back(), 0));
    // Zero marks a branch that has not been reached. Afterwards depths 0 to 9 must hold a CRC,
    // while 10 and 11 still show the zero.
    for (Branch* branch : chain)
        branch->GetNodeData()->SetFieldU32(14, 0, 0, false);
    chain[0]->UpdateCRC(0);
    for (size_t depth = 0; depth < chain.size(); ++depth)
        EXPECT_EQ(chain[depth]->GetNodeData()->GetFieldU32(14, 0) != 0, depth < 10) << "depth " << depth;
}

TEST_F(XParentSubtreeTest, RecursiveCachedCRCFollowsTheChildrenAndIsKeptUnderTheOption)
{
    const uint32_t first = subnets[0]->GetCachedCRC(true, true);
    // Renamed without counting a change in the parents, so only a walk over the children can
    // notice it.
    devices[0]->SetName("Other", false);
    const uint32_t second = subnets[0]->GetCachedCRC(true, true);
    EXPECT_NE(first, second);

    GetApplicationState().SetOptionBitsTo(0x20000, true);
    // Taken after the option is set and with the name "Other". The same value after the next
    // renaming shows that the stored result is being used.
    const uint32_t kept = subnets[0]->GetCachedCRC(true, true);
    devices[0]->SetName("Third", false);
    EXPECT_EQ(subnets[0]->GetCachedCRC(true, true), kept);
    // TearDown resets the mode but not this option bit, so the test has to clear it itself.
    GetApplicationState().SetOptionBitsTo(0x20000, false);
}

// --- On and off line ------------------------------------------------------------------------

TEST_F(XParentSubtreeTest, OnlineReachesTheWholeSubtreeAndOfflineClearsItsCaching)
{
    const uint32_t caching = CXNode::Cached | CXNode::DataRequested | CXNode::CachedAllChildren |
                             CXNode::AllChildrenRequested | CXNode::CRCReceived;
    std::vector<CXNode*> all{router, subnets[0], subnets[1], devices[0], devices[1], devices[2]};
    router->Online(true);
    for (CXNode* node : all) {
        EXPECT_TRUE(node->IsLive()) << node->GetName();
        // Set while the nodes are on line, so that going off line has something to clear on every
        // one of them.
        node->SetFlag(caching, true);
    }
    router->Online(false);
    for (CXNode* node : all) {
        EXPECT_FALSE(node->IsLive()) << node->GetName();
        EXPECT_EQ(node->GetFlags() & caching, 0u) << node->GetName();
    }
}

// --- Groups up and down the tree ------------------------------------------------------------

// A root whose design root holds the groups container with groups 0, 7 and 8.
class GroupsRoot : public CapturingRoot {
public:
    // The design tree hangs on its own root and is not a child of this one. GetDesignRoot is the
    // way to reach it, and m_pDesign owns it.
    GroupsRoot()
    {
        m_pDesign = std::make_unique<DesignRouter>();
        groups = Place<Branch>(m_pDesign.get(), SysXPseudoSubnetGroups);
        for (uint32_t number : {0u, 7u, 8u})
            group[number] = Place<StandInNode>(groups, kGroupKind, number);
    }
    CXNode* GetDesignRoot() const override { return m_pDesign.get(); }

    Branch* groups = nullptr;
    // Indexed by group number. Only 0, 7 and 8 are filled and the others stay null, so Member may
    // be asked for these three only.
    CXNode* group[9] = {};

private:
    std::unique_ptr<DesignRouter> m_pDesign;
};

// The tree is router 5, area 1, room 2, then lamps 0 and 1. Membership is kept in two places, in
// the group node's associations and in each lamp's own list, and a test may set up just one of
// them.
class XParentGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        // Connected to the routers (not driving a line itself): nodes tell their router.
        GetApplicationState().SetStandAlone(0);
        root = std::make_unique<GroupsRoot>();
        router = Place<MembershipRouter>(root.get(), kRouterId);
        area = Place<Branch>(router, 1);
        room = Place<Branch>(area, 2);
        for (uint32_t id : {0u, 1u})
            lamps.push_back(Place<GroupedDevice>(room, id));
    }
    void TearDown() override
    {
        root.reset();
        // Both settings are global; SetUp changes the second one for these tests only.
        GetApplicationState().SetApplicationMode(0);
        GetApplicationState().SetStandAlone(3);
    }

    // Asks the group node, not the member. A lamp that has the group only in its own list is no
    // member by this test.
    bool Member(uint32_t group, CXNode* node) const { return root->group[group]->Associated(node); }

    std::unique_ptr<GroupsRoot> root;
    MembershipRouter* router = nullptr;
    Branch* area = nullptr;
    Branch* room = nullptr;
    std::vector<GroupedDevice*> lamps;
};

TEST_F(XParentGroupsTest, GroupCountMakesTheParentAndItsAncestorsMembers)
{
    // Group 0 stands for no group here, so the call must not associate anything.
    uint32_t none = 0;
    room->GetGroupCount(none);
    EXPECT_FALSE(Member(0, room));

    uint32_t group = 7;
    // A real group number associates the room and then travels up to the area.
    room->GetGroupCount(group);
    EXPECT_TRUE(Member(7, room));
    EXPECT_TRUE(Member(7, area));
}

TEST_F(XParentGroupsTest, ParentLeavesAGroupWithItsLastMemberAndTellsItsParent)
{
    // The lists hold group numbers in network order, hence htonl. This touches the lamps only; the
    // room and area join through the call below.
    for (GroupedDevice* lamp : lamps)
        lamp->Groups().AddMember(htonl(7), false);
    uint32_t group = 7;
    room->GetGroupCount(group);
    ASSERT_TRUE(Member(7, room) && Member(7, area));

    // Lamp 1 is still in the group: the room stays.
    lamps[0]->Groups().RemoveMember(htonl(7), false);
    // The lamp drops the group from its own list before the room is told, since the room stays or
    // leaves by what its children still hold.
    EXPECT_EQ(room->RemoveFromGroup(7, lamps[0]->GetID(), 0), 0u);
    EXPECT_TRUE(Member(7, room));

    lamps[1]->Groups().RemoveMember(htonl(7), false);
    room->RemoveFromGroup(7, lamps[1]->GetID(), 0);
    EXPECT_FALSE(Member(7, room));
    // The room was the area's only member of group 7, so its leaving takes the area out too.
    EXPECT_FALSE(Member(7, area));
    EXPECT_TRUE(Member(0, room)) << "a parent in no group is back in the default group";
}

TEST_F(XParentGroupsTest, AddToGroupReachesTheChildrenNotYetInTheGroupAndTheirRouter)
{
    // Lamp 1 gets the group in its own list only, and the group node knows nothing of it.
    lamps[1]->Groups().AddMember(htonl(8), false);
    room->AddToGroup(8, 0);
    // Lamp 0 joins; lamp 1 was a member already.
    EXPECT_TRUE(Member(8, lamps[0]));
    // False because the lamp was skipped: its own list already had the group, so nobody associated
    // it with the group node.
    EXPECT_FALSE(Member(8, lamps[1]));
    // The router hears once, from the parents on the way up (the lamp's parents join without creating).
    ASSERT_EQ(router->updates.size(), 1u);
    // One entry holds the group and whether it was joined. Room and area both join, but the router
    // is told a single time.
    EXPECT_EQ(router->updates[0], std::make_pair(8u, true));
    EXPECT_TRUE(Member(8, room));
    EXPECT_TRUE(Member(8, area));

    CaptureLog();
    room->AddToGroup(0xFFFF, 0);
    EXPECT_EQ(LinesContaining("ValidateGroupNumber - Invalid Group 65535").size(), 1u);
    // Still the entry from before: an invalid number is turned away before any router hears of it.
    EXPECT_EQ(router->updates.size(), 1u);
}

TEST_F(XParentGroupsTest, DomainMembershipIsLeftAloneInAnApplicationModeAndNeedsAParent)
{
    GetApplicationState().SetApplicationMode(1);
    room->UpdateDomainGroupMembership(7, true, 0);
    EXPECT_TRUE(router->updates.empty());
    EXPECT_FALSE(Member(7, room));

    GetApplicationState().SetApplicationMode(0);
    Branch orphan(3);
    orphan.UpdateDomainGroupMembership(7, true, 0);
    // The log has been captured since SetUp, so this also shows that the call in application mode,
    // ignored above, logged no assert.
    EXPECT_EQ(AssertsIn("XParent_w"), 1u);
}

TEST_F(XParentGroupsTest, RemoveGroupAsksTheChildrenAndDissociatesTheParent)
{
    struct Remover : public StandInNode {
        Remover(uint32_t id, bool removes) : StandInNode(kWorkgroupKind, id), answer(removes) {}
        // A fixed answer decides whether the parent goes on to call RemoveFromGroup for this
        // child; the calls are kept as pairs of group and child address.
        bool RemoveGroup(uint32_t /*group*/) override { return answer; }
        uint32_t RemoveFromGroup(uint32_t group, uint32_t id, uint32_t /*context*/) override
        {
            removals.emplace_back(group, id);
            return 0;
        }
        bool answer;
        std::vector<std::pair<uint32_t, uint32_t>> removals;
    };
    auto* yes = Place<Remover>(area, 5, true);
    auto* no = Place<Remover>(area, 6, false);
    root->group[7]->Associate(area);
    // One child that agrees is enough for a true answer.
    EXPECT_TRUE(area->RemoveGroup(7));
    // Called once, with the child's own address 5. The child that answered false is not called at
    // all.
    EXPECT_EQ(yes->removals, (std::vector<std::pair<uint32_t, uint32_t>>{{7, 5}}));
    EXPECT_TRUE(no->removals.empty());
    EXPECT_FALSE(Member(7, area));
}

// --- Walks that leave containers out, and combined answers ------------------------------------------

TEST_F(XParentSubtreeTest, DiagnosticsWalksLeaveTheGroupsOutAndTheLogicContainersUnlessDesign)
{
    // One leaf hangs directly on the parent and one in each container. The leaves look alike, so a
    // difference between the walks comes from the container alone.
    auto* parent = Place<Branch>(router, 9);
    auto* plain = Place<Leaf>(parent, 0);
    auto* groups = Place<Branch>(parent, 1, 11u);
    auto* conditions = Place<Branch>(parent, 2, 15u);
    auto* inGroups = Place<Leaf>(groups, 0);
    auto* inConditions = Place<Leaf>(conditions, 0);

    for (bool design : {false, true}) {
        SCOPED_TRACE(design ? "design" : "live");
        // The flag decides about the conditions container: live gives the plain leaf only, design
        // adds the one in conditions. The groups container is left out both times.
        parent->SetFlag(CXNode::Design, design);
        std::vector<DiagnosticsRecord> records;
        std::vector<uint32_t> out;
        parent->GetDiagnosticsData(records, 0, out);
        std::vector<GroupingRecord> grouping;
        parent->CollectDiagnostics(grouping, 0);
        std::vector<CXNode*> reached;
        for (const DiagnosticsRecord& record : records)
            reached.push_back(record.node);
        std::vector<CXNode*> expected{plain};
        if (design)
            expected.push_back(inConditions);
        EXPECT_EQ(reached, expected);
        // Must hold before back() is used; the size together with the last node then settles the
        // second list.
        ASSERT_EQ(grouping.size(), expected.size());
        EXPECT_EQ(grouping.back().node, expected.back());
    }
    // GetGroups leaves every container out.
    std::vector<uint32_t> list;
    // The parent still has the design flag from the last round. All three leaves have address 0
    // and would each add 100, so a single entry means both containers were skipped.
    parent->GetGroups(list);
    EXPECT_EQ(list, std::vector<uint32_t>{100});
    EXPECT_NE(inGroups, nullptr);
}

TEST_F(XParentSubtreeTest, ChildrenStatusIsTheOrOfTheirStatusWords)
{
    devices[0]->WriteNodeStatus(0x1, 0);
    devices[1]->WriteNodeStatus(0x10, 0);
    uint32_t status = 0;
    subnets[0]->GetChildrenStatus(status);
    EXPECT_EQ(status, 0x11u);
    // The status goes in as 0x11 from the call before and comes out as 0, so the method starts
    // afresh instead of adding to what it is given.
    subnets[1]->GetChildrenStatus(status);
    EXPECT_EQ(status, 0u);
}

// --- JSON of the subtree ---------------------------------------------------------------------

TEST_F(XParentSubtreeTest, ChildrenAreWrittenUnderTheChildrenKeyWithTheirOwnChildren)
{
    auto* parent = Place<Branch>(router, 9);
    Place<Leaf>(parent, 0);
    auto* hidden = Place<Leaf>(parent, 1);
    // This child must leave no element behind, not even an empty one.
    hidden->serializable = false;
    auto* inner = Place<Branch>(parent, 2);
    Place<Leaf>(inner, 4);
    Place<Branch>(parent, 3); // no children: no array of its own

    rapidjson::Document document(rapidjson::kObjectType);
    parent->SerializeChildren(document, document.GetAllocator(), {});
    ASSERT_TRUE(document.HasMember("children"));
    const rapidjson::Value& children = document["children"];
    // Three of the four children are written. Without the hidden one the positions shift: index 1
    // is the child at address 2, index 2 the one at address 3.
    ASSERT_EQ(children.Size(), 3u);
    EXPECT_EQ(children[0]["leaf"].GetUint(), 0u);
    ASSERT_TRUE(children[1].HasMember("children"));
    EXPECT_EQ(children[1]["children"][0]["leaf"].GetUint(), 4u);
    EXPECT_FALSE(children[2].HasMember("children"));
}

TEST_F(XParentSubtreeTest, ChildrenAreReadIntoTheChildTheElementNamesAndNoneIsCreated)
{
    auto* parent = Place<Branch>(router, 9);
    auto* first = Place<Leaf>(parent, 0);
    auto* third = Place<Leaf>(parent, 2);
    rapidjson::Document document;
    // An "id" and the last part of a text address count from 1, a numeric "address" from 0. So id
    // 1 is child 0, while "R.5.9.3" and address 2 both mean child 2. The last two elements name no
    // child, since 77 would be address 76 and the other has no key.
    document.Parse(R"({"children": [
        {"id": 1, "value": 10},
        {"address": "R.5.9.3", "value": 30},
        {"address": 2, "value": 31},
        {"id": 77, "value": 40},
        {"value": 50}]})");
    ASSERT_FALSE(document.HasParseError());
    const uint32_t before = parent->GetChildCount();
    parent->Deserialize(document, false);
    EXPECT_EQ(first->read, std::vector<int>{10});
    EXPECT_EQ(third->read, (std::vector<int>{30, 31}));
    EXPECT_EQ(parent->GetChildCount(), before);
    // One assert for each of the two elements without a matching child; the elements before them
    // are read normally.
    EXPECT_EQ(AssertsIn("XParent_w"), 2u);
}

// --- The debug listing ------------------------------------------------------------------------

TEST_F(XParentSubtreeTest, DumpTreeListsTheChildrenOfAChildBeforeTheChild)
{
    router->DumpTree(0, true);
    std::vector<std::string> lines;
    // The literal is split because the hex escape would otherwise take the digits 3 and 8 as part
    // of its value. The offset of 4 skips the escape character and "38m".
    for (const std::string& line : LinesContaining("\x1b" "38m"))
        lines.push_back(line.substr(line.find("\x1b" "38m") + 4));
    const std::vector<std::string> expected{"1\tLamp 0\n", "2\tLamp 1\n", "1\tLine 1\n", "4\tLamp 3\n",
                                            "2\tLine 2\n", "", "", ""};
    // Each listing ends with an empty line: one per subnet, one for the router.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], expected[0]);
    EXPECT_EQ(lines[1], expected[1]);
    EXPECT_EQ(lines[3], expected[2]);
    EXPECT_EQ(lines[4], expected[3]);
    EXPECT_EQ(lines[6], expected[4]);

    CaptureLog();
    router->DumpTree(0, false);
    // Without the recursion only the two subnets and the closing empty line remain.
    EXPECT_EQ(LinesContaining("\x1b" "38m").size(), 3u);
}

} // namespace
