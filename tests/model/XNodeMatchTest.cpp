// Pairing of design nodes with live nodes: the automatic match by unique id,
// random address and address, the manual match, clearing and restoring a
// match, the refresh of the comparison, the upload of a node's values and the
// creation of its live twin.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/DaliRandomAddress.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/SysXMessageNames.h"
#include "model/u32xMemb.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "products/NodeFactory.h"
#include "model/records/ProductInfo.h"
#include "settings/ProgressInfo.h"
#include "startup/ProcessServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MatchedTrees.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"
#include "tests/support/RecordingDialogs.h"

using namespace standin;

namespace {

constexpr unsigned kFieldMatchAddress = 15;
constexpr uint64_t kNoId = ~0ull;
constexpr uint64_t kPlaceholderId = 0x0000000000FFFFFEull;
constexpr uint64_t kIdA = 0x0011223344556677ull;
constexpr uint64_t kIdB = 0x0011223344556688ull;
constexpr const char* kAutoMatchRefused = "The two items will not be automatically matched";

class MatchRouter : public StandInRouter {
public:
    explicit MatchRouter(uint32_t id) : StandInRouter(id) { holdsAnyKind = true; }
    bool IsUploadable() const override { return false; }
};

class MatchSubnet : public StandInSubnet {
public:
    explicit MatchSubnet(uint32_t id, const CEntity* info = nullptr) : StandInSubnet(id, info) {}
    bool IsUploadable() const override { return true; }
};

// A device whose class answers are the test's to set. A design device that
// has no partner yet still has to be created.
class MatchDevice : public StandInDevice {
public:
    explicit MatchDevice(uint32_t id, const CEntity* info = nullptr) : StandInDevice(id, info) {}
    bool IsUploadable() const override { return uploadable; }
    bool IsControlDevice() const override { return control; }
    bool IsLoadDevice() const override { return load; }
    bool NeedsCreate() const override { return HasFlag(DesignOnly) && GetMatchedNode() == nullptr; }
    uint32_t GetStatusBits() const override { return statusBits; }

    bool uploadable = false;
    bool control = false;
    bool load = false;
    uint32_t statusBits = 0;
};

CXNode* MakeMatchDevice(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    auto* device = new MatchDevice(id, info);
    device->uploadable = true;
    return device;
}

CXNode* MakeMatchSubnet(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new MatchSubnet(id, info);
}

// The random addresses of the test's load devices, by node.
std::vector<std::pair<const CXNode*, uint32_t>> g_RandomAddresses;

bool TestRandomAddress(const CXNode& node, uint32_t& address)
{
    for (const auto& [known, value] : g_RandomAddresses) {
        if (known == &node) {
            address = value;
            return true;
        }
    }
    return false;
}

// The two trees with their routers and subnets paired; load devices answer
// their random addresses from g_RandomAddresses.
class XNodeMatchTest : public MatchedTreesTest<MatchRouter, MatchSubnet, MatchDevice> {
protected:
    void SetUp() override
    {
        SetRandomAddressQuery(&TestRandomAddress);
        g_RandomAddresses.clear();
        MatchedTreesTest::SetUp();
        PairUpperLevels();
    }

    void TearDown() override
    {
        MatchedTreesTest::TearDown();
        // The program's own query comes back for the tests that follow.
        InstallProcessServices();
        GetApplicationState().SetOptionBitsTo(kOptionUploadingDesign, false);
    }

    void RegisterNodeClasses() override
    {
        GetNodeFactory().RegisterConstructor(kDeviceKind, MakeMatchDevice);
        GetNodeFactory().RegisterConstructor(kDaliSubnetKind, MakeMatchSubnet);
    }
};

TEST_F(XNodeMatchTest, AutomaticMatchGivesTheStateOfHowItWasFound)
{
    struct Case {
        const char* what;
        uint64_t designId, liveId;
        uint32_t designAddress, liveAddress;
        bool uploadable, control;
        const char* liveName;
        int expected; // -1: no match
    };
    const Case cases[] = {
        {"same id, uploadable", kIdA, kIdA, 7, 8, true, false, "Lamp", 3},
        {"same id, uploadable control device, equal", kIdA, kIdA, 7, 8, true, true, "Lamp", 9},
        {"same id, equal", kIdA, kIdA, 7, 8, false, false, "Lamp", 9},
        {"same id, names differ", kIdA, kIdA, 7, 8, false, false, "Desk", 2},
        {"other id, same address, uploadable", kIdA, kIdB, 7, 7, true, false, "Lamp", 5},
        {"other id, same address", kIdA, kIdB, 7, 7, false, false, "Lamp", 4},
        {"no ids, same address, equal", kNoId, kNoId, 7, 7, false, false, "Lamp", 10},
        {"placeholder ids, same address", kPlaceholderId, kPlaceholderId, 7, 7, false, false, "Lamp", 10},
        {"placeholder ids never match by id", kPlaceholderId, kPlaceholderId, 7, 8, false, false, "Lamp", -1},
        {"ids unset never match by id", kNoId, kNoId, 7, 8, false, false, "Lamp", -1},
        {"nothing in common", kIdA, kIdB, 7, 8, false, false, "Lamp", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureLog();
        MatchDevice* mine = AddDevice(designSubnet, c.designAddress, c.designId);
        MatchDevice* theirs = AddDevice(liveSubnet, c.liveAddress, c.liveId, c.liveName);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(theirs, nullptr);
        mine->uploadable = c.uploadable;
        mine->control = c.control;

        const bool matched = mine->CheckAutoMatch(theirs, false);
        EXPECT_EQ(matched, c.expected >= 0);
        if (c.expected >= 0) {
            EXPECT_EQ(mine->GetMatchState(), static_cast<uint32_t>(c.expected));
            EXPECT_EQ(theirs->GetMatchState(), static_cast<uint32_t>(c.expected));
            EXPECT_TRUE(mine->IsMatchedWith(theirs));
            EXPECT_TRUE(theirs->IsMatchedWith(mine));
            EXPECT_TRUE(LinesContaining(kAutoMatchRefused).empty());
        } else {
            EXPECT_EQ(mine->GetMatchedNode(), nullptr);
            EXPECT_EQ(theirs->GetMatchedNode(), nullptr);
            EXPECT_EQ(LinesContaining(kAutoMatchRefused).size(), 1u);
        }
        designSubnet->DeleteChildByID(c.designAddress, 0);
        liveSubnet->DeleteChildByID(c.liveAddress, 0);
    }
}

TEST_F(XNodeMatchTest, QuietAutomaticMatchLogsNothingAndOtherKindsOrStrangeRoutersNeverMatch)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* theirs = AddDevice(liveSubnet, 8, kIdB);
    EXPECT_FALSE(mine->CheckAutoMatch(theirs, true));
    EXPECT_TRUE(LinesContaining(kAutoMatchRefused).empty());

    // The same id, but a class that is never paired, another kind, or a router
    // that is not the partner of the design's router.
    SetId(*theirs, kIdA);
    theirs->statusBits = 0x8000;
    EXPECT_FALSE(mine->CheckAutoMatch(theirs, false));
    theirs->statusBits = 0;
    auto* relay = Place<StandInNode>(liveSubnet, kRelayKind, 9u);
    EXPECT_FALSE(mine->CheckAutoMatch(relay, false));
    MatchRouter* strange = Place<MatchRouter>(live.get(), 6u);
    MatchSubnet* strangeSubnet = Place<MatchSubnet>(strange, 1u);
    MatchDevice* elsewhere = AddDevice(strangeSubnet, 7, kIdA);
    EXPECT_FALSE(mine->CheckAutoMatch(elsewhere, false));
    EXPECT_EQ(mine->GetMatchedNode(), nullptr);

    EXPECT_TRUE(mine->CheckAutoMatch(theirs, false));
    EXPECT_EQ(mine->GetMatchState(), 9u);
}

TEST_F(XNodeMatchTest, LoadDevicesAreKnownByTheirRandomAddressAndTheirChannels)
{
    // Different ids, the same random address: as good as the same id.
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* theirs = AddDevice(liveSubnet, 12, kIdB);
    mine->load = theirs->load = true;
    g_RandomAddresses = {{mine, 0x00ABCDEF}, {theirs, 0x00ABCDEF}};
    EXPECT_TRUE(mine->CheckAutoMatch(theirs, false));
    EXPECT_EQ(mine->GetMatchState(), 2u); // ids differ, so do the configurations

    // Without random addresses the different ids say nothing.
    mine->ClearMatch();
    g_RandomAddresses.clear();
    EXPECT_FALSE(mine->CheckAutoMatch(theirs, true));

    // Two channels of one device share the id: the random address tells them apart.
    static CProductInfo twoChannels(CProductId(kDeviceKind, kDeviceGtin), 161, NF_DaliDevice, "Two channels", 0.0, 2, 0, 9);
    auto* channelA = Place<MatchDevice>(designSubnet, 20u, &twoChannels);
    auto* channelB = Place<MatchDevice>(liveSubnet, 21u, &twoChannels);
    for (MatchDevice* channel : {channelA, channelB}) {
        SetId(*channel, kIdA + 0x100);
        channel->load = true;
    }
    g_RandomAddresses = {{channelA, 0x00112232}, {channelB, 0x00112231}};
    EXPECT_FALSE(channelA->CheckAutoMatch(channelB, true));
    g_RandomAddresses = {{channelA, 0x00112232}, {channelB, 0x00112242}};
    EXPECT_TRUE(channelA->CheckAutoMatch(channelB, true));
    EXPECT_TRUE(channelA->IsMatchedWith(channelB));
}

TEST_F(XNodeMatchTest, AnIdThatIsNotUniqueInItsSubnetIsNotMatchedById)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* other = AddDevice(liveSubnet, 8, kIdA);
    MatchDevice* sameAddress = AddDevice(liveSubnet, 7, kIdA);
    mine->load = other->load = sameAddress->load = true;
    EXPECT_FALSE(mine->CheckAutoMatch(other, true));
    EXPECT_TRUE(mine->CheckAutoMatch(sameAddress, true));
    EXPECT_EQ(mine->GetMatchState(), 10u); // by address; the configurations are equal
}

TEST_F(XNodeMatchTest, ClearingAMatchLeavesBothCleared)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* theirs = AddDevice(liveSubnet, 7, kIdA);
    ASSERT_TRUE(mine->CheckAutoMatch(theirs, true));
    EXPECT_TRUE(mine->ClearMatch());
    EXPECT_EQ(mine->GetMatchState(), 1u);
    EXPECT_EQ(theirs->GetMatchState(), 1u);
    EXPECT_EQ(mine->GetMatchedNode(), nullptr);
    EXPECT_EQ(theirs->GetMatchedNode(), nullptr);
    EXPECT_FALSE(mine->IsMatched(false));
    EXPECT_TRUE(mine->IsMatched(true));
    EXPECT_EQ(liveSubnet->GetChild(7), theirs);

    // A twin that the upload created goes with its match.
    ASSERT_TRUE(mine->CheckAutoMatch(theirs, true));
    mine->RecurseUploadState(11);
    theirs->RecurseUploadState(11);
    const uint64_t serial = theirs->GetSerialNumber();
    EXPECT_TRUE(mine->ClearMatch());
    EXPECT_FALSE(IsNodeAliveBySerial(theirs, serial));
    EXPECT_EQ(liveSubnet->GetChild(7), nullptr);
    EXPECT_EQ(mine->GetMatchState(), 1u);
}

TEST_F(XNodeMatchTest, TheDesignKeepsThePartnersAddressSoThatTheMatchCanBeRestored)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* theirs = AddDevice(liveSubnet, 9, kIdA);
    ASSERT_TRUE(mine->CheckAutoMatch(theirs, true));

    SysXMsgBuffer address{};
    const uint16_t bytes = theirs->BuildAddress(address.data(), false);
    const uint8_t* field = mine->GetFieldPointer(kFieldMatchAddress);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(std::memcmp(field, address.data(), bytes), 0);
    // The live node keeps no address of the design.
    const uint8_t* liveField = theirs->GetFieldPointer(kFieldMatchAddress);
    EXPECT_EQ(std::count(liveField, liveField + theirs->GetFieldLength(kFieldMatchAddress), 0),
              theirs->GetFieldLength(kFieldMatchAddress));

    // A design loaded again: the field, no partner.
    std::vector<uint8_t> saved(field, field + mine->GetFieldLength(kFieldMatchAddress));
    mine->ClearMatch();
    ASSERT_EQ(mine->GetMatchedNode(), nullptr);
    std::memcpy(mine->GetFieldPointer(kFieldMatchAddress), saved.data(), saved.size());
    mine->RestoreMatch(live.get());
    EXPECT_TRUE(mine->IsMatchedWith(theirs));
    EXPECT_EQ(mine->GetMatchState(), 9u);

    mine->ClearMatch();
    std::memcpy(mine->GetFieldPointer(kFieldMatchAddress), saved.data(), saved.size());
    mine->ClearMatchAddress();
    const uint16_t length = mine->GetFieldLength(kFieldMatchAddress);
    EXPECT_EQ(std::count(field, field + length, 0xFF), length);
    mine->RestoreMatch(live.get());
    EXPECT_EQ(mine->GetMatchedNode(), nullptr);
}

TEST_F(XNodeMatchTest, MergingLooksAtAnAddressMatchAgainById)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* byAddress = AddDevice(liveSubnet, 7, kIdB);
    MatchDevice* byId = AddDevice(liveSubnet, 8, kIdA);
    EXPECT_EQ(mine->MergeMatchState(byAddress), 4u);
    EXPECT_EQ(mine->MergeMatchState(byId), 9u);
    EXPECT_TRUE(mine->IsMatchedWith(byId));
    EXPECT_EQ(byAddress->GetMatchState(), 1u);
    EXPECT_EQ(byAddress->GetMatchedNode(), nullptr);
    // Matched by id, it stays so.
    EXPECT_EQ(mine->MergeMatchState(byAddress), 9u);
    EXPECT_TRUE(mine->IsMatchedWith(byId));
}

TEST_F(XNodeMatchTest, ManualMatchGivesTheManualStates)
{
    struct Case {
        const char* what;
        bool uploadable;
        const char* liveName;
        uint32_t expected;
    };
    const Case cases[] = {
        {"uploadable", true, "Lamp", 7},
        {"equal", false, "Lamp", 8},
        {"names differ", false, "Desk", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchDevice* mine = AddDevice(designSubnet, 7, kNoId);
        MatchDevice* theirs = AddDevice(liveSubnet, 8, kNoId, c.liveName);
        mine->uploadable = c.uploadable;
        EXPECT_TRUE(mine->MatchWith(theirs, true, nullptr));
        EXPECT_EQ(mine->GetMatchState(), c.expected);
        EXPECT_EQ(theirs->GetMatchState(), c.expected);
        EXPECT_TRUE(mine->IsMatchedWith(theirs));
        designSubnet->DeleteChildByID(7, 0);
        liveSubnet->DeleteChildByID(8, 0);
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(XNodeMatchTest, ManualMatchIsRefusedWhereTheStatesOrTheRoutersForbidIt)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kNoId);
    MatchDevice* theirs = AddDevice(liveSubnet, 8, kNoId);
    MatchDevice* taken = AddDevice(liveSubnet, 9, kNoId);
    MatchDevice* other = AddDevice(designSubnet, 9, kNoId);
    ASSERT_TRUE(other->MatchWith(taken, true, nullptr));
    EXPECT_FALSE(mine->MatchWith(taken, true, nullptr));
    EXPECT_TRUE(other->IsMatchedWith(taken));
    EXPECT_FALSE(other->MatchWith(theirs, true, nullptr));

    // Below routers that are not paired: the user is told.
    MatchRouter* strange = Place<MatchRouter>(live.get(), 6u);
    strange->SetMatchedNode(design.get()); // its parent chain is matched, its router is not the design's
    MatchSubnet* strangeSubnet = Place<MatchSubnet>(strange, 1u);
    strangeSubnet->SetMatchedNode(designSubnet);
    MatchDevice* elsewhere = AddDevice(strangeSubnet, 10, kNoId);
    CaptureLog();
    EXPECT_FALSE(mine->MatchWith(elsewhere, true, nullptr));
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Subnets or devices can not be matched unless\n"
                                     "their respective Routers have previously been matched together.");
    EXPECT_EQ(dialogs.asked[0].caption, "");
    EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Information);
    EXPECT_EQ(mine->GetMatchedNode(), nullptr);
}

TEST_F(XNodeMatchTest, RefreshFollowsTheComparisonOfThePair)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* theirs = AddDevice(liveSubnet, 7, kIdA);
    ASSERT_TRUE(mine->CheckAutoMatch(theirs, true));
    ASSERT_EQ(mine->GetMatchState(), 9u);
    mine->SetName("Hall", false);
    mine->RefreshMatchState();
    EXPECT_EQ(mine->GetMatchState(), 2u);
    EXPECT_EQ(theirs->GetMatchState(), 2u);
    mine->SetName("Lamp", false);
    mine->RefreshMatchState();
    EXPECT_EQ(mine->GetMatchState(), 9u);
    EXPECT_EQ(theirs->GetMatchState(), 9u);

    // A change of field 3 refreshes on its own, except while a design is uploaded.
    auto writeField3 = [](CXNode& node, uint8_t value) {
        std::vector<uint8_t> bytes(node.GetFieldLength(3), value);
        const uint16_t first = node.GetNodeData()->GetFieldOffset(3);
        node.GetNodeData()->SetField(3, bytes.data(), true, first,
                                     static_cast<uint16_t>(first + bytes.size() - 1));
    };
    GetApplicationState().SetOptionBitsTo(kOptionUploadingDesign, true);
    writeField3(*mine, 0x11);
    EXPECT_EQ(mine->GetMatchState(), 9u);
    GetApplicationState().SetOptionBitsTo(kOptionUploadingDesign, false);
    writeField3(*mine, 0x22);
    EXPECT_EQ(mine->GetMatchState(), 2u);
    EXPECT_EQ(theirs->GetMatchState(), 2u);
}

TEST_F(XNodeMatchTest, UploadCopiesTheDesignValuesIntoTheLiveNode)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA, "Hall light");
    MatchDevice* theirs = AddDevice(liveSubnet, 7, kNoId, "Lamp");
    ASSERT_TRUE(theirs->MatchWith(mine, true, nullptr));
    ASSERT_EQ(theirs->GetMatchState(), 4u); // found by address
    std::vector<uint8_t> field4(mine->GetFieldLength(4), 0x5A);
    std::memcpy(mine->GetFieldPointer(4), field4.data(), field4.size());
    const uint32_t before = GetProgressInfo().GetValue();

    EXPECT_TRUE(theirs->Upload(true));
    EXPECT_EQ(theirs->GetName(), "Hall light");
    EXPECT_EQ(theirs->GetUniqueID(), kIdA);
    EXPECT_EQ(std::memcmp(theirs->GetFieldPointer(4), field4.data(), field4.size()), 0);
    EXPECT_TRUE(theirs->IsModified());
    EXPECT_EQ(GetProgressInfo().GetValue(), before + 1);

    // A live id that is known goes to the design, which had only the placeholder.
    SetId(*mine, kPlaceholderId);
    SetId(*theirs, kIdB);
    EXPECT_TRUE(theirs->Upload(true));
    EXPECT_EQ(mine->GetUniqueID(), kIdB);

    // A twin the upload created is not written again.
    theirs->RecurseUploadState(11);
    mine->SetName("Other", false);
    EXPECT_TRUE(theirs->Upload(true));
    EXPECT_EQ(theirs->GetName(), "Hall light");
}

TEST_F(XNodeMatchTest, CreatingTheLiveTwinAsksWhenASimilarDeviceIsInTheWay)
{
    struct Case {
        const char* what;
        DialogAnswer answer;
        bool result;
        uint32_t liveChildren;
        uint32_t state;
    };
    const Case cases[] = {
        {"Yes matches the device there", DA_Yes, true, 1, 9},
        {"No creates a new device", DA_No, true, 2, 11},
        {"Cancel does nothing", DA_Cancel, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureLog();
        dialogs.asked.clear();
        dialogs.answer = c.answer;
        MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
        AddDevice(liveSubnet, 7, kIdA);
        live->sent.clear();

        EXPECT_EQ(mine->UploadCreate(nullptr), c.result);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text,
                  "A similar device already exists at the same address in the Devices tree.\n\n"
                  "Do you wish to match to the existing device, rather than create a new device?\n\n"
                  "Click Yes to create a match,\nclick No to create a new device,\n"
                  "or click Cancel to abort the creation process at this point.");
        EXPECT_EQ(dialogs.asked[0].caption, "");
        EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNoCancel);
        EXPECT_EQ(liveSubnet->GetChildCount(), c.liveChildren);
        EXPECT_EQ(mine->GetMatchState(), c.state);
        if (c.answer == DA_No) {
            CXNode* twin = liveSubnet->GetChild(8);
            ASSERT_NE(twin, nullptr);
            EXPECT_TRUE(mine->IsMatchedWith(twin));
            EXPECT_EQ(twin->GetName(), "Lamp");
            ASSERT_EQ(live->sent.size(), 1u);
            EXPECT_EQ(live->sent[0].Operation() >> 16, static_cast<uint32_t>(SysXUIBrowseSet));
        }
        designSubnet->DeleteChildren(0);
        liveSubnet->DeleteChildren(0);
    }
}

TEST_F(XNodeMatchTest, TheLiveTwinTakesTheDesignsDataAndIsSentToItsRouter)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA, "Hall light");
    mine->Groups().AddMember(htonl(3), true);
    EXPECT_TRUE(mine->UploadCreate(nullptr));
    auto* twin = dynamic_cast<MatchDevice*>(liveSubnet->GetChild(7));
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->IsLive());
    EXPECT_TRUE(mine->IsMatchedWith(twin));
    EXPECT_EQ(mine->GetMatchState(), 11u);
    EXPECT_EQ(twin->GetMatchState(), 11u);
    EXPECT_EQ(twin->GetName(), "Hall light");
    EXPECT_EQ(twin->GetUniqueID(), kIdA);
    EXPECT_TRUE(twin->Groups().IsMemberHost(3));

    ASSERT_EQ(live->sent.size(), 1u);
    SysXMsgBuffer buffer = live->sent[0].Buffer();
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_EQ(msg.FindAddressedNode(live.get()), twin);
    EXPECT_EQ(msg.GetCommand(), SysXUIBrowseSet);
    EXPECT_EQ(msg.GetParameter(), twin->GetUploadFieldMask() & twin->GetFieldMask());
    EXPECT_EQ(live->sent[0].destinations, static_cast<uint32_t>(Send_Routers | Send_Clients));

    // A node with a partner, or one above the devices, creates nothing.
    EXPECT_FALSE(mine->UploadCreate(nullptr));
    EXPECT_TRUE(designSubnet->CXNode::UploadCreate(nullptr));
    EXPECT_EQ(liveSubnet->GetChildCount(), 1u);
}

TEST_F(XNodeMatchTest, HandingOverCopiesTheDataAndTheCachingFlags)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA, "Hall light");
    MatchDevice* theirs = AddDevice(liveSubnet, 7, kNoId, "Lamp");
    mine->load = true;
    mine->SetFlag(CXNode::UnderConstruction, true);
    theirs->SetFlag(CXNode::CRCValid, false);
    const bool designFlag = theirs->HasFlag(CXNode::Design);
    mine->HandOverTo(theirs);
    EXPECT_EQ(theirs->GetName(), "Hall light");
    EXPECT_EQ(theirs->GetUniqueID(), kIdA);
    for (uint32_t bit : {CXNode::Discovered, CXNode::Cached, CXNode::CachedAllChildren, CXNode::LoadDevice}) {
        EXPECT_TRUE(theirs->HasFlag(bit)) << bit;
        EXPECT_TRUE(mine->HasFlag(bit)) << bit;
    }
    EXPECT_FALSE(theirs->HasFlag(CXNode::UnderConstruction));
    EXPECT_FALSE(mine->HasFlag(CXNode::CRCValid));
    EXPECT_EQ(mine->HasFlag(CXNode::Design), designFlag);
}

TEST_F(XNodeMatchTest, CopyingKeepsTheNewerTimeStampOnlyWhenAsked)
{
    MatchDevice* mine = AddDevice(designSubnet, 7, kIdA);
    MatchDevice* theirs = AddDevice(liveSubnet, 7, kIdA);
    mine->UpdateTimeStamp(2000);
    theirs->UpdateTimeStamp(1000);
    mine->CopyDataTo(theirs, false);
    EXPECT_EQ(theirs->GetTimeStamp(), 1000u);
    EXPECT_TRUE(theirs->IsModified());
    mine->CopyDataTo(theirs, true);
    EXPECT_EQ(theirs->GetTimeStamp(), 2000u);
    CaptureLog();
    mine->CopyDataTo(nullptr, true);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

TEST_F(XNodeMatchTest, AGroupMissingOnTheLiveSideIsCreatedNamedAndPaired)
{
    auto* liveGroups = Place<StandInContainer>(liveRouter, 2u);
    auto* designGroups = Place<StandInContainer>(designRouter, 2u);
    auto* designGroup = Place<StandInNode>(designGroups, kGroupKind, 3u);
    designGroup->SetName("Hall", false);
    SetGroupCreator([](CXNode* container, uint32_t group, bool /*markChanged*/) -> CXNode* {
        auto* parent = dynamic_cast<CXParent*>(container);
        return parent != nullptr ? Place<StandInNode>(parent, kGroupKind, group) : nullptr;
    });

    EXPECT_EQ(CXNode::SyncChildNameBetweenParents(3, liveGroups, designGroups), 3u);
    CXNode* liveGroup = liveGroups->GetChild(3);
    ASSERT_NE(liveGroup, nullptr);
    EXPECT_EQ(liveGroup->GetName(), "Hall");
    EXPECT_TRUE(liveGroup->IsMatchedWith(designGroup));
    EXPECT_EQ(designGroup->GetMatchState(), 6u);
    // A group that is there already is only reported.
    EXPECT_EQ(CXNode::SyncChildNameBetweenParents(3, liveGroups, designGroups), 3u);
    EXPECT_EQ(liveGroups->GetChildCount(), 1u);

    SetGroupCreator(nullptr);
    EXPECT_EQ(CXNode::SyncChildNameBetweenParents(4, liveGroups, designGroups), 0xFFFFu);
    CaptureLog();
    EXPECT_EQ(CXNode::SyncChildNameBetweenParents(3, liveGroups, nullptr), 0xFFFFu);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

} // namespace
