/*
 * Reads, writes and property reads of the server's items, from the request to its effect. Serve
 * and ServeProperty pass a request to the server and return its outcome: "queued" tells whether it
 * was accepted, "completed" whether it was answered, and value and quality what came back. Effects
 * of writes are checked at their far end, in the calls recorded by the frame or in the level of
 * the device. Later tests skip the request list and work on items and tags directly, to follow
 * what happens when a node is deleted or the last holder of a tag lets go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/BigSceneType.h"
#include "opc/OpcCodes.h"
#include "opc/Property.h"
#include "opc/Tag.h"
#include "system/XDomain.h"
#include "tests/opc/OpcDesignTest.h"

namespace {

// Gives short ways to the nodes these tests share. Each call looks the node up again, so no
// pointer is kept across a change of the design.
class ServerItemsTest : public OpcDesignTest {
protected:
    CXGroups* LocalGroups() const
    {
        // A dynamic_cast of null gives null, so a missing local node and one of another type both
        // end in the null returned below. Callers have to check for it.
        auto* domain = dynamic_cast<CXDomain*>(GetLocalNodeOrNull());
        return domain != nullptr ? dynamic_cast<CXGroups*>(domain->GetGroupsContainer()) : nullptr;
    }
    // This and Dimmer() count on the sample design having a dimmer.
    std::string DimmerId() const { return ItemIdOf(*DaliDevice(SF_Dimmer)); }
    CDevice* Dimmer() const { return dynamic_cast<CDevice*>(DaliDevice(SF_Dimmer)); }
};

// Builds the word that a recall should send. Callers count block and scene from 1, as the items
// do, while the word stores them from 0: block 2, scene 3 goes in as 1 and 2. The group goes in
// unchanged, and a block or scene of 0 would wrap to 255.
uint32_t RecallWord(uint16_t group, uint8_t block, uint8_t scene)
{
    return BigSceneType(group, static_cast<uint8_t>(block - 1), static_cast<uint8_t>(scene - 1),
                        BigSceneType::kSceneRecall)
        .Word();
}

TEST_F(ServerItemsTest, ReadsOfTheStatusItems)
{
    // ASSERT on completion comes before the value is looked at, since an open request has no
    // answer to compare.
    const RequestOutcome version = Serve("Software Version");
    ASSERT_TRUE(version.completed);
    EXPECT_EQ(version.value, OpcValue(uint32_t{5050702}));
    EXPECT_EQ(version.quality, kOpcQualityGood);
    // The design is not live: neither online nor live.
    for (const char* item : {"Online", "Live"}) {
        const RequestOutcome outcome = Serve(item);
        ASSERT_TRUE(outcome.completed) << item;
        EXPECT_EQ(outcome.value, OpcValue(uint32_t{0})) << item;
    }
}

TEST_F(ServerItemsTest, RecallWritesReachTheMainWindow)
{
    struct Case {
        const char* item;
        OpcValue value;
        uint16_t quality;
        std::vector<RecordingOpcFrame::Call> recalls;
    };
    const uint32_t word = RecallWord(5, 2, 3);
    // The "Scene Recall" items take group, block and scene as an array, the "GBS" items as one
    // number: 5 * 10000 + 2 * 100 + 3 = 50203. Both must end in the same word, and the "CL" forms
    // differ only in the flag passed along. The refused rows each break one rule: three numbers
    // are needed, the block ends at 8, the scene at 16, and group 0 and group 65535 are not taken.
    // In 200 the block is 2 but nothing is left for the group.
    const Case cases[] = {
        {"Scene Recall", std::vector<uint16_t>{5, 2, 3}, kOpcQualityGood, {{word, 200, false, 0}}},
        {"Scene Recall CL", std::vector<uint16_t>{5, 2, 3}, kOpcQualityGood, {{word, 200, true, 0}}},
        {"GBS Recall", uint32_t{50203}, kOpcQualityGood, {{word, 200, false, 0}}},
        {"GBS Recall CL", uint32_t{50203}, kOpcQualityGood, {{word, 200, true, 0}}},
        {"GBS Recall", uint16_t{50203}, kOpcQualityGood, {{word, 200, false, 0}}}, // widened to its type
        {"GBS Recall", uint32_t{0}, kOpcQualityUncertain, {}},
        {"Scene Recall", uint32_t{0}, kOpcQualityUncertain, {}},
        {"Scene Recall", std::vector<uint16_t>{5, 2}, kOpcQualityUncertain, {}},
        {"Scene Recall", std::vector<uint16_t>{5, 9, 3}, kOpcQualityUncertain, {}},
        {"Scene Recall", std::vector<uint16_t>{5, 2, 17}, kOpcQualityUncertain, {}},
        {"Scene Recall", std::vector<uint16_t>{65535, 2, 3}, kOpcQualityUncertain, {}},
        {"GBS Recall", uint32_t{50903}, kOpcQualityUncertain, {}},  // block 9
        {"GBS Recall", uint32_t{50217}, kOpcQualityUncertain, {}},  // scene 17
        {"GBS Recall", uint32_t{200}, kOpcQualityUncertain, {}},    // group 0
    };
    for (const Case& c : cases) {
        {
            // Calls from the case before must go, or they would be compared again. The guard ends
            // with its block, so the mutex is free while Serve runs; holding it would stall a
            // frame that takes it to record.
            std::lock_guard<std::mutex> guard(frame.mutex);
            frame.recalls.clear();
        }
        const RequestOutcome outcome = Serve(c.item, c.value);
        ASSERT_TRUE(outcome.completed) << c.item;
        // A refused value is not an error of the request: it completes with kOpcOk, and only the
        // uncertain quality and the missing call tell it from a good write.
        EXPECT_EQ(outcome.result, kOpcOk) << c.item;
        EXPECT_EQ(outcome.quality, c.quality) << c.item;
        std::lock_guard<std::mutex> guard(frame.mutex);
        EXPECT_EQ(frame.recalls, c.recalls) << c.item;
    }
}

TEST_F(ServerItemsTest, EmergencyTestsAreDirectLevelsOfTheGroup)
{
    // The value written is the group number, sent on with block and scene 0. The two tests differ
    // in the last part of the word, 71 for function and 72 for duration.
    ASSERT_TRUE(Serve("Emergency Function Test", uint16_t{5}).completed);
    ASSERT_TRUE(Serve("Emergency Duration Test", uint16_t{6}).completed);
    // Group 0 completes with uncertain quality and sends nothing: the list compared below has two
    // calls, not three.
    const RequestOutcome none = Serve("Emergency Duration Test", uint16_t{0});
    ASSERT_TRUE(none.completed);
    EXPECT_EQ(none.quality, kOpcQualityUncertain);
    std::lock_guard<std::mutex> guard(frame.mutex);
    EXPECT_EQ(frame.directLevels, (std::vector<RecordingOpcFrame::Call>{{BigSceneType(5, 0, 0, 71).Word(), 0, false, 0},
                                                                         {BigSceneType(6, 0, 0, 72).Word(), 0, false, 0}}));
}

TEST_F(ServerItemsTest, LevelWritesSendOnlyPercentages)
{
    struct Case {
        OpcValue percent;
        uint16_t quality;
        uint16_t level; // the device's level afterwards (1024 before)
    };
    // A level is the percentage times 512: 50 gives 25600 and 100 gives 51200. 101 would still fit
    // in 16 bits as 51712, so it is refused for its range and not for an overflow. A text is
    // refused even if it holds a number.
    const Case cases[] = {
        {uint8_t{50}, kOpcQualityGood, 25600},
        {uint8_t{100}, kOpcQualityGood, 51200},
        {uint8_t{0}, kOpcQualityGood, 0},
        {uint8_t{101}, kOpcQualityUncertain, 1024},
        {uint16_t{128}, kOpcQualityUncertain, 1024}, // 128 x 512 would wrap to 0 in 16 bits
        {uint32_t{70000}, kOpcQualityUncertain, 1024},
        {std::string("50"), kOpcQualityUncertain, 1024},
    };
    // The device's own item and its output level property must behave alike, so each case runs on
    // both.
    for (const std::string& item : {DimmerId(), DimmerId() + "\\<output level>"}) {
        for (const Case& c : cases) {
            // The level is set back before each case. A refused write has to leave exactly 1024,
            // and without this a good write before it would show through.
            Dimmer()->SetCurrentLevel(1024);
            const RequestOutcome outcome = Serve(item, c.percent);
            ASSERT_TRUE(outcome.completed) << item;
            EXPECT_EQ(outcome.quality, c.quality) << item << " " << c.percent.Type();
            EXPECT_EQ(Dimmer()->GetCurrentLevel(), c.level) << item;
        }
    }
    // The read goes the other way: 25600 / 512 = 50, as one byte.
    Dimmer()->SetCurrentLevel(25600);
    const RequestOutcome read = Serve(DimmerId());
    ASSERT_TRUE(read.completed);
    EXPECT_EQ(read.value, OpcValue(uint8_t{50}));
    EXPECT_EQ(read.quality, kOpcQualityGood);
}

TEST_F(ServerItemsTest, AControlDeviceReadsItsMeasuredValueInHundreds)
{
    // Child 0 of the router is its DALI subnet, where the panel is searched for.
    auto* line = dynamic_cast<CXParent*>(Router(0)->GetChildNode(0));
    ASSERT_NE(line, nullptr);
    std::vector<CXNode*> children;
    line->GetChildren(children);
    const CDevice* control = nullptr;
    // The panel is found by its family, not by its place in the subnet. With several of that
    // family the last one would be used.
    for (const CXNode* child : children)
        if (child->GetFamily() == 22)
            control = dynamic_cast<const CDevice*>(child);
    // Also fails if a child of the family was found but is no CDevice, as the cast then leaves
    // null.
    ASSERT_NE(control, nullptr) << "the sample's panel";
    const RequestOutcome outcome = Serve(ItemIdOf(*control));
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.quality, kOpcQualityGood);
    // The measured value is the panel's consumption (2000: 20), not its output level.
    EXPECT_EQ(outcome.value, OpcValue(static_cast<uint8_t>(control->GetCurrentConsumption() / 100)));
}

TEST_F(ServerItemsTest, LastSceneInBlockReadsTheNextScene)
{
    CXGroups* groups = LocalGroups();
    ASSERT_NE(groups, nullptr);
    // Finds or makes the group, so the test does not depend on group 7 being in the sample.
    CXGroup* group = groups->FindOrAddGroup(7, false);
    ASSERT_NE(group, nullptr);
    // The block is counted from 0 here but from 1 in the item's name, so index 1 is the "Block 2"
    // read below.
    ASSERT_TRUE(group->SetLastSceneInBlock(1, 4)); // block 2, scene 4
    const RequestOutcome outcome = Serve("Last Scene In Block\\Last Scene In Block For Group 7 Block 2");
    ASSERT_TRUE(outcome.completed);
    // The item gives one more than the number set: 4 was set and 5 is read.
    EXPECT_EQ(outcome.value, OpcValue(uint32_t{5}));
    EXPECT_EQ(outcome.quality, kOpcQualityGood);
    // The same item without its branch's name.
    EXPECT_EQ(Serve("Last Scene In Block For Group 7 Block 2").value, OpcValue(uint32_t{5}));
}

TEST_F(ServerItemsTest, PropertiesOfADevice)
{
    const std::string id = DimmerId();
    const RequestOutcome description = Serve(id + "\\<default description>");
    ASSERT_TRUE(description.completed);
    // The default description is the name of the device's type.
    EXPECT_EQ(description.value, OpcValue(DaliDevice(SF_Dimmer)->GetTypeName()));
    const RequestOutcome missing = Serve(id + "\\<is missing>");
    ASSERT_TRUE(missing.completed);
    EXPECT_EQ(missing.value, OpcValue(uint8_t{0}));

    struct Case {
        std::string itemId;
        uint32_t result;
    };
    // These are refused when they are queued, so the code is in "queued" and the request never
    // gets an answer. A property name must match to its end: one "s" after the ">" makes the item
    // unknown.
    const Case cases[] = {
        {id + "\\<no such property>", kOpcUnknownItemId},
        {id + "\\<output level>s", kOpcUnknownItemId},
        {"Sample\\Nowhere", kOpcUnknownItemId},
        {"Sample", kOpcUnknownItemId}, // a branch is no item
        {"Scene Recall", kOpcBadRights}, // write-only
    };
    for (const Case& c : cases)
        EXPECT_EQ(Serve(c.itemId).queued, c.result) << c.itemId;

    std::string propertyId;
    // 4999 is no property, while 5007 is the default description.
    EXPECT_EQ(CServer::GetPropertyItemId(id, 4999, propertyId), kOpcInvalidPropertyId);
    EXPECT_EQ(CServer::GetPropertyItemId(id, 5007, propertyId), kOpcOk);
    // The ID built here has no backslash before the "<", unlike the IDs written out by hand in
    // these tests. GetItemElement accepts both forms.
    EXPECT_EQ(propertyId, id + "<default description>");
    std::shared_ptr<COpcItem> element;
    EXPECT_EQ(server.GetItemElement(propertyId, element), kOpcOk);
    // The cast has to be checked first, since the next line follows the pointer.
    ASSERT_NE(dynamic_cast<CProperty*>(element.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CProperty*>(element.get())->GetId(), 5007u);

    // The rights come from the property, not the device: the level can be written, the missing
    // state only read.
    EXPECT_EQ(server.GetAccessRightsByItemId(id + "\\<output level>"), kOpcAccessReadWrite);
    EXPECT_EQ(server.GetAccessRightsByItemId(id + "\\<is missing>"), kOpcAccessRead);
}

// The ids of an item's property list, in order.
std::vector<uint32_t> Ids(const std::vector<OpcPropertyData>& list)
{
    std::vector<uint32_t> ids;
    for (const OpcPropertyData& property : list)
        ids.push_back(property.id);
    return ids;
}

TEST_F(ServerItemsTest, PropertyListsGiveTheStandardItemPropertiesFirst)
{
    const std::vector<uint32_t> standard{1, 2, 3, 4, 5, 6};
    // Puts the standard IDs in front of the given ones. It works on a copy, so "standard" stays
    // usable as an expectation of its own.
    auto with = [&](std::vector<uint32_t> more) {
        std::vector<uint32_t> ids = standard;
        ids.insert(ids.end(), more.begin(), more.end());
        return ids;
    };
    struct Case {
        std::string itemId;
        std::vector<uint32_t> ids;
    };
    // The device's rows come in a fixed order that is not by number: 5007 and 5008, which a router
    // has as well, follow the device's own 5009 and 5015. A branch and an unknown path both give a
    // list without standard properties, and no error.
    const Case cases[] = {
        {DimmerId(), with({5000, 5005, 5009, 5015, 5007, 5008})},
        {"Software Version", standard},
        {"Last Scene In Block\\Last Scene In Block For Group 1 Block 1", standard},
        // A branch has no standard properties of its own; a router and the
        // root have the rows for every node.
        {ItemIdOf(*Router(0)), {5007, 5008}},
        {"Last Scene In Block", {}},
        {"Sample\\Nowhere", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(server.GetItemProperties(c.itemId)), c.ids) << c.itemId;

    const auto device = server.GetItemProperties(DimmerId());
    // Six standard rows and six of the device. The ASSERT also guards the range and the index used
    // below.
    ASSERT_EQ(device.size(), 12u);
    const std::vector<OpcPropertyData> expected{
        {1, kOpcVtUI2, "Item Canonical DataType"}, {2, kOpcVtUI1, "Item Value"},
        {3, kOpcVtUI2, "Item Quality"},            {4, kOpcVtBstr, "Item Timestamp"},
        {5, kOpcVtUI4, "Item Access Rights"},      {6, kOpcVtUI4, "Server Scan Rate"},
        {5000, kOpcVtUI1, "Output Level"}};
    // Property 2 has the type of the item's value, one byte for a level, while the other standard
    // rows keep their types.
    EXPECT_EQ(std::vector<OpcPropertyData>(device.begin(), device.begin() + 7), expected);
    // Index 10 is the fifth row of the device: six standard rows, then 5000, 5005, 5009 and 5015
    // come before it.
    EXPECT_EQ(device[10], (OpcPropertyData{5007, kOpcVtBstr, "Default Description"}));
    // A status item's value property reads in the item's own type.
    EXPECT_EQ(server.GetItemProperties("Software Version")[1], (OpcPropertyData{2, kOpcVtUI4, "Item Value"}));
}

TEST_F(ServerItemsTest, StandardPropertiesReadOverTheRequestList)
{
    const std::string dimmer = DimmerId();
    // Sets a known level, so that the value rows below can expect 25600 / 512 = 50.
    Dimmer()->SetCurrentLevel(25600);
    struct Case {
        std::string itemId;
        uint32_t propertyId;
        OpcValue value;
    };
    // Property 1 gives the type of the value as a number, 3 its quality and 5 its access rights.
    // Property 4 is missing here because its value changes with the clock; its form is checked
    // after the loop.
    const Case cases[] = {
        {"Software Version", 1, OpcValue(kOpcVtUI4)},
        {"Software Version", 2, OpcValue(uint32_t{5050702})},
        {"Software Version", 3, OpcValue(kOpcQualityGood)},
        {"Online", 2, OpcValue(uint32_t{0})},
        {"Software Version", 5, OpcValue(kOpcAccessRead)},
        {"Software Version", 6, OpcValue(uint32_t{1000})},
        {dimmer, 1, OpcValue(kOpcVtUI1)},
        {dimmer, 2, OpcValue(uint8_t{50})},
        {dimmer, 3, OpcValue(kOpcQualityGood)},
        {dimmer, 5, OpcValue(kOpcAccessReadWrite)},
        // A vendor property by its id reads as its own item does.
        {dimmer, 5000, OpcValue(uint8_t{50})},
    };
    for (const Case& c : cases) {
        const RequestOutcome read = ServeProperty(c.itemId, c.propertyId);
        ASSERT_EQ(read.queued, kOpcOk) << c.itemId << " " << c.propertyId;
        ASSERT_TRUE(read.completed) << c.itemId << " " << c.propertyId;
        EXPECT_EQ(read.value, c.value) << c.itemId << " " << c.propertyId;
        // This is the quality of the property read itself; the item's quality is the value of
        // property 3.
        EXPECT_EQ(read.quality, kOpcQualityGood) << c.itemId << " " << c.propertyId;
    }
    // The time of the value, as UTC text.
    const RequestOutcome time = ServeProperty(dimmer, 4);
    ASSERT_TRUE(time.completed);
    // std::get throws if another type is held, so the type is checked first.
    ASSERT_TRUE(std::holds_alternative<std::string>(time.value.Get()));
    const std::string text = std::get<std::string>(time.value.Get());
    // Only the length of the literal counts, 24 characters. The ASSERT keeps the indexes below
    // within the text.
    ASSERT_EQ(text.size(), std::string("2027-01-01T10:00:00.000Z").size()) << text;
    EXPECT_EQ(text[4], '-') << text;
    EXPECT_EQ(text[10], 'T') << text;
    EXPECT_EQ(text.back(), 'Z') << text;

    struct Refused {
        std::string itemId;
        uint32_t propertyId;
        uint32_t result;
    };
    // 7 lies just past the last standard property and 0 just before the first. For an unknown path
    // the item decides: even 5007, which every node has, answers that the item is unknown.
    const Refused refused[] = {
        {dimmer, 7, kOpcInvalidPropertyId},
        {dimmer, 0, kOpcInvalidPropertyId},
        {ItemIdOf(*Router(0)), 1, kOpcInvalidPropertyId}, // a branch has no value
        {"Sample\\Nowhere", 1, kOpcUnknownItemId},
        {"Sample\\Nowhere", 5007, kOpcUnknownItemId},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(ServeProperty(r.itemId, r.propertyId).queued, r.result) << r.itemId << " " << r.propertyId;
}

TEST_F(ServerItemsTest, ItemsOfAGoneNode)
{
    // The ID and both items are fetched while the device is still there, because they are used
    // after it is gone.
    const std::string id = DimmerId();
    std::shared_ptr<COpcItem> tag;
    std::shared_ptr<COpcItem> property;
    ASSERT_EQ(server.GetItemElement(id, tag), kOpcOk);
    ASSERT_EQ(server.GetItemElement(id + "\\<output level>", property), kOpcOk);
    {
        // The node is deleted under the global node lock, and the guard ends with the block,
        // before the items handle their requests.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        auto* line = dynamic_cast<CXParent*>(Router(0)->GetChildNode(0));
        ASSERT_TRUE(line->DeleteChildByID(DaliDevice(SF_Dimmer)->GetID(), 0));
    }
    // A level read completes empty and uncertain; a property read stays open.
    COpcRequest levelRead(COpcRequest::Operation::Read, id, tag, OpcValue(), nullptr);
    tag->HandleRequest(levelRead);
    ASSERT_TRUE(levelRead.IsCompleted());
    EXPECT_TRUE(levelRead.GetValue().IsEmpty());
    EXPECT_EQ(levelRead.GetQuality(), kOpcQualityUncertain);
    // Read and write end alike for a property: neither is completed.
    for (auto op : {COpcRequest::Operation::Read, COpcRequest::Operation::Write}) {
        COpcRequest propertyRequest(op, id + "\\<output level>", property, OpcValue(uint8_t{50}), nullptr);
        property->HandleRequest(propertyRequest);
        EXPECT_FALSE(propertyRequest.IsCompleted());
    }
    // A write to the level stays open, unlike the read of the same item above, so nobody is told
    // that a level was set.
    COpcRequest levelWrite(COpcRequest::Operation::Write, id, tag, OpcValue(uint8_t{50}), nullptr);
    tag->HandleRequest(levelWrite);
    EXPECT_FALSE(levelWrite.IsCompleted());
}

} // namespace

namespace {

TEST_F(ServerItemsTest, ItemIdsOnlyNamedLeaveNoTagsBehind)
{
    // Each names a tag ("Last Scene In Block" and more text) that no request holds.
    for (int i = 0; i < 500; ++i) {
        // Text after "Last Scene In Block" still makes a tag, and the number at the end makes each
        // of the 500 names a new one. If they were kept, the names alone would hold about half a
        // megabyte.
        const std::string itemId = "Last Scene In Block " + std::string(1000, 'x') + std::to_string(i);
        ASSERT_EQ(server.GetItemProperties(itemId).size(), 6u) << i;
        EXPECT_NE(server.CreateProperty(itemId, 5007), nullptr) << i;
        // Declared inside the loop, so the element is let go on each round. Held any longer, it
        // could keep its tag alive and spoil the count below.
        std::shared_ptr<COpcItem> element;
        EXPECT_EQ(server.GetItemElement(itemId + "\\<is missing>", element), kOpcOk) << i;
    }
    EXPECT_EQ(GetOpcServerApp().GetTagCount(), 0u);

    // A tag held is shared while held, and gone with its last holder.
    std::shared_ptr<CTag> held = GetOpcServerApp().GetOrCreateTag("Software Version");
    EXPECT_EQ(GetOpcServerApp().GetOrCreateTag("Software Version"), held);
    EXPECT_EQ(GetOpcServerApp().FindTag("Software Version"), held);
    EXPECT_EQ(GetOpcServerApp().GetTagCount(), 1u);
    // This was the last holder. That FindTag gives null afterwards shows that the application's
    // own table does not keep a tag alive.
    held.reset();
    EXPECT_EQ(GetOpcServerApp().FindTag("Software Version"), nullptr);
    EXPECT_EQ(GetOpcServerApp().GetTagCount(), 0u);

    // Served reads and property reads let their tags go.
    for (int i = 0; i < 50; ++i) {
        // The "#" and the number make 50 different tags, each used by one read and one property
        // read.
        const std::string itemId = "Last Scene In Block For Group 1 Block 1 #" + std::to_string(i);
        EXPECT_TRUE(Serve(itemId).completed) << i;
        EXPECT_TRUE(ServeProperty(itemId, 5).completed) << i;
    }
    // The count is waited for and not read at once: a completed request may still hold its tag for
    // a moment.
    EXPECT_TRUE(WaitUntil([] { return GetOpcServerApp().GetTagCount() == 0; }));
}

TEST_F(ServerItemsTest, AnItemIdLongerThanAnyPathIsUnknown)
{
    const std::string dimmer = DimmerId();
    // Three ways to be too long: a tag's prefix with more text, a property path below a real
    // device, and plain text just one byte over the limit. The first two would otherwise have a
    // known beginning.
    const std::string overlong[] = {
        "Last Scene In Block" + std::string(CServer::kMaxItemIdLength, 'x'),
        dimmer + "\\" + std::string(CServer::kMaxItemIdLength, 'x'),
        std::string(CServer::kMaxItemIdLength + 1, 'x'),
    };
    // Each way in has to refuse the ID, and with the same code where it returns one. A lookup
    // without the limit would give itself away here.
    for (const std::string& itemId : overlong) {
        EXPECT_FALSE(server.IsTagName(itemId));
        EXPECT_FALSE(server.IsNodeName(itemId));
        EXPECT_TRUE(server.GetItemProperties(itemId).empty());
        std::shared_ptr<COpcItem> element;
        EXPECT_EQ(server.GetItemElement(itemId, element), kOpcUnknownItemId);
        EXPECT_EQ(server.GetItemElement(itemId + "<is missing>", element), kOpcUnknownItemId);
        std::string propertyItemId;
        EXPECT_EQ(CServer::GetPropertyItemId(itemId, 5007, propertyItemId), kOpcUnknownItemId);
        EXPECT_EQ(Serve(itemId).queued, kOpcUnknownItemId);
        EXPECT_EQ(Serve(itemId, OpcValue(uint8_t{50})).queued, kOpcUnknownItemId);
        EXPECT_EQ(ServeProperty(itemId, 2).queued, kOpcUnknownItemId);
        EXPECT_EQ(ServeProperty(itemId, 5007).queued, kOpcUnknownItemId);
        EXPECT_TRUE(server.GetChildNamesOfNode(itemId, kOpcBrowseLeaves, "").empty());
    }
    // A refused ID must not have left a tag behind either.
    EXPECT_EQ(GetOpcServerApp().GetTagCount(), 0u);

    // The longest item ID allowed still resolves as before, and ordinary ones
    // read and write.
    const std::string longest = "Last Scene In Block" + std::string(CServer::kMaxItemIdLength - 19, 'x');
    EXPECT_TRUE(server.IsTagName(longest));
    EXPECT_TRUE(Serve(longest).completed);
    const RequestOutcome written = Serve(dimmer, OpcValue(uint8_t{50}));
    ASSERT_TRUE(written.completed);
    EXPECT_EQ(written.quality, kOpcQualityGood);
    const RequestOutcome read = Serve(dimmer);
    ASSERT_TRUE(read.completed);
    EXPECT_EQ(read.quality, kOpcQualityGood);
    EXPECT_TRUE(Serve("Software Version").completed);
}

} // namespace
