/*
 * Exercises CXGroup against a small node tree built afresh for each test: a local domain whose
 * groups are workgroup-wide, and three routers in two clusters whose groups belong to one router.
 * Tests call a group directly or hand it a message, then look at its fields and member lists, at
 * the local domain's group of the same number, at the messages the tree captured and at the
 * assertion lines in the log. Everything runs on the test's thread, so results can be read
 * straight after a call. The user mode and the cluster masters are global state, which the fixture
 * resets around each test. Member values are kept in network order and turned to host order for
 * comparison.
 */
#include "logic/XGroup.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "logic/GroupMemb.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "model/RecordWriter.h"
#include "model/records/BrenikNetMsg.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kMask24 = 0xFFFFFF00;
constexpr uint32_t kNetA = 0x0A000100;   // 10.0.1.0: routers A and B
constexpr uint32_t kNetB = 0x0A000200;   // 10.0.2.0: router D
constexpr uint32_t kLocalAddress = 0x0A000150;
// Property edits are refused at kLowLevel and accepted at kEditLevel, so a test that edits has to
// raise the mode itself.
constexpr uint32_t kEditLevel = 0x4000000;
constexpr uint32_t kLowLevel = 0x1000000;

// Member lists hold network order, so a test writes 0x111 in plain form and converts it on the way
// in.
uint32_t Net(uint32_t host)
{
    return htonl(host);
}

// The list's own order is kept, so comparisons also check sorting. A null list gives an empty
// vector, and tests that care about the difference check the pointer first.
std::vector<uint32_t> HostValues(const Cu32xMemb* list)
{
    std::vector<uint32_t> values;
    if (list != nullptr)
        for (uint32_t v : list->GetValues())
            values.push_back(ntohl(v));
    return values;
}

// A design-file writer that keeps the records' headers.
class CountingWriter final : public IRecordWriter {
public:
    ~CountingWriter() = default;
    bool WriteRecord(const SysXMsg* record) override
    {
        // The first word of a record is enough here, since the tests count records and do not read
        // their bodies.
        headers.push_back(record[0]);
        return true;
    }
    std::vector<SysXMsg> headers;
};

// root -> the local domain (Design flag) -> its groups container, and routers
// A and B of cluster 10.0.1.0/24 and D of 10.0.2.0/24, each with a groups
// container. No thread runs: every message is handled on the test's thread.
class XGroupTest : public ::testing::Test {
protected:
    // The tree is wired from the top down: the local domain is given its flag and address before
    // the root takes it, and the routers need the root before they can be added.
    void SetUp() override
    {
        GetApplicationState().SetUserMode(kLowLevel);
        GetDisco().SetLocalClusterMask(IPv4(kMask24));
        local = new CXDomain(CProductId(standin::kRouterKind), kLocalAddress & CXDomain::kRouterIdMask, nullptr);
        // AddGroup sets no Design flag itself, yet local groups are expected to carry it, so it
        // has to come from the nodes above them.
        local->SetFlag(CXNode::Design, true);
        local->SetIPv4(IPv4(kLocalAddress));
        tree.root->SetLocalDomain(local, true);
        local->SetParent(tree.root);
        localGroups = tree.Add(local, std::make_unique<CXGroups>(CProductId(CXGroups::kKind), CXGroups::kAddress, nullptr));
        localGroups->SetFlag(CXNode::Design, true);
        routerA = AddRouter(kNetA | 1, 0x111);
        routerB = AddRouter(kNetA | 2, 0x222);
        routerD = AddRouter(kNetB | 1, 0x333);
        SetMasters(IPv4(kNetA), IPv4(kNetA | 1), IPv4(kNetA | 2));
        SetMasters(IPv4(kNetB), IPv4(kNetB | 1), IPv4(kNetB | 1));
        // Messages sent while the tree was put together are dropped, so that a test counts what it
        // caused itself.
        tree.Sent().clear();
    }
    // The application state and the disco object outlive the test, so a raised user mode or
    // leftover masters would reach the next one. The maps are cleared under the same lock that
    // SetMasters takes.
    void TearDown() override
    {
        GetApplicationState().SetUserMode(kLowLevel);
        CDisco& disco = GetDisco();
        CCSLockGuard guard(disco.GetLock(), "XGroupTest");
        disco.GetPrimaryMasters().clear();
        disco.GetSecondaryMasters().clear();
    }

    CXDomain* AddRouter(uint32_t address, uint32_t member)
    {
        auto* router = new CXDomain(CProductId(standin::kRouterKind), address & CXDomain::kRouterIdMask, nullptr);
        router->SetIPv4(IPv4(address));
        router->SetClusterMask(IPv4(kMask24));
        router->SetRouterMemberId(member);
        EXPECT_TRUE(tree.root->AddRouter(router));
        tree.Add(router, std::make_unique<CXGroups>(CProductId(CXGroups::kKind), CXGroups::kAddress, nullptr));
        return router;
    }
    static void SetMasters(IPv4 key, IPv4 primary, IPv4 secondary)
    {
        CDisco& disco = GetDisco();
        CCSLockGuard guard(disco.GetLock(), "XGroupTest");
        disco.GetPrimaryMasters()[key] = primary;
        disco.GetSecondaryMasters()[key] = secondary;
    }

    CXGroup* AddGroup(CXParent* groups, uint32_t number, uint32_t kind = CXGroup::kGroupKind)
    {
        auto* group = tree.Add(groups, std::make_unique<CXGroup>(kind, number));
        // All groups share one lock for their observers. It is set before the group is handed out,
        // so a test can attach an observer at once.
        group->GetSubject()->SetLock(&subjectLock);
        return group;
    }
    // Null means that the local domain has no group with this number, which is how tests see
    // whether a mirror step has made one.
    CXGroup* LocalGroup(uint32_t number) { return dynamic_cast<CXGroup*>(localGroups->GetChild(number)); }
    CXGroup* RouterGroup(CXDomain* router, uint32_t number)
    {
        return dynamic_cast<CXGroup*>(router->GetGroupsContainer()->GetChild(number));
    }

    // A message addressed to the group with the operation and payload, handed to its MessageIn.
    static void Deliver(CXGroup* group, uint16_t command, uint16_t parameter, const void* payload = nullptr,
                        uint16_t size = 0)
    {
        SysXMsgBuffer buffer{};
        // The header and address come from the group itself, so the same helper serves local
        // groups and routers' groups.
        group->BuildAddress(buffer.data(), false);
        CXMsg msg;
        // A failed ASSERT leaves this helper and not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        // The operation word carries the command in its upper 16 bits and the parameter in its
        // lower 16. For member lists the parameter names the list, for field writes it is a mask
        // of fields.
        msg.AddOperation(SysXMakeOperation(command, parameter));
        if (size > 0)
            msg.SetPayload(payload, size);
        group->MessageIn(msg, nullptr);
    }
    // A level or scene message as the root logs it to a group.
    static bool Log(CXGroup* group, uint16_t command, uint16_t parameter, const std::vector<uint8_t>& payload = {})
    {
        SysXMsgBuffer buffer{};
        // Unlike Deliver, this writes the header by hand and names the group by number in the
        // second word, without a router or domain.
        buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
        buffer[1] = group->GetID();
        CXMsg msg;
        EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, parameter));
        // Leaving the payload out, rather than setting an empty one, gives a level message without
        // a colour.
        if (!payload.empty())
            msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
        // The answer tells whether the group's record changed, not whether the message was
        // understood.
        return group->LogLastOperation(msg);
    }
    // Gives nine values: words 0 to 7 for the blocks and word kGroupWord for the group as a whole.
    // The record is a copy, so later changes to the group do not alter the result.
    static std::vector<uint16_t> Words(const CXGroup* group)
    {
        std::vector<uint16_t> words;
        const LastScenesRecord record = group->GetLastScenes();
        for (unsigned w = 0; w <= LastScenesRecord::kGroupWord; ++w)
            words.push_back(record.GetWord(w));
        return words;
    }
    static std::string Lang(uint32_t id) { return GetLang().GetTextA(id); }

    // The log is captured, and the stand-in products are there, before the tree is built.
    bool registered = [] {
        // Members are initialised in the order they are declared, so this runs before the tree
        // below is constructed. Moving it after the tree would build nodes without the registered
        // kinds.
        CaptureLog();
        groupstest::RegisterGroupKinds();
        return true;
    }();
    // Outlives the tree: the groups still notify as they go.
    CExLock subjectLock{"XGroupTest subject"};
    // Members are destroyed in reverse order, so the tree has to stay declared after the lock.
    standin::StandInTree tree;
    // Plain pointers to nodes of the tree, set in SetUp. A test that deletes a node must also
    // clear its pointer.
    CXDomain* local = nullptr;
    CXGroups* localGroups = nullptr;
    CXDomain* routerA = nullptr;
    CXDomain* routerB = nullptr;
    CXDomain* routerD = nullptr;
};

// The code for a word in which no scene is recorded; the short name keeps the expected nine-word
// rows readable.
constexpr uint16_t N = LastScenesRecord::kNone;

// ---- A new group ----------------------------------------------------------------------------------

TEST_F(XGroupTest, ANewGroupHasItsKindNameEmptyListsAndNoSceneRecorded)
{
    CXGroup* group = AddGroup(localGroups, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(group->GetNodeData()->GetFieldData(0))), "Group");
    // The mask has bits 0, 5, 8 to 11, 13 and 14 set. Bit 11 stands for the scene record and bit
    // 13 for the field with the reference number; bit 12 is clear, which matters to the test that
    // sends 11 and 13 as one range.
    EXPECT_EQ(group->GetNodeData()->GetPresentMask(), 0x6F21);
    ASSERT_NE(group->GetClusterMembers(), nullptr);
    ASSERT_NE(group->GetRouterMembers(), nullptr);
    EXPECT_EQ(group->GetClusterMembers()->GetGroupNumber(), 5u);
    EXPECT_EQ(group->GetRouterMembers()->GetGroupNumber(), 5u);
    EXPECT_EQ(group->GetMemberCount(), 0u);
    EXPECT_EQ(Words(group), std::vector<uint16_t>(9, N));
    const LastScenesRecord record = group->GetLastScenes();
    // The record is 24 bytes, twelve 16-bit words. The last three are no scene words, so they
    // start at zero and not at the code for none.
    for (unsigned w = 9; w < 12; ++w)
        EXPECT_EQ(record.GetWord(w), 0u);
    EXPECT_EQ(CXGroup::GetLastScenesText(record), "NSR:NSR:NSR:NSR:NSR:NSR:NSR:NSR");
    EXPECT_EQ(CXGroup::GetLastSceneText(record), Lang(892));
    EXPECT_EQ(Lang(892), "No scene recalled");
    EXPECT_FALSE(group->IsModified()) << "a new group has nothing to send";
    EXPECT_TRUE(group->IsEmpty());
    // The group still has no members here, so a name alone is enough to make it count as not
    // empty.
    group->SetName("Hall", true);
    EXPECT_FALSE(group->IsEmpty());
}

TEST_F(XGroupTest, KindsDecideSelectionEditingAndTheTypeName)
{
    // The two special kinds have fixed numbers, 0 for the ungrouped and 0xFFFF for the broadcast
    // group; ordinary groups lie between them.
    CXGroup* ungrouped = AddGroup(localGroups, 0, CXGroup::kUngroupedKind);
    CXGroup* broadcast = AddGroup(localGroups, 0xFFFF, CXGroup::kBroadcastKind);
    CXGroup* group = AddGroup(localGroups, 7);
    EXPECT_TRUE(group->IsSelectable());
    EXPECT_FALSE(ungrouped->IsSelectable());
    EXPECT_FALSE(broadcast->IsSelectable());
    EXPECT_TRUE(group->IsEditable());
    EXPECT_FALSE(ungrouped->IsEditable());
    EXPECT_FALSE(broadcast->IsEditable());
    EXPECT_EQ(group->GetTypeName(), Lang(941) + " 7");
    EXPECT_EQ(ungrouped->GetTypeName(), Lang(912));
    EXPECT_EQ(broadcast->GetTypeName(), Lang(63));
    const std::string path = localGroups->GetAddressPath(true, 0, 0);
    // The special kinds show their fixed type name after the container's path, while an ordinary
    // group shows its own address path.
    EXPECT_EQ(ungrouped->GetGroupText(true, 0), path + "." + Lang(912));
    EXPECT_EQ(broadcast->GetGroupText(true, 0), path + "." + Lang(63));
    EXPECT_EQ(group->GetGroupText(true, 0), group->GetAddressPath(true, 0, 0));

    // GetGroups adds to a list that may already hold entries. Starting from 3, group 7 is added
    // once although it is asked twice, and the ungrouped group adds nothing.
    std::vector<uint32_t> list{3};
    group->GetGroups(list);
    group->GetGroups(list);
    ungrouped->GetGroups(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{3, 7}));
}

// ---- The scene record ----------------------------------------------------------------------------

struct OperationCase {
    const char* what;
    uint16_t command;
    uint16_t parameter;
    // What LogLastOperation should answer; an ignored operation answers false and leaves the nine
    // words at none.
    bool changed;
    std::vector<uint16_t> words; // blocks 0-7, then the group word
};

// A level between Minimum and Maximum becomes 137 plus its whole percentage of 51200: 25600 gives
// 137 + 50 = 187, and 51199 is cut down to 99 percent and gives 236. A scene code below 128 holds
// the block in its upper four bits and the scene in the lower four, so 0x23 puts 3 into block 2
// and 0x23 into the group word. The case names count blocks and scenes from 1.
TEST_F(XGroupTest, LogLastOperationRecordsLevelsAndScenesAsSceneCodes)
{
    // Levels and special scenes apply to the whole group, so they fill all nine words with one
    // code; an ordinary scene touches its block's word and the group word.
    const auto all = [](uint16_t v) { return std::vector<uint16_t>(9, v); };
    const std::vector<OperationCase> cases = {
        {"level 0 is Off", SysXDirectLevelLastTP, 0, true, all(128)},
        {"level 1 is Minimum", SysXDirectLevelLastTP, 1, true, all(129)},
        {"level 25600 is 50%", SysXDirectLevelLastTP, 25600, true, all(187)},
        {"level 51199 is the last percent code", SysXDirectLevelLastTP, 51199, true, all(236)},
        {"level 51200 is Maximum", SysXDirectLevelLastTP, 51200, true, all(130)},
        {"level 51201 is no scene", SysXDirectLevelLastTP, 51201, false, all(N)},
        {"a special scene of the group", SysXCallSceneLastTP, 130, true, all(130)},
        {"scene 4 of block 3", SysXCallSceneLastTP, 0x23, true, {N, N, 3, N, N, N, N, N, 0x23}},
        {"a stored scene of block 0", SysXStoreSceneCurrentLevel, 5, true, {5, N, N, N, N, N, N, N, 5}},
        {"a scene for the LEDs only", SysXCallSceneLEDOnly, 0x7F, true, {N, N, N, N, N, N, N, 15, 0x7F}},
        {"a command past 56", 57, 5, false, all(N)},
        {"another command", SysXEnable, 1, false, all(N)},
    };
    uint32_t number = 10;
    for (const OperationCase& c : cases) {
        // Each case needs a fresh group, because the answer depends on what was recorded before.
        CXGroup* group = AddGroup(localGroups, number++);
        EXPECT_EQ(Log(group, c.command, c.parameter), c.changed) << c.what;
        EXPECT_EQ(Words(group), c.words) << c.what;
    }
}

TEST_F(XGroupTest, ALevelWithAColourPayloadKeepsTheColour)
{
    CXGroup* group = AddGroup(localGroups, 5);
    const std::vector<uint8_t> colour = {0x20, 0, 0x01, 0x72, 0, 0, 0, 0};
    // Level 51201 is above the maximum and yields no scene code, so the true answer can come from
    // the colour alone.
    EXPECT_TRUE(Log(group, SysXDirectLevelLastTP, 51201, colour)) << "no scene, but a colour";
    EXPECT_EQ(Words(group), std::vector<uint16_t>(9, N));
    EXPECT_EQ(std::memcmp(group->GetNodeData()->GetFieldData(CXGroup::kColourField), colour.data(), 8), 0);
    EXPECT_FALSE(Log(group, SysXDirectLevelLastTP, 51201, colour)) << "the same colour changes nothing";
    // A colour takes eight bytes. With four, and a level out of range, there is nothing to record.
    EXPECT_FALSE(Log(group, SysXDirectLevelLastTP, 51201, {1, 2, 3, 4})) << "a short payload is no colour";
    // The stored bytes are read with the lowest byte first: 20 00 01 72 gives 0x72010020.
    EXPECT_EQ(group->GetLastColour().GetWord(), 0x72010020ull);
}

TEST_F(XGroupTest, ASceneRecallIsRecordedInItsBlockAndTextsShowIt)
{
    CXGroup* group = AddGroup(localGroups, 5);
    // 0x23 splits into block 2 and scene 3. The block word keeps the 3, the group word the full
    // code.
    EXPECT_TRUE(group->LogSceneRecall(0x23));
    EXPECT_EQ(group->GetLastSceneInBlock(2), 3u);
    EXPECT_EQ(group->GetLastSceneInGroup(), 0x23u);
    const LastScenesRecord record = group->GetLastScenes();
    // Texts count from 1 while the record counts from 0, so scene 3 of block 2 shows as 4 in the
    // third place, and as scene 4 of block 3 in the text for the last scene.
    EXPECT_EQ(CXGroup::GetLastScenesText(record), "NSR:NSR:4:NSR:NSR:NSR:NSR:NSR");
    EXPECT_EQ(CXGroup::GetLastSceneText(record), "4 (" + Lang(2948) + " 3)");
    EXPECT_EQ(Lang(2948), "Block");
    EXPECT_FALSE(group->LogSceneRecall(0x23)) << "the same scene again changes nothing";

    EXPECT_TRUE(group->LogSceneRecall(131));
    EXPECT_EQ(Words(group), std::vector<uint16_t>(9, 131)) << "a special scene is every block's";
    EXPECT_EQ(CXGroup::GetLastSceneText(group->GetLastScenes()), "PO");
    // Scene 9 lies in block 0, and the text follows the group word, so the codes 131 still held by
    // the other blocks do not show.
    EXPECT_TRUE(group->LogSceneRecall(9));
    EXPECT_EQ(CXGroup::GetLastSceneText(group->GetLastScenes()), "10") << "a scene of block 0 shows no block";

    // Reading past the eight blocks gives the code for none and writing is refused. Both calls
    // leave an assertion line in the log, hence at least two below.
    EXPECT_EQ(group->GetLastSceneInBlock(8), N) << "no block 8";
    EXPECT_FALSE(group->SetLastSceneInBlock(8, 3));
    EXPECT_GE(standin::AssertsIn("XGroup"), 2u);
}

TEST_F(XGroupTest, SceneCodesHaveShortTexts)
{
    // Codes 0 to 127 show as a number one higher, and 137 to 237, the 101 percentage codes, all as
    // P. Codes without a text give an empty string. The lower byte alone counts: 0x105 is read as
    // 5 and shows as 6.
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {0, "1"},     {127, "128"}, {128, Lang(1102)}, {129, Lang(972)}, {130, Lang(971)}, {131, "PO"},
        {132, "SF"},  {133, "PF"},  {134, "LL"},       {135, ""},        {136, ""},        {137, "P"},
        {237, "P"},   {238, ""},    {255, ""},         {0x105, "6"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetSceneCodeShortText(code), text) << code;
}

// A merge takes the words that hold a scene and leaves the others as they were, so records from
// several sources can be combined in one group.
TEST_F(XGroupTest, MergingARecordTakesTheNamedWordsAndFlagsADisagreement)
{
    CXGroup* group = AddGroup(localGroups, 5);
    LastScenesRecord none = LastScenesRecord::Initial();
    SetFieldResult result = group->MergeLastScenes(&none);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.size, 0u);
    EXPECT_EQ(group->GetNodeStatus() & CXGroup::kStatusConflict, 0u) << "an all-none record sets no status";
    EXPECT_EQ(Words(group), std::vector<uint16_t>(9, N));

    LastScenesRecord received = LastScenesRecord::Initial();
    // A received block word may carry the full scene code. 0x13 is stored as 3 in block 1, while
    // the group word keeps 0x13.
    received.SetWord(1, 0x13);
    received.SetWord(LastScenesRecord::kGroupWord, 0x13);
    result = group->MergeLastScenes(&received);
    EXPECT_TRUE(result.changed);
    // Two words were taken, block 1's and the group's; the all-none record above took none and
    // gave 0.
    EXPECT_EQ(result.size, 2u);
    EXPECT_EQ(Words(group), (std::vector<uint16_t>{N, 3, N, N, N, N, N, N, 0x13}));
    EXPECT_EQ(group->GetNodeStatus() & CXGroup::kStatusConflict, 0u) << "nothing was recorded to disagree with";

    received = LastScenesRecord::Initial();
    // Block 4 held nothing before, so the disagreement lies in the group word: 0x13 is recorded
    // and 0x41 arrives. The new code still wins.
    received.SetWord(4, 0x41);
    received.SetWord(LastScenesRecord::kGroupWord, 0x41);
    group->MergeLastScenes(&received);
    EXPECT_EQ(Words(group), (std::vector<uint16_t>{N, 3, N, N, 1, N, N, N, 0x41})) << "words of none keep theirs";
    EXPECT_NE(group->GetNodeStatus() & CXGroup::kStatusConflict, 0u);

    // A record as a group keeps it (a saved design): scenes within their
    // blocks, which come back as they were.
    CXGroup* saved = AddGroup(localGroups, 9);
    // Two recalls in different blocks leave 3 and 7 in the block words and the later code, 0x47,
    // in the group word.
    saved->LogSceneRecall(0x13);
    saved->LogSceneRecall(0x47);
    CXGroup* loaded = AddGroup(localGroups, 10);
    const LastScenesRecord kept = saved->GetLastScenes();
    // The merge has to accept both forms of a block word: 0x13 becomes 3, as above, and a 3 that
    // is already within its block stays 3.
    loaded->MergeLastScenes(&kept);
    EXPECT_EQ(Words(loaded), Words(saved));
    EXPECT_EQ(Words(loaded), (std::vector<uint16_t>{N, 3, N, N, 7, N, N, N, 0x47}));

    // A null record is allowed and changes nothing.
    result = group->MergeLastScenes(nullptr);
    EXPECT_FALSE(result.changed);
}

// A field-11 write that a received message makes on a workgroup-wide group is
// a merge; the fields after it in the same message still land where they belong.
TEST_F(XGroupTest, AReceivedSceneRecordIsMergedAndTheFieldsAfterItStayIntact)
{
    CXGroup* target = AddGroup(localGroups, 5);
    // Gives the group a scene in block 0 that the received record does not name. It has to
    // survive, which tells a merge from an overwrite.
    target->LogSceneRecall(0x02);
    LastScenesRecord record = LastScenesRecord::Initial();
    record.SetWord(3, 0x35);
    record.SetWord(LastScenesRecord::kGroupWord, 0x35);
    // Fields 11 and 13 as a router sends them: one byte range, the bytes in field order.
    NodeData* data = target->GetNodeData();
    const uint16_t first = data->GetFieldOffset(CXGroup::kLastScenesField, 0);
    // The end of the range is inclusive, hence the minus one. Field 12 is not present in a group,
    // so field 13 follows field 11 directly and 24 + 80 bytes cover both.
    const uint16_t last = static_cast<uint16_t>(data->GetFieldOffset(13, 0) + data->GetFieldLength(13) - 1);
    std::vector<uint8_t> payload(record.bytes, record.bytes + 24);
    std::vector<uint8_t> common(80, 0);
    // The word at index 2 takes bytes 8 to 11, and in network order byte 11 is its lowest, so the
    // reference number reads 0x47.
    common[11] = 0x47; // word 2, network order
    payload.insert(payload.end(), common.begin(), common.end());

    SysXMsgBuffer buffer{};
    target->BuildAddress(buffer.data(), false);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, (1u << 11) | (1u << 13)));
    // The operation data packs the byte range into one word, the first offset in the lower 16 bits
    // and the last in the upper 16.
    msg.AddOperationData(first | (static_cast<uint32_t>(last) << 16));
    msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    target->MessageIn(msg, nullptr);

    // Code 0x35 adds 5 in block 3 beside the kept 2 in block 0.
    EXPECT_EQ(Words(target), (std::vector<uint16_t>{2, N, N, 5, N, N, N, N, 0x35})) << "merged, not overwritten";
    // The merge uses few of the record's words, but all 24 bytes must be stepped over. Advancing
    // by less would read field 13 from inside field 11.
    EXPECT_EQ(target->GetRefNumber(), 0x47u) << "field 13 read from its own bytes of the payload";

    // A tracked write (a local edit) is a plain write.
    LastScenesRecord none = LastScenesRecord::Initial();
    SetFieldResult result;
    // The fourth argument marks the write as tracked. An all-none record would change nothing in a
    // merge; here it clears all nine words.
    target->SetField(result, CXGroup::kLastScenesField, none.bytes, true, 0, 0xFFFF);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(Words(target), std::vector<uint16_t>(9, N));
}

// ---- Name protection -------------------------------------------------------------------------------

struct NameCase {
    const char* what;
    // Picks the container the group is put in: the local domain's or router A's.
    bool workgroupWide;
    const char* before;
    // A tracked write stands for a local edit, an untracked one for data that came from elsewhere.
    bool tracked;
    const char* written;
    const char* after;
};

TEST_F(XGroupTest, AWorkgroupWideNameIsNeverOverwrittenByAnUntrackedWrite)
{
    // The old name stays under three conditions together: the group is workgroup-wide, it already
    // has a name, and the write is untracked. The second, third and last case each lift one of
    // them.
    const std::vector<NameCase> cases = {
        {"named, untracked", true, "Hall", false, "Kitchen", "Hall"},
        {"unnamed, untracked", true, "", false, "Kitchen", "Kitchen"},
        {"named, tracked", true, "Hall", true, "Kitchen", "Kitchen"},
        {"the same name", true, "Hall", false, "Hall", "Hall"},
        {"a router's group", false, "Hall", false, "Kitchen", "Kitchen"},
    };
    uint32_t number = 20;
    for (const NameCase& c : cases) {
        CXParent* groups = c.workgroupWide ? localGroups : routerA->GetGroupsContainer();
        CXGroup* group = AddGroup(groups, number++);
        // The case relies on the Design flag reaching the group through its container, so this is
        // checked before the name is.
        ASSERT_EQ(group->HasFlag(CXNode::Design), c.workgroupWide) << c.what;
        group->SetName(c.before, false);
        // The name field is 64 bytes. The buffer starts zeroed and at most 63 bytes are copied, so
        // the text ends in a zero.
        char bytes[64] = {};
        std::strncpy(bytes, c.written, sizeof bytes - 1);
        SetFieldResult result;
        const uint16_t first = group->GetNodeData()->GetFieldOffset(CXGroup::kNameField, 0);
        group->SetField(result, CXGroup::kNameField, bytes, c.tracked, first, 0xFFFF);
        EXPECT_EQ(group->GetName(), c.after) << c.what;
        // A refused write still answers the full width of the field, so whoever reads several
        // fields from one payload stays in step.
        EXPECT_EQ(result.size, 64u) << c.what;
    }
}

// ---- Member lists ------------------------------------------------------------------------------------

TEST_F(XGroupTest, MemberListsAnswerWhetherTheyChangedAndTellTheObservers)
{
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    standin::NodeEventRecorder recorder;
    group->AttachObserver(&recorder);
    // Marks the group as unused first, so that the check after the first member shows the mark
    // being taken away.
    group->SetUnused(2);

    EXPECT_TRUE(group->AddRouterMember(Net(0x111), true));
    EXPECT_FALSE(group->HasFlag(CXNode::MarkedUnused)) << "a member puts the group in use";
    // The count is kept because the next call adds the same member again and must not raise it.
    const size_t told = recorder.Count(ONT_UpdateNode);
    EXPECT_GT(told, 0u);
    EXPECT_FALSE(group->AddRouterMember(Net(0x111), true));
    EXPECT_EQ(recorder.Count(ONT_UpdateNode), told) << "nothing changed, nobody told";
    EXPECT_TRUE(group->IsRouterMember(Net(0x111)));

    EXPECT_FALSE(group->RetireClusterMember(Net(kNetB), true)) << "not a member";
    EXPECT_TRUE(group->AddClusterMember(Net(kNetA), true));
    EXPECT_TRUE(group->AddClusterMember(Net(kNetB), false));
    EXPECT_EQ(HostValues(group->GetClusterMembers()), (std::vector<uint32_t>{kNetA, kNetB}));
    // The member count covers both lists: two clusters and one router.
    EXPECT_EQ(group->GetMemberCount(), 3u);
    EXPECT_FALSE(group->GetClusterMembers()->GetRemovalFlag());
    EXPECT_TRUE(group->RetireClusterMember(Net(kNetB), true));
    // Adding members leaves this flag clear; retiring one sets it, so that it can go along with
    // the list when the clusters are next sent.
    EXPECT_TRUE(group->GetClusterMembers()->GetRemovalFlag());
    EXPECT_TRUE(group->RetireRouterMember(Net(0x111), true));
    EXPECT_FALSE(group->RetireRouterMember(Net(0x111), true));
    EXPECT_EQ(group->GetRouterMembWordCount(), 0u);

    // The old value leaves and the new one takes its place in one call, so the list never stays
    // behind with both.
    EXPECT_TRUE(group->ReplaceClusterMember(Net(kNetA), Net(0x0A000900)));
    EXPECT_EQ(HostValues(group->GetClusterMembers()), (std::vector<uint32_t>{0x0A000900}));
    EXPECT_TRUE(group->GetClusterMembers()->IsChanged());

    const size_t asserts = standin::AssertsIn("XGroup");
    EXPECT_TRUE(group->AddRouterMember(0, false)) << "a zero member is reported and added";
    EXPECT_GT(standin::AssertsIn("XGroup"), asserts);
    group->DetachObserver(&recorder);
}

// The two lists are lent in different ways: router members replace the other group's list, cluster
// members are added to it.
TEST_F(XGroupTest, MembersAreLentToOtherGroups)
{
    CXGroup* a = AddGroup(routerA->GetGroupsContainer(), 5);
    CXGroup* b = AddGroup(routerB->GetGroupsContainer(), 5);
    CXGroup* wide = AddGroup(localGroups, 5);
    a->AddRouterMember(Net(0x111), false);
    a->AddRouterMember(Net(0x222), false);
    a->AddClusterMember(Net(kNetA), false);
    wide->AddClusterMember(Net(kNetB), false);
    // A member that group A does not have; it would still be there if the router lists were
    // merged.
    b->AddRouterMember(Net(0x999), false);

    a->SetUnused(2);
    a->ApplyRouterMembersTo(b, true);
    EXPECT_EQ(HostValues(b->GetRouterMembers()), (std::vector<uint32_t>{0x111, 0x222})) << "replaced, not merged";
    EXPECT_TRUE(b->GetRouterMembers()->IsChanged());
    // The giving group, too, counts as in use once its members are lent.
    EXPECT_FALSE(a->HasFlag(CXNode::MarkedUnused));

    a->ApplyClusterMembersTo(wide);
    EXPECT_EQ(HostValues(wide->GetClusterMembers()), (std::vector<uint32_t>{kNetA, kNetB})) << "a union";

    const size_t asserts = standin::AssertsIn("XGroup");
    // A null target is reported in the log, once for each of the two calls, and nothing is
    // applied.
    a->ApplyClusterMembersTo(nullptr);
    a->ApplyRouterMembersTo(nullptr, false);
    EXPECT_EQ(standin::AssertsIn("XGroup"), asserts + 2);
}

// ---- Properties --------------------------------------------------------------------------------------

struct PropertyCase {
    const char* what;
    uint32_t id;
    uint32_t kind;
    uint32_t size;     // the descriptor's
    uint32_t expected; // the answer
};

TEST_F(XGroupTest, PropertiesAnswerByKindAndSize)
{
    // An answer of 0 means that the property does not exist for this kind of group. A known
    // property with a descriptor of the wrong size answers kPropSizeMismatch instead, so callers
    // can tell the two apart.
    const std::vector<PropertyCase> cases = {
        {"the count of a group", 731, CXGroup::kGroupKind, 4, 0x1F001C01},
        {"the count of the broadcast group", 731, CXGroup::kBroadcastKind, 4, 0x1F001C01},
        {"no count for the ungrouped group", 731, CXGroup::kUngroupedKind, 4, 0},
        {"the clusters of a group", 732, CXGroup::kGroupKind, 1160, 0x1F000C01},
        {"no clusters for the broadcast group", 732, CXGroup::kBroadcastKind, 1160, 0},
        {"the routers of any group", 733, CXGroup::kUngroupedKind, 1160, 0x1F000C01},
        {"the scene record, read-only", 734, CXGroup::kGroupKind, 24, 0x1F000C01 | kPropReadOnly},
        {"its copy, read-only", 735, CXGroup::kBroadcastKind, 24, 0x1F000C01 | kPropReadOnly},
        {"no scene record for the ungrouped group", 734, CXGroup::kUngroupedKind, 24, 0},
        {"a descriptor of another size", 734, CXGroup::kGroupKind, 4, kPropSizeMismatch},
        {"a wrong size for the routers", 733, CXGroup::kGroupKind, 64, kPropSizeMismatch},
    };
    uint32_t number = 30;
    for (const PropertyCase& c : cases) {
        const uint32_t id = c.kind == CXGroup::kUngroupedKind ? 0 : c.kind == CXGroup::kBroadcastKind ? 0xFFFF : number++;
        // Numbers 0 and 0xFFFF come up in several cases, and the container already holds such a
        // group after the first, so that one is used again.
        CXGroup* group = LocalGroup(id) != nullptr ? LocalGroup(id) : AddGroup(localGroups, id, c.kind);
        // Larger than the widest property, whose size is 1160 bytes.
        std::vector<uint8_t> value(2048, 0);
        PropertyDescriptor descriptor;
        descriptor.word2 = c.size;
        EXPECT_EQ(group->GetProperty(c.id, value.data(), &descriptor, true), c.expected) << c.what;
        if (c.expected != 0) {
            // Without a buffer and descriptor the call just asks whether the property exists. No
            // size is given, so the cases with a wrong size answer kPropSupported as well.
            EXPECT_EQ(group->GetProperty(c.id, nullptr, nullptr, true), kPropSupported) << c.what;
        }
    }
}

TEST_F(XGroupTest, PropertyValuesShowTheGroupAndEditsNeedTheLevel)
{
    CXGroup* wide = AddGroup(localGroups, 5);
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    group->AddClusterMember(Net(kNetA), false);
    group->AddClusterMember(Net(kNetB), false);
    group->AddRouterMember(Net(0x111), false);
    // Lists travel as text in a fixed field of 1160 bytes, numbers as a 4-byte word. The
    // descriptor's size has to match the property.
    PropertyDescriptor text;
    text.word2 = 1160;
    PropertyDescriptor word;
    word.word2 = 4;
    char buffer[1160] = {};

    group->GetProperty(732, buffer, &text, true);
    EXPECT_STREQ(buffer, "10.0.1.0,10.0.2.0");
    group->GetProperty(733, buffer, &text, true);
    // Clusters show as dotted addresses, routers as decimal numbers: 0x111 is 273.
    EXPECT_STREQ(buffer, "273");

    uint32_t value = 0;
    EXPECT_EQ(group->GetProperty(3, &value, &word, true) & kPropReadOnly, kPropReadOnly) << "read-only below the level";
    EXPECT_EQ(value, 5u) << "without a reference number the group number";
    // Starts with a stray value on purpose. The call with true resets the count and adds one, the
    // call with false adds one more. The result is 2 although the group has three members, so
    // groups are counted here.
    uint32_t count = 77;
    group->GetProperty(731, &count, &word, true);
    group->GetProperty(731, &count, &word, false);
    EXPECT_EQ(count, 2u) << "a count over the selection, reset by the first";

    // Below the edit level nothing is written.
    std::strcpy(buffer, "1,2");
    group->SetProperty(733, buffer, &text);
    EXPECT_EQ(HostValues(group->GetRouterMembers()), (std::vector<uint32_t>{0x111}));

    GetApplicationState().SetUserMode(kEditLevel);
    EXPECT_EQ(group->GetProperty(3, &value, &word, true) & kPropReadOnly, 0u);
    // Blanks and the letter are passed over, and the list comes out sorted: 7, 3 and x12 become 3,
    // 7, 12.
    std::strcpy(buffer, "7, 3 ,x12");
    EXPECT_EQ(group->SetProperty(733, buffer, &text), kPropSupported);
    EXPECT_EQ(HostValues(group->GetRouterMembers()), (std::vector<uint32_t>{3, 7, 12}));
    std::strcpy(buffer, "10.0.3.0, 10.0.1.0");
    EXPECT_EQ(group->SetProperty(732, buffer, &text), kPropSupported);
    EXPECT_EQ(HostValues(group->GetClusterMembers()), (std::vector<uint32_t>{0x0A000100, 0x0A000300}));
    // An edited text without its zero is read no further than the value.
    std::memset(buffer, '9', sizeof buffer);
    group->SetProperty(733, buffer, &text);
    EXPECT_EQ(group->GetRouterMembWordCount(), 0u) << "a number past 32 bits is skipped";

    std::strcpy(buffer, "1,2");
    wide->SetProperty(733, buffer, &text);
    EXPECT_EQ(wide->GetRouterMembWordCount(), 0u) << "a workgroup-wide group's routers are not edited";

    // 0 stands for no reference number, and the group then shows its group number instead, as it
    // did for 5 above.
    value = 0;
    group->SetProperty(3, &value, &word);
    EXPECT_EQ(group->GetRefNumber(), 0u) << "0 is ignored";
    value = 9;
    group->SetProperty(3, &value, &word);
    EXPECT_EQ(group->GetRefNumber(), 9u);
    EXPECT_TRUE(group->IsModified()) << "tracked";
    group->GetProperty(3, &value, &word, true);
    EXPECT_EQ(value, 9u);

    LastScenesRecord record{};
    // Records a scene first, so that the comparison covers more than a record in its initial
    // state.
    group->LogSceneRecall(0x12);
    PropertyDescriptor scenes;
    scenes.word2 = 24;
    group->GetProperty(734, record.bytes, &scenes, true);
    EXPECT_EQ(std::memcmp(record.bytes, group->GetLastScenes().bytes, 24), 0);
}

// ---- Design file and upload ------------------------------------------------------------------------------

TEST_F(XGroupTest, OnlyGroupsOneToFFFEAreSaved)
{
    CountingWriter writer;
    // The lowest and the highest number are left out of a design file; 1 and 0xFFFE below are the
    // limits of what is saved, one record each.
    AddGroup(localGroups, 0, CXGroup::kUngroupedKind)->Save(&writer);
    AddGroup(localGroups, 0xFFFF, CXGroup::kBroadcastKind)->Save(&writer);
    EXPECT_TRUE(writer.headers.empty());
    AddGroup(localGroups, 1)->Save(&writer);
    AddGroup(localGroups, 0xFFFE)->Save(&writer);
    EXPECT_EQ(writer.headers.size(), 2u);
}

// The question whether an upload is needed also does the work: the first call copies the flags
// word to the matched group and answers true, the second finds both equal and answers false.
TEST_F(XGroupTest, TheFlagsWordGoesToTheMatchedGroupOnUpload)
{
    CXGroup* design = AddGroup(localGroups, 5);
    CXGroup* live = AddGroup(routerA->GetGroupsContainer(), 5);
    EXPECT_EQ(design->GetFlagsWord(), 0u);
    EXPECT_TRUE(design->SetFlagsWord(0x12345678, false));
    EXPECT_FALSE(design->SetFlagsWord(0x12345678, false));
    EXPECT_EQ(design->GetNodeData()->GetFieldData(CXGroup::kFlagsField)[0], 0x12) << "network order";
    // The design group has to know its live counterpart before it is asked, since the flags word
    // is written into that node.
    ASSERT_TRUE(design->SetMatchedNode(live));
    EXPECT_TRUE(design->IsUploadNeeded(0));
    EXPECT_EQ(live->GetFlagsWord(), 0x12345678u);
    // The copy is marked as changed, so the live group has something to send to its router.
    EXPECT_TRUE(live->IsModified()) << "tracked";
    EXPECT_FALSE(design->IsUploadNeeded(0));
    EXPECT_FALSE(design->IsUploadable());
}

// ---- The mirror step ------------------------------------------------------------------------------------

TEST_F(XGroupTest, TheLocalDomainsGroupHoldsWhatEveryRoutersGroupReports)
{
    CXGroup* a = AddGroup(routerA->GetGroupsContainer(), 5);
    CXGroup* b = AddGroup(routerB->GetGroupsContainer(), 5);
    // The routers' own lists are filled beforehand and untracked, so that what the local domain
    // holds afterwards can come from the delivered messages alone.
    a->AddClusterMember(Net(kNetA), false);
    a->AddRouterMember(Net(0x111), false);
    b->AddClusterMember(Net(kNetA), false);
    b->AddRouterMember(Net(0x222), false);
    ASSERT_EQ(LocalGroup(5), nullptr);

    // Each router reports its router list; the local domain's group is made on the first.
    const uint32_t listA[] = {Net(0x111)};
    Deliver(a, SysXBrowseSetVarLenField, CGroupMemb::kRouterList, listA, sizeof listA);
    const uint32_t listB[] = {Net(0x222)};
    // A different command from the one used for router A; both lead to the mirror step.
    Deliver(b, SysXBrowseFileVarLenField, CGroupMemb::kRouterList, listB, sizeof listB);
    const uint32_t clusters[] = {Net(kNetA)};
    Deliver(b, SysXBrowseSetVarLenField, CGroupMemb::kClusterList, clusters, sizeof clusters);
    Deliver(b, SysXBrowseSetVarLenField, 7, clusters, sizeof clusters); // no such list

    CXGroup* wide = LocalGroup(5);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->HasFlag(CXNode::Design));
    EXPECT_EQ(HostValues(wide->GetRouterMembers()), (std::vector<uint32_t>{0x111, 0x222}));
    EXPECT_EQ(HostValues(wide->GetClusterMembers()), (std::vector<uint32_t>{kNetA}));
    // If the merge marked the list as changed, the next update would send the routers what they
    // had just reported.
    EXPECT_FALSE(wide->GetRouterMembers()->IsChanged()) << "a merge is not sent back";
    EXPECT_EQ(HostValues(a->GetRouterMembers()), (std::vector<uint32_t>{0x111})) << "the router's own list stays";

    // Field writes are repeated there: the first name a router reports is taken, later ones are not.
    a->SetName("Hall", true);
    a->UpdateHardware(true, true); // a router's group does not send its fields
    a->SetName("Hall", false);
    b->SetName("Lobby", false);
    for (CXGroup* group : {a, b}) {
        // The name was set untracked, so the field is marked by hand to get it into the message.
        group->MarkFieldsChanged(1u << CXGroup::kNameField);
        SysXMsgBuffer buffer{};
        group->BuildAddress(buffer.data(), false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        ASSERT_TRUE(group->AddChangedFieldsToMessage(msg));
        // The marks served to build the message. They are taken off so that it arrives as a report
        // from the router and not on top of a pending edit.
        group->ClearModified();
        group->MessageIn(msg, nullptr);
    }
    // Router A's message comes first and names the still unnamed group. Lobby then arrives as an
    // untracked write on a named workgroup-wide group and is refused.
    EXPECT_EQ(wide->GetName(), "Hall");
    EXPECT_EQ(b->GetName(), "Lobby") << "the router's group takes its own message";
}

TEST_F(XGroupTest, WithoutALocalDomainContainerNothingIsMirrored)
{
    CXGroup* a = AddGroup(routerA->GetGroupsContainer(), 5);
    ASSERT_TRUE(local->DeleteChildByID(CXDomain::kGroupsId, 0));
    // The container is gone, and the fixture's pointer must not be used again.
    localGroups = nullptr;
    const size_t asserts = standin::AssertsIn("XGroup");
    const uint32_t list[] = {Net(0x111)};
    Deliver(a, SysXBrowseSetVarLenField, CGroupMemb::kRouterList, list, sizeof list);
    // The missing container is reported once, and the router's own group is still handled.
    EXPECT_EQ(standin::AssertsIn("XGroup"), asserts + 1);
    EXPECT_EQ(HostValues(a->GetRouterMembers()), (std::vector<uint32_t>{0x111})) << "the router's own list is kept";
}

TEST_F(XGroupTest, MemberListCommandsReplaceTheNamedList)
{
    CXGroup* a = AddGroup(routerA->GetGroupsContainer(), 5);
    // This member is not in the delivered list, so it has to disappear; a merge would keep it.
    a->AddRouterMember(Net(0x999), false);
    const uint32_t list[] = {Net(0x222), Net(0x111)};
    Deliver(a, SysXUIBrowseSetLocalGroupMembers, CGroupMemb::kRouterList, list, sizeof list);
    EXPECT_EQ(HostValues(a->GetRouterMembers()), (std::vector<uint32_t>{0x111, 0x222}));
    // A size of 4 hands over the first value alone, so one member is expected although the array
    // has two.
    Deliver(a, SysXUIBrowseSetGlobalGroupMembers, CGroupMemb::kClusterList, list, 4);
    EXPECT_EQ(HostValues(a->GetClusterMembers()), (std::vector<uint32_t>{0x222}));
    EXPECT_EQ(LocalGroup(5), nullptr) << "the member commands are not mirrored";
}

// A member list that changes asks the program's own router node to validate
// its groups again; a plain field write does not.
TEST_F(XGroupTest, AMemberListMessageMarksTheLocalNodeForAGroupValidation)
{
    CXGroup* a = AddGroup(routerA->GetGroupsContainer(), 5);
    const uint32_t before = GetLocalNode().GetGroupsNeedValidation();
    const char name[64] = "Hall";
    Deliver(a, SysXUIBrowseSet, 1u << 8, name, sizeof name);
    EXPECT_EQ(GetLocalNode().GetGroupsNeedValidation(), before);
    const uint32_t list[] = {Net(0x222)};
    // Router 0x222 is new to the list. The check after it expects the value 2 itself, whatever the
    // value was before.
    Deliver(a, SysXUIBrowseSetLocalGroupMembers, CGroupMemb::kRouterList, list, sizeof list);
    EXPECT_EQ(GetLocalNode().GetGroupsNeedValidation(), 2u);
}

// ---- Hardware updates ------------------------------------------------------------------------------------

TEST_F(XGroupTest, AWorkgroupWideGroupSendsItsFieldsAndClustersToEveryRouter)
{
    CXGroup* wide = AddGroup(localGroups, 5);
    // Updates go out for live groups only, so the flag is needed before UpdateHardware has any
    // effect.
    wide->SetFlag(CXNode::Live, true);
    wide->SetName("Hall", true);
    wide->AddClusterMember(Net(kNetA), true);
    wide->AddClusterMember(Net(kNetB), true);
    // Leaves cluster A in the list and sets the removal flag, whose way through the update is
    // checked further down.
    wide->RetireClusterMember(Net(kNetB), true);
    tree.Sent().clear();

    wide->UpdateHardware(true, true);
    // One message for the changed fields comes first, then one for the cluster list.
    ASSERT_EQ(tree.Sent().size(), 2u);
    const standin::CapturedMessage& fields = tree.Sent()[0];
    EXPECT_EQ(fields.Operation() >> 16, static_cast<uint32_t>(SysXUIBrowseSetGlobalGroup));
    const uint16_t mask = static_cast<uint16_t>(fields.Operation());
    EXPECT_EQ(mask & 0x2101, 0x2101) << "fields 0, 8 and 13";
    // The fields also go to the program's internal receivers, the member list just to routers and
    // clients.
    EXPECT_EQ(fields.destinations, static_cast<uint32_t>(Send_Internal | Send_Routers | Send_Clients));
    ASSERT_GE(fields.words.size(), 4u);
    EXPECT_EQ(fields.words[1] & SYSX_ADDR_ROUTER_MASK, 0xFFFFu) << "every router";
    EXPECT_EQ(fields.words[3] & SYSX_ADDR_NODE_MASK, 5u) << "the group";

    const standin::CapturedMessage& clusters = tree.Sent()[1];
    // Parameter 0 names the cluster list; the router list is sent with 1.
    EXPECT_EQ(clusters.Operation(), SysXMakeOperation(SysXUIBrowseSetGlobalGroupMembers, 0));
    EXPECT_EQ(clusters.destinations, static_cast<uint32_t>(Send_Routers | Send_Clients));
    const std::vector<uint8_t> payload = clusters.Payload();
    // One value of four bytes: the retired cluster is simply missing from the list, so receivers
    // have to replace theirs and not add to it.
    ASSERT_EQ(payload.size(), 4u);
    uint32_t cluster = 0;
    std::memcpy(&cluster, payload.data(), 4);
    EXPECT_EQ(ntohl(cluster), kNetA);
    EXPECT_EQ(clusters.words[1] & SYSX_ADDR_ROUTER_MASK, 0xFFFFu);
    SysXMsgBuffer buffer = clusters.Buffer();
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_TRUE(msg.HasTimeStamp());

    EXPECT_FALSE(wide->IsModified()) << "both sent";
    EXPECT_FALSE(wide->GetClusterMembers()->IsChanged());
    // The group remembers the flag for the list it sent, while the list's own flag is cleared for
    // the next round of changes.
    EXPECT_TRUE(wide->GetLastClusterRemovalFlag()) << "the removal went with the list";
    EXPECT_FALSE(wide->GetClusterMembers()->GetRemovalFlag());

    tree.Sent().clear();
    wide->UpdateHardware(true, true);
    EXPECT_TRUE(tree.Sent().empty()) << "nothing left to send";
}

// The counterpart of the test above: a router's group sends the list of its routers, to one router
// and not to all, and keeps its cluster list to itself.
TEST_F(XGroupTest, ARoutersGroupSendsItsRouterListToItsOwnRouter)
{
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    group->SetFlag(CXNode::Live, true);
    group->AddRouterMember(Net(0x111), true);
    group->AddRouterMember(Net(0x222), true);
    group->AddClusterMember(Net(kNetA), true);
    tree.Sent().clear();

    group->UpdateHardware(true, true);
    ASSERT_EQ(tree.Sent().size(), 1u);
    const standin::CapturedMessage& routers = tree.Sent()[0];
    EXPECT_EQ(routers.Operation(), SysXMakeOperation(SysXUIBrowseSetLocalGroupMembers, 1));
    const std::vector<uint8_t> payload = routers.Payload();
    ASSERT_EQ(payload.size(), 8u);
    uint32_t values[2] = {};
    std::memcpy(values, payload.data(), 8);
    EXPECT_EQ(ntohl(values[0]), 0x111u);
    EXPECT_EQ(ntohl(values[1]), 0x222u);
    EXPECT_EQ(routers.words[1] & SYSX_ADDR_ROUTER_MASK, routerA->GetID()) << "its own router";
    EXPECT_FALSE(group->GetRouterMembers()->IsChanged());
    EXPECT_TRUE(group->GetClusterMembers()->IsChanged()) << "a router's group does not send its clusters";

    // An emptied list goes without payload.
    group->RetireRouterMember(Net(0x111), true);
    group->RetireRouterMember(Net(0x222), true);
    tree.Sent().clear();
    // The message has to go out even though it carries no values, since that is how the router
    // learns that the last member has left.
    group->UpdateHardwareRM();
    ASSERT_EQ(tree.Sent().size(), 1u);
    EXPECT_TRUE(tree.Sent()[0].Payload().empty());
}

TEST_F(XGroupTest, NoHardwareUpdateWhenNotLiveOrWhileTheRootHoldsThem)
{
    CXGroup* wide = AddGroup(localGroups, 5);
    wide->SetName("Hall", true);
    wide->SetFlag(CXNode::Live, false);
    wide->UpdateHardware(true, true);
    EXPECT_TRUE(tree.Sent().empty());
    // The change stays marked, so it is not lost and can go out once the group is live.
    EXPECT_TRUE(wide->IsModified());

    wide->SetFlag(CXNode::Live, true);
    // The flag sits on the root and holds back updates for groups below it without touching their
    // own state.
    tree.root->SetFlag(CXGroup::kRootNoGroupUpdates, true);
    wide->UpdateHardware(true, true);
    EXPECT_TRUE(tree.Sent().empty());
    tree.root->SetFlag(CXGroup::kRootNoGroupUpdates, false);
    wide->UpdateHardware(true, true);
    // The change held back twice goes out now. It is one message, because the name changed and the
    // cluster list did not.
    EXPECT_EQ(tree.Sent().size(), 1u);
}

// Unlike a retirement, which waits for the next update, the Remove calls send the shortened list
// at once.
TEST_F(XGroupTest, RepairRemovalsSendTheList)
{
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    CXGroup* wide = AddGroup(localGroups, 5);
    for (CXGroup* g : {group, wide}) {
        g->SetFlag(CXNode::Live, true);
        // Untracked, so that nothing is pending and each message below stems from a removal.
        g->AddClusterMember(Net(kNetA), false);
        g->AddClusterMember(Net(kNetB), false);
    }
    group->AddRouterMember(Net(0x111), false);
    group->AddRouterMember(Net(0x222), false);

    group->RemoveRouterMember(Net(0x999));
    EXPECT_TRUE(tree.Sent().empty()) << "not a member: nothing happens";
    group->RemoveRouterMember(Net(0x111));
    ASSERT_EQ(tree.Sent().size(), 1u);
    EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSetLocalGroupMembers, 1));
    EXPECT_EQ(HostValues(group->GetRouterMembers()), (std::vector<uint32_t>{0x222}));

    tree.Sent().clear();
    wide->RemoveClusterMember(Net(kNetB));
    ASSERT_EQ(tree.Sent().size(), 1u);
    EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSetGlobalGroupMembers, 0));
    EXPECT_EQ(HostValues(wide->GetClusterMembers()), (std::vector<uint32_t>{kNetA}));
    EXPECT_FALSE(wide->GetLastClusterRemovalFlag()) << "a repair is no retirement";
}

// Two clean-ups that look alike but differ: routers are checked against the group's own cluster in
// the tree, clusters against a list the caller passes in.
TEST_F(XGroupTest, CleaningKeepsOnlyTheClustersSiblingsAndTheClustersThatExist)
{
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    group->SetFlag(CXNode::Live, true);
    group->AddRouterMember(Net(0x111), false);
    group->AddRouterMember(Net(0x222), false);
    group->AddRouterMember(Net(0x333), false); // router D, another cluster
    group->AddRouterMember(Net(0x444), false); // no router at all
    group->CleanUpNonSiblingMembers();
    EXPECT_EQ(HostValues(group->GetRouterMembers()), (std::vector<uint32_t>{0x111, 0x222}));
    EXPECT_TRUE(group->GetRouterMembers()->IsChanged());

    standin::NodeEventRecorder recorder;
    group->AttachObserver(&recorder);
    group->AddClusterMember(Net(kNetA), false);
    group->AddClusterMember(Net(kNetB), false);
    group->AddClusterMember(Net(0x0A000300), false);
    recorder.events.clear();
    // The existing clusters are passed in host order although the group keeps its members in
    // network order, so the comparison has to convert.
    group->CleanNonExistantClusters({kNetA, 0x0A000300});
    EXPECT_EQ(HostValues(group->GetClusterMembers()), (std::vector<uint32_t>{kNetA, 0x0A000300}));
    EXPECT_TRUE(group->GetClusterMembers()->IsChanged());
    // As with a repair, dropping clusters that no longer exist is not recorded as a retirement.
    EXPECT_FALSE(group->GetClusterMembers()->GetRemovalFlag());
    EXPECT_GT(recorder.Count(ONT_UpdateNode), 0u);
    recorder.events.clear();
    group->CleanNonExistantClusters({kNetA, 0x0A000300});
    EXPECT_EQ(recorder.Count(ONT_UpdateNode), 0u) << "nothing removed, nobody told";
    group->DetachObserver(&recorder);

    // A group that is not live keeps its router members.
    CXGroup* offline = AddGroup(routerB->GetGroupsContainer(), 5);
    // Same kind of unknown member as above, but without the Live flag the clean-up leaves the list
    // alone.
    offline->SetFlag(CXNode::Live, false);
    offline->AddRouterMember(Net(0x444), false);
    offline->CleanUpNonSiblingMembers();
    EXPECT_EQ(offline->GetRouterMembWordCount(), 1u);
}

// ---- Colour and hue -----------------------------------------------------------------------------------

TEST_F(XGroupTest, TheHueAndSaturationStayOutOfTheFieldStore)
{
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    // A copy of the whole field block. Comparing it afterwards shows that the hue and saturation
    // are kept outside the fields, and so are not sent with them.
    std::vector<uint8_t> before(group->GetNodeData()->GetBlock(),
                                group->GetNodeData()->GetBlock() + group->GetNodeData()->GetDataSize());
    EXPECT_EQ(group->GetHueSaturation().flag, 0u);
    HueSaturationRecord record;
    record.hue = 1000;
    record.saturation = 51200;
    // A value that would show up in the stored record if the reserved part were copied along.
    record.reserved = 0x5555;
    group->SetHueSaturation(record);
    const HueSaturationRecord stored = group->GetHueSaturation();
    EXPECT_EQ(stored.flag, 1u) << "a stored pair is valid";
    EXPECT_EQ(stored.hue, 1000u);
    EXPECT_EQ(stored.saturation, 51200u);
    EXPECT_EQ(stored.reserved, 0u) << "the reserved bits are not touched";
    std::vector<uint8_t> after(group->GetNodeData()->GetBlock(),
                               group->GetNodeData()->GetBlock() + group->GetNodeData()->GetDataSize());
    EXPECT_EQ(before, after);
    EXPECT_FALSE(group->IsModified()) << "nothing to send";

    ColourValue colour;
    colour.SetMirek(370);
    // Like the other setters, it answers whether something changed, so the same colour a second
    // time gives false.
    EXPECT_TRUE(group->SetLastColour(colour, false));
    EXPECT_EQ(group->GetLastColour().GetWord(), colour.GetWord());
    EXPECT_FALSE(group->SetLastColour(colour, false));
}

TEST_F(XGroupTest, AGroupIsNoMemberOfGroupsAndAnswersItsNameQuery)
{
    CXGroup* group = AddGroup(localGroups, 5);
    group->SetName("Hall", false);
    const size_t asserts = standin::AssertsIn("XGroup");
    // Asking a group whether it belongs to a group is reported as a misuse in the log and answered
    // with false.
    EXPECT_FALSE(group->IsInGroup(5, 0));
    EXPECT_EQ(standin::AssertsIn("XGroup"), asserts + 1);

    BrenikNetMsg name(105);
    uint8_t reply[3] = {};
    // Goes in as the room in the reply and comes back as the bytes written. Hall is cut to three
    // letters, and no end mark is added.
    uint32_t length = sizeof reply;
    EXPECT_TRUE(group->ServiceBrenikNetQuery(name, reply, length));
    EXPECT_EQ(length, 3u) << "cut to the reply's room";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 3), "Hal");
    // A query the group has no answer for returns false.
    BrenikNetMsg other(104);
    EXPECT_FALSE(group->ServiceBrenikNetQuery(other, reply, length));
}

} // namespace

namespace {

// An associated node counts if it has the right kind and is also a routing entry. The two nodes
// below each meet one condition: the link is an entry of another kind, the plain node has the kind
// but not the type.
TEST_F(XGroupTest, PresenceDetectionIsAnAssociatedPresenceRedirect)
{
    CXGroup* group = AddGroup(localGroups, 5);
    auto link = std::make_unique<CXEvent>(CProductId(RE_SceneLink), 1, nullptr);
    auto plain = std::make_unique<standin::StandInNode>(RE_PresenceRedirect, 2);
    group->Associate(link.get());
    group->Associate(plain.get());
    EXPECT_FALSE(group->HasPresenceDetection()) << "a link, and a node of the kind that is no routing entry";

    auto presence = std::make_unique<CXEvent>(CProductId(RE_PresenceRedirect), 3, nullptr);
    group->Associate(presence.get());
    EXPECT_TRUE(group->HasPresenceDetection());
    group->Dissociate(presence.get());
    EXPECT_FALSE(group->HasPresenceDetection());

    // An entry that has gone is skipped, never read.
    auto gone = std::make_unique<CXEvent>(CProductId(RE_PresenceRedirect), 4, nullptr);
    group->Associate(gone.get());
    // Destroys the entry while it is still associated. The group has to notice that it is gone
    // before it looks at its kind.
    gone.reset();
    EXPECT_FALSE(group->HasPresenceDetection());
    // These two are still alive and associated, so they are taken off before their owners destroy
    // them at the end of the test.
    group->Dissociate(link.get());
    group->Dissociate(plain.get());
}

} // namespace

namespace {

TEST_F(XGroupTest, GroupCommandsAreAppliedAsFieldWritesWithoutAMirror)
{
    for (const uint16_t command : {SysXUpdateGroupDescription, SysXUIBrowseSetLocalGroup, SysXUIBrowseSetGlobalGroup}) {
        // The command doubles as the group number, which gives each round its own group in the
        // same container.
        CXGroup* group = AddGroup(routerA->GetGroupsContainer(), command);
        NodeData* data = group->GetNodeData();
        const uint16_t first = data->GetFieldOffset(CXGroup::kNameField, 0);
        char name[64] = "Stairs";
        SysXMsgBuffer buffer{};
        group->BuildAddress(buffer.data(), false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, 1u << CXGroup::kNameField));
        // The range is inclusive: the name's 64 bytes run from first to first + 63.
        msg.AddOperationData(first | (static_cast<uint32_t>(first + 63) << 16));
        msg.SetPayload(name, sizeof name);
        group->MessageIn(msg, nullptr);
        EXPECT_EQ(group->GetName(), "Stairs") << command;
        // The message belongs to the caller, so it has to come out of MessageIn with the command
        // it went in with.
        EXPECT_EQ(msg.GetCommand(), command) << "the command is put back";
        EXPECT_EQ(LocalGroup(command), nullptr) << "not mirrored";
    }
}

} // namespace

namespace {

// A list longer than a message takes is kept for later rather than sent cut:
// a cut or empty list would take members away from the routers.
TEST_F(XGroupTest, AMemberListThatNoMessageHoldsIsNotSentCut)
{
    CXGroup* group = AddGroup(routerA->GetGroupsContainer(), 5);
    group->SetFlag(CXNode::Live, true);
    for (uint32_t member = 1; member <= 369; ++member)
        group->AddRouterMember(Net(member), true);
    group->UpdateHardwareRM();
    // 369 members of four bytes make a payload of 1476 bytes, and this still fits.
    ASSERT_EQ(tree.Sent().size(), 1u) << "369 values fill one message";
    EXPECT_EQ(tree.Sent()[0].Payload().size(), 369u * 4);

    // One member more passes the limit. The list is marked as changed again, because the update
    // before had cleared the mark.
    group->AddRouterMember(Net(370), true);
    tree.Sent().clear();
    group->UpdateHardwareRM();
    EXPECT_TRUE(tree.Sent().empty());
    // The mark has to stay: if it were cleared without a message, the routers would never hear of
    // the change.
    EXPECT_TRUE(group->GetRouterMembers()->IsChanged()) << "still to be sent";
    EXPECT_EQ(group->GetRouterMembWordCount(), 370u);
    EXPECT_EQ(LinesContaining("more than a message takes").size(), 1u);
}

} // namespace
