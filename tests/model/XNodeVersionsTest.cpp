// A logic node's versions (the copies other routers hold), resolving their
// conflict, sync verification against a router's reply, and the cached CRC.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SystemOptions.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/u32xMemb.h"
#include "settings/UserNotification.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

// Not 1, because an entry with id 1 is reserved and is not versioned, as the case table further
// down checks.
constexpr uint32_t kEntryId = 4;
constexpr uint64_t kGuid = 0x1122334455667788ull;
// Router addresses are written in host order here, while origins are stored in network order.
// Comparisons with a version's origins therefore go through htonl.
constexpr uint32_t kRouterA = 0x0A0001;
constexpr uint32_t kRouterB = 0x0A0002;
constexpr uint32_t kRouterC = 0x0A0003;
constexpr uint32_t kRouterD = 0x0A0004;

// Reads field 14 as it is stored, without computing anything, so a test can tell a stored CRC from
// a current one.
uint32_t StoredCRC(const CXNode& node)
{
    return node.GetNodeData()->GetFieldU32(14, 0);
}

// A routing entry with the test's GUID, its name and time stamp, and the CRC of its data.
void Prepare(CXNode& node, const std::string& name, uint32_t stamp, uint64_t guid = kGuid)
{
    node.SetField64(13, guid);
    WriteName(node, name);
    // The CRC is formed after the name is written, because it depends on the name: two copies with
    // different names must end up with different CRCs.
    node.UpdateCRC(0);
    node.UpdateTimeStamp(stamp);
    // Comes last, so that none of the preparation counts as a change to the node.
    node.ClearModified();
}

// A message from a router (level 1 of its address) carrying its copy of the entry.
struct RouterCopy {
    // The message is built on this buffer, so the two travel together. The helpers return the
    // struct in a unique_ptr, which keeps the buffer at one address, and members are destroyed in
    // reverse order, so the message goes first.
    SysXMsgBuffer buffer{};
    CXMsg msg;
};

std::unique_ptr<RouterCopy> CopyFrom(uint32_t router, const std::string& name, uint32_t stamp)
{
    // A throwaway node produces the copy, so the payload has the real record layout and a CRC that
    // fits its name.
    StandInNode copy(kRoutingEntryKind, kEntryId);
    Prepare(copy, name, stamp);
    auto out = std::make_unique<RouterCopy>();
    // The header gives the length in bytes: header, router and entry id are three words of 4,
    // hence 12.
    out->buffer = Buffer({Hdr(12, kChain), More(router), kEntryId});
    EXPECT_TRUE(out->msg.ChangeTree(out->buffer.data(), false));
    // The same mask goes into the operation and selects the fields written to the payload. If the
    // two differed, the receiver would read the bytes as the wrong fields.
    const uint16_t mask = copy.GetRecordFieldMask();
    out->msg.AddOperation(SysXMakeOperation(SysXUIBrowseFile, mask));
    out->msg.AddTimeStamp(stamp);
    std::vector<uint8_t> fields(copy.GetRecordDataSize());
    copy.GetNodeData()->GetFields(fields.data(), mask, false, fields.size());
    out->msg.SetPayload(fields.data(), static_cast<uint16_t>(fields.size()));
    return out;
}

// A router's reply to the sync request: fields 13 and 14 and a time stamp.
std::unique_ptr<RouterCopy> SyncReply(uint64_t guid, uint32_t crc, bool withStamp)
{
    auto out = std::make_unique<RouterCopy>();
    // Four words this time, so 16 bytes: the path also names the router node between the sender
    // and the entry.
    out->buffer = Buffer({Hdr(16, kChain), More(kRouterA), More(StandInTree::kRouterId), kEntryId});
    EXPECT_TRUE(out->msg.ChangeTree(out->buffer.data(), false));
    // 0x6000 is bits 13 and 14, the GUID field and the CRC field.
    out->msg.AddOperation(SysXMakeOperation(SysXBrowseSetReply, 0x6000));
    if (withStamp)
        out->msg.AddTimeStamp(500);
    // Field 13 takes the first 80 bytes, of which the GUID fills 8 and the rest stay zero; the 4
    // bytes of field 14 follow at offset 80.
    uint8_t fields[84] = {};
    // Writes the highest byte first: for kGuid, i = 0 shifts by 56 and gives 0x11, and i = 7
    // shifts by 0 and gives 0x88.
    for (int i = 0; i < 8; ++i)
        fields[i] = static_cast<uint8_t>(guid >> (56 - 8 * i));
    const uint32_t net = htonl(crc);
    std::memcpy(fields + 80, &net, 4);
    out->msg.SetPayload(fields, sizeof fields);
    return out;
}

class XNodeVersionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        // The tests look for conflict and sync lines, which these two filters have to let through.
        LetThrough(DF_NODES, DL_DETAIL);
        LetThrough(DF_SYNC, DL_DETAIL);
    }

    // A design routing entry as the application holds it.
    std::unique_ptr<StandInNode> DesignEntry(const std::string& name, uint32_t stamp)
    {
        auto entry = std::make_unique<StandInNode>(kRoutingEntryKind, kEntryId);
        // Versions are taken from messages by design nodes; a live entry would apply the copy to
        // itself.
        entry->SetFlag(CXNode::Design, true);
        Prepare(*entry, name, stamp);
        return entry;
    }

    // Gives an empty list for a missing version or entry, so a failed lookup shows up as a failed
    // comparison and not as a crash.
    static std::vector<uint32_t> Origins(const CXNode* version)
    {
        return version != nullptr && version->GetVersionEntry() != nullptr ? version->GetVersionEntry()->origins
                                                                            : std::vector<uint32_t>{};
    }

    static std::vector<UserNotification> Notifications() { return GetUserNotifications().GetNotifications(); }
};

// ---- Collecting versions -------------------------------------------------------------------

TEST_F(XNodeVersionsTest, CopiesFromSeveralRoutersCollapseIntoVersionsWithTheirOrigins)
{
    auto entry = DesignEntry("Entry", 100);
    const uint32_t crc = StoredCRC(*entry);

    // Routers A and B hold the same differing copy, router C another one,
    // router D the application's own.
    EXPECT_TRUE(entry->AddToVersionsEx(CopyFrom(kRouterA, "Other", 200)->msg));
    // Returns true although no new version arises: router B's copy matches A's, so B is added to
    // the origins of that version.
    EXPECT_TRUE(entry->AddToVersionsEx(CopyFrom(kRouterB, "Other", 200)->msg));
    EXPECT_TRUE(entry->AddToVersionsEx(CopyFrom(kRouterC, "Third", 300)->msg));
    // Returns false because the copy equals the node's own data, which is no conflict.
    EXPECT_FALSE(entry->AddToVersionsEx(CopyFrom(kRouterD, "Entry", 100)->msg));

    ASSERT_EQ(entry->GetVersionCount(), 2u);
    CXNode* first = entry->GetVersion(0);
    CXNode* second = entry->GetVersion(1);
    EXPECT_EQ(first->GetName(), "Other");
    EXPECT_EQ(first->GetTimeStamp(), 200u);
    EXPECT_EQ(Origins(first), (std::vector<uint32_t>{htonl(kRouterA), htonl(kRouterB)}));
    // Two origins but a count of 1: merging copies from messages extends the origins and leaves
    // the count alone.
    EXPECT_EQ(first->GetVersionEntry()->count, 1u);
    EXPECT_TRUE(first->HasFlag(CXNode::TemporaryNode));
    EXPECT_EQ(second->GetName(), "Third");
    EXPECT_EQ(Origins(second), (std::vector<uint32_t>{htonl(kRouterC)}));
    EXPECT_EQ(entry->FindVersionFromRouter(htonl(kRouterB)), first);
    EXPECT_EQ(entry->FindVersionFromRouter(htonl(kRouterC)), second);
    // Router D agreed with the node, so it is not listed as the origin of a version.
    EXPECT_EQ(entry->FindVersionFromRouter(htonl(kRouterD)), nullptr);
    // The line is logged per new version and not per message: four copies, two versions, two
    // lines.
    EXPECT_EQ(LinesContaining("Conflict found in Entry").size(), 2u);

    // The node itself is not touched by the copies.
    EXPECT_EQ(entry->GetName(), "Entry");
    EXPECT_EQ(entry->GetTimeStamp(), 100u);
    EXPECT_EQ(StoredCRC(*entry), crc);

    std::string origins;
    // The expected text comes from the same formatter, so the test does not depend on how the
    // addresses are written.
    IPv4ListToString({htonl(kRouterA), htonl(kRouterB)}, origins);
    entry->ReportVersions("Entry: ");
    EXPECT_EQ(LinesContaining("Entry: Other originated from " + origins).size(), 1u);

    // The list passes on with its origins to the node that replaces this one,
    // which adds itself.
    StandInNode replacement(kRoutingEntryKind, kEntryId);
    Prepare(replacement, "Entry", 100);
    // ForgetVersions hands over the list and leaves the old node without versions; SetVersions
    // takes it on. The two moved versions plus the replacement itself make three, with the new one
    // last.
    replacement.SetVersions(entry->ForgetVersions());
    EXPECT_FALSE(entry->HasVersions());
    ASSERT_EQ(replacement.GetVersionCount(), 3u);
    EXPECT_EQ(replacement.FindVersionFromRouter(htonl(kRouterA))->GetName(), "Other");
    EXPECT_EQ(replacement.GetVersion(2)->GetName(), "Entry");
}

TEST_F(XNodeVersionsTest, OnlyDesignLogicEntriesWithACRCAreVersionedFromMessages)
{
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t id;
        bool design;
        bool withCRC;
        bool versioned;
    };
    const Case cases[] = {
        {"routing entry", kRoutingEntryKind, kEntryId, true, true, true},
        {"schedule entry", kScheduleKind, kEntryId, true, true, true},
        {"condition term", kTermKind, kEntryId, true, true, false},
        {"reserved routing entry", kRoutingEntryKind, 1, true, true, false},
        {"not a logic entry", kWorkgroupKind, kEntryId, true, true, false},
        {"CRC 0", kRoutingEntryKind, kEntryId, true, false, false},
        // The message entry only asks design nodes.
        {"live entry", kRoutingEntryKind, kEntryId, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInNode node(c.kind, c.id);
        node.SetFlag(CXNode::Design, c.design);
        Prepare(node, "Entry", 100);
        // Has to follow Prepare, which stores a real CRC. The node then counts as having none, and
        // the copy is applied directly.
        if (!c.withCRC)
            node.GetNodeData()->SetFieldU32(14, 0, 0, false);
        auto copy = CopyFrom(kRouterA, "Other", 200);
        // Goes in through the general message entry and not AddToVersionsEx, since the choice
        // between versioning and applying is what the table checks.
        node.MessageIn(copy->msg, nullptr);
        EXPECT_EQ(node.GetVersionCount(), c.versioned ? 1u : 0u);
        // Taken as a version, the copy leaves the node as it was; otherwise it applies.
        EXPECT_EQ(node.GetName(), c.versioned ? "Entry" : "Other");
    }
}

TEST_F(XNodeVersionsTest, EquivalentClonesAreCountedAndReleased)
{
    auto entry = DesignEntry("Entry", 100);
    StandInNode other(kRoutingEntryKind, kEntryId);
    Prepare(other, "Other", 200);

    // The result tells whether an equal version was already there, so the first call gives false.
    // This differs from AddToVersionsEx, which returns true for a new version as well.
    EXPECT_FALSE(entry->AddToVersions(&other)); // a new entry
    EXPECT_TRUE(entry->AddToVersions(&other));  // merged into it
    ASSERT_EQ(entry->GetVersionCount(), 1u);
    CXNode* version = entry->GetVersion(0);
    // The list holds a clone, so the caller keeps its node and may change or drop it.
    EXPECT_NE(version, &other);
    EXPECT_EQ(version->GetName(), "Other");
    EXPECT_TRUE(version->HasFlag(CXNode::UnderConstruction));
    // Adding an equal node raises the count, and as many releases are needed before the version
    // goes away. Origins stay empty, because no router message was involved.
    EXPECT_EQ(version->GetVersionEntry()->count, 2u);
    EXPECT_TRUE(version->GetVersionEntry()->origins.empty());

    // The count falls from 2 to 1 and the version stays; the next release brings it to 0 and
    // removes it.
    EXPECT_TRUE(entry->ReleaseVersion(&other, true));
    EXPECT_EQ(entry->GetVersionCount(), 1u);
    EXPECT_TRUE(entry->ReleaseVersion(&other, true));
    EXPECT_FALSE(entry->HasVersions());
    const size_t before = AllAsserts();
    // Releasing once too often is tolerated: it returns false and logs no assertion, unlike adding
    // a null node below.
    EXPECT_FALSE(entry->ReleaseVersion(&other, true));
    EXPECT_EQ(AllAsserts(), before);

    EXPECT_FALSE(entry->AddToVersions(nullptr));
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

TEST_F(XNodeVersionsTest, TheEquivalentVersionIsTheStoredCopyWithTheSameCRC)
{
    auto entry = DesignEntry("Entry", 100);
    StandInNode other(kRoutingEntryKind, kEntryId);
    Prepare(other, "Other", 200);
    StandInNode third(kRoutingEntryKind, kEntryId);
    Prepare(third, "Third", 300);
    EXPECT_EQ(entry->FindEquivalentVersion(&other), nullptr) << "no versions yet";
    entry->AddToVersions(&other);
    entry->AddToVersions(&third);
    ASSERT_EQ(entry->GetVersionCount(), 2u);

    // The two are asked for in the opposite order to the adding, so returning simply the first
    // version would fail.
    EXPECT_EQ(entry->FindEquivalentVersion(&third), entry->GetVersion(1));
    EXPECT_EQ(entry->FindEquivalentVersion(&other), entry->GetVersion(0));
    StandInNode stranger(kRoutingEntryKind, kEntryId);
    Prepare(stranger, "Stranger", 400);
    EXPECT_EQ(entry->FindEquivalentVersion(&stranger), nullptr);
    const size_t before = AssertsIn("XNode_w.cpp");
    EXPECT_EQ(entry->FindEquivalentVersion(nullptr), nullptr);
    // Looking for a node without a match is a normal result, but a null node is reported with one
    // assertion.
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), before + 1);
}

TEST_F(XNodeVersionsTest, VariableLengthFieldsReachTheVersionOfTheirTimeStamp)
{
    StandInDevice device(StandInTree::kDeviceId);
    StandInDevice copy(StandInTree::kDeviceId);
    // The stamp is what links a variable-length message to a version, since such a message carries
    // no CRC of the whole record.
    copy.UpdateTimeStamp(300);
    device.AddToVersions(&copy);
    ASSERT_EQ(device.GetVersionCount(), 1u);

    const uint32_t payload[] = {htonl(9), htonl(8)};
    // Builds a message for the device with or without a stamp, so the calls below differ in
    // nothing else.
    auto message = [&](bool withStamp, uint32_t stamp) {
        auto out = std::make_unique<RouterCopy>();
        out->buffer = Buffer({Hdr(4)});
        out->msg.ChangeTree(out->buffer.data(), false);
        out->msg.AddOperation(SysXMakeOperation(SysXBrowseSetVarLenField, 1));
        if (withStamp)
            out->msg.AddTimeStamp(stamp);
        out->msg.SetPayload(payload, sizeof payload);
        return out;
    };
    // Stamp 200 matches no version, whose stamp is 300, so the fields are not taken.
    EXPECT_FALSE(device.AddVarLenVersion(message(true, 200)->msg));
    EXPECT_TRUE(device.AddVarLenVersion(message(true, 300)->msg));
    auto* version = static_cast<StandInDevice*>(device.GetVersion(0));
    // The two payload words become two members of the version, while the device's own list stays
    // empty.
    EXPECT_EQ(version->Members().GetCount(), 2u);
    EXPECT_EQ(device.Members().GetCount(), 0u);

    // Without a stamp no version can be chosen, so the message is refused with an assertion.
    EXPECT_FALSE(device.AddVarLenVersion(message(false, 0)->msg));
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);

    StandInDevice plain(3);
    // A matching stamp does not help a device that holds no versions.
    EXPECT_FALSE(plain.AddVarLenVersion(message(true, 300)->msg));
}

TEST_F(XNodeVersionsTest, SummaryLinesOnlyWhileVersionsAreShown)
{
    auto entry = DesignEntry("Entry", 100);
    entry->AddToVersionsEx(CopyFrom(kRouterA, "Other", 200)->msg);
    entry->AddToVersionsEx(CopyFrom(kRouterB, "Third", 300)->msg);
    // The result is 0 although two versions exist, because the VersionsShown flag is not set; the
    // number is that of versions shown, not held.
    EXPECT_EQ(entry->GetVersionSummary(), 0u);
    EXPECT_TRUE(LinesContaining("V:0").empty());

    entry->SetFlag(CXNode::VersionsShown, true);
    EXPECT_EQ(entry->GetVersionSummary(), 2u);
    EXPECT_EQ(LinesContaining("V:0").size(), 1u);
    EXPECT_EQ(LinesContaining("V:1").size(), 1u);

    entry->CleanUpVersions();
    EXPECT_EQ(entry->GetVersionSummary(), 0u);
}

// ---- Resolving a conflict --------------------------------------------------------------------

class XNodeConflictTest : public XNodeVersionsTest {
protected:
    void SetUp() override
    {
        XNodeVersionsTest::SetUp();
        SetStandInLocalAddress(0x0A000099);
        // Lets a resolved entry go out to the routers; the tests read the outcome from the
        // captured messages.
        GetApplicationState().SetPushDesignChanges(true);
        tree = std::make_unique<StandInTree>();
        // The tree takes over the entry, and the raw pointer stays valid until TearDown resets the
        // tree.
        entry = tree->Add(tree->router, DesignEntry("Entry", 100));
        entry->ClearModified();
        // Adding the entry may itself have sent something; emptying the list leaves just the
        // messages of the test.
        tree->Sent().clear();
    }
    void TearDown() override
    {
        // The setting is shared application state, so it is switched back for the tests that
        // follow.
        GetApplicationState().SetPushDesignChanges(false);
        tree.reset();
    }

    // The name in the one set-fields message the entry sent.
    std::string SentName() const
    {
        // Returns before indexing when there is not exactly one message, so a failure is reported
        // and an empty list is not accessed.
        if (tree->Sent().size() != 1) {
            ADD_FAILURE() << tree->Sent().size() << " messages sent";
            return {};
        }
        const CapturedMessage& sent = tree->Sent()[0];
        EXPECT_EQ(sent.Operation() >> 16, static_cast<uint32_t>(SysXUIBrowseSet));
        EXPECT_EQ(sent.Operation() & 0xFFFF, 0x2101u); // fields 0, 8 and 13 of the resent ones
        const std::vector<uint8_t> payload = sent.Payload();
        // Field 0 takes 24 bytes and the name 64. The name is read from offset 24 up to its zero,
        // which is allowed once the payload is known to hold both.
        if (payload.size() < 24 + 64)
            return {};
        return std::string(reinterpret_cast<const char*>(payload.data() + 24));
    }

    std::unique_ptr<StandInTree> tree;
    StandInNode* entry = nullptr;
};

// A router's message for a node that holds that router's version goes to the
// version; a router without a version of its own reaches the node itself.
TEST_F(XNodeConflictTest, MessageFromARouterWithAVersionReachesThatVersion)
{
    ASSERT_TRUE(entry->AddToVersionsEx(CopyFrom(kRouterA, "Other", 300)->msg));
    CXNode* version = entry->GetVersion(0);
    ASSERT_NE(version, nullptr);
    // Builds a message that sets the name and nothing else, sent by the given router. The text
    // must be shorter than 64 bytes to fit and keep its zero.
    auto rename = [](uint32_t router, const std::string& name) {
        auto out = std::make_unique<RouterCopy>();
        out->buffer = Buffer({Hdr(12, kChain), More(router), kEntryId});
        EXPECT_TRUE(out->msg.ChangeTree(out->buffer.data(), false));
        out->msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0x100)); // the name only
        uint8_t text[64] = {};
        std::memcpy(text, name.data(), name.size());
        out->msg.SetPayload(text, sizeof text);
        return out;
    };

    // The qualified call runs the base class's handling, which passes the message on to the child
    // and picks the version for the sending router.
    tree->router->CXParent::MessageIn(rename(kRouterA, "FromA")->msg, nullptr);
    EXPECT_EQ(version->GetName(0), "FromA");
    EXPECT_EQ(entry->GetName(0), "Entry");
    EXPECT_EQ(LinesContaining("Message redirected from \"").size(), 1u);

    // Router B is not an origin of the version, so its message changes the entry and no second
    // redirect line appears.
    tree->router->CXParent::MessageIn(rename(kRouterB, "FromB")->msg, nullptr);
    EXPECT_EQ(entry->GetName(0), "FromB");
    EXPECT_EQ(version->GetName(0), "FromA");
    EXPECT_EQ(LinesContaining("Message redirected from").size(), 1u);
}

TEST_F(XNodeConflictTest, TheNewestVersionWins)
{
    // The newest stamp, 400, is added second of three, so taking simply the first or the last
    // version would fail.
    entry->AddToVersionsEx(CopyFrom(kRouterA, "Other", 300)->msg);
    entry->AddToVersionsEx(CopyFrom(kRouterB, "Newest", 400)->msg);
    entry->AddToVersionsEx(CopyFrom(kRouterC, "Older", 200)->msg);
    ASSERT_EQ(entry->GetVersionCount(), 3u);
    const size_t notes = Notifications().size();

    EXPECT_TRUE(entry->ResolveConflict(0));
    EXPECT_EQ(entry->GetName(), "Newest");
    // Not an exact match, because applying and sending the winner may give the entry a later
    // stamp.
    EXPECT_GE(entry->GetTimeStamp(), 400u);
    EXPECT_FALSE(entry->HasVersions());
    EXPECT_EQ(SentName(), "Newest");
    ASSERT_EQ(Notifications().size(), notes + 1);
    // Type 30 tells of a resolved conflict, type 31 of one that could not be resolved.
    EXPECT_EQ(Notifications().back().Type, 30);
    EXPECT_NE(Notifications().back().Message.find("Newest"), std::string::npos);
}

TEST_F(XNodeConflictTest, TheNodesOwnNewerDataIsNotReplacedByAnOlderVersion)
{
    // 500 is later than both versions, 300 and 200, so the node itself is the winner. This still
    // counts as resolved and returns true.
    entry->UpdateTimeStamp(500);
    entry->AddToVersionsEx(CopyFrom(kRouterA, "Other", 300)->msg);
    entry->AddToVersionsEx(CopyFrom(kRouterB, "Older", 200)->msg);

    EXPECT_TRUE(entry->ResolveConflict(0));
    EXPECT_EQ(entry->GetName(), "Entry");
    EXPECT_FALSE(entry->HasVersions());
    // The node's data goes to the routers that hold the older copies.
    EXPECT_EQ(SentName(), "Entry");
    EXPECT_EQ(Notifications().back().Type, 30);
}

TEST_F(XNodeConflictTest, VersionsWithTheNodesTimeStampCannotBeResolved)
{
    // Both stamps equal the node's 100, so no side is newer and there is no winner to choose.
    entry->AddToVersionsEx(CopyFrom(kRouterA, "Other", 100)->msg);
    entry->AddToVersionsEx(CopyFrom(kRouterB, "Third", 100)->msg);
    ASSERT_EQ(entry->GetVersionCount(), 2u);
    const size_t notes = Notifications().size();

    EXPECT_FALSE(entry->ResolveConflict(0));
    // The versions are dropped even though the conflict stays unresolved, and nothing is sent; the
    // name and stamp are left as they were.
    EXPECT_FALSE(entry->HasVersions());
    EXPECT_EQ(entry->GetName(), "Entry");
    EXPECT_EQ(entry->GetTimeStamp(), 100u);
    EXPECT_TRUE(tree->Sent().empty());
    ASSERT_EQ(Notifications().size(), notes + 1);
    EXPECT_EQ(Notifications().back().Type, 31);
    EXPECT_NE(Notifications().back().Message.find(entry->GetNameAtAddress()), std::string::npos);

    // Without versions there is nothing to resolve.
    EXPECT_FALSE(entry->ResolveConflict(0));
    // A call without versions returns false as well, but gives no further notification.
    EXPECT_EQ(Notifications().size(), notes + 1);
}

// ---- Sync verification -----------------------------------------------------------------------

TEST_F(XNodeVersionsTest, SyncVerificationComparesGuidAndCRC)
{
    struct Case {
        const char* what;
        bool otherGuid;
        bool otherCRC;
        bool inSync;
    };
    const Case cases[] = {
        {"same GUID and CRC", false, false, true},
        {"the router's CRC differs", false, true, false},
        // A GUID of another node is told, but is no conflict of its own.
        {"the router's GUID and CRC differ", true, true, true},
    };
    SetStandInLocalAddress(0x0A000099);
    GetApplicationState().SetUserMode(kUserLevelHighest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts a fresh capture per case, since the line counts below would otherwise include
        // those of the cases before.
        CaptureLog();
        StandInTree tree;
        // The system options let the highest level ask for sync verification
        // (set after the root, which reloads them from the user profile).
        GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences | 0x8000);
        StandInNode* entry = tree.Add(tree.router, std::make_unique<StandInNode>(kRoutingEntryKind, kEntryId));
        Prepare(*entry, "Entry", 100);
        // Both flags are cleared, so finding them set afterwards shows that VerifySync did it.
        entry->SetFlag(CXNode::InSync | CXNode::SyncVerified, false);
        tree.Sent().clear();
        GetApplicationState().SetOptionBitsTo(kOptionSyncVerifyRequested, true);
        const uint32_t crc = StoredCRC(*entry);

        // Adding 1 is enough to make the GUID or the CRC differ; the reply carries a time stamp in
        // all three cases.
        auto reply = SyncReply(c.otherGuid ? kGuid + 1 : kGuid, c.otherCRC ? crc + 1 : crc, true);
        // The result is true in and out of sync: it tells that the reply was dealt with, while the
        // InSync flag tells the outcome.
        EXPECT_TRUE(entry->VerifySync(reply->msg));
        EXPECT_EQ(entry->HasFlag(CXNode::InSync), c.inSync);
        EXPECT_TRUE(entry->HasFlag(CXNode::SyncVerified));
        EXPECT_EQ(LinesContaining("ConflictsWith: ID").size(), c.otherGuid ? 1u : 0u);
        // The router's copy is never taken; out of sync, the node's own goes to it again.
        EXPECT_EQ(entry->GetName(), "Entry");
        EXPECT_EQ(StoredCRC(*entry), crc);
        EXPECT_EQ(tree.Sent().size(), c.inSync ? 0u : 1u);
        // On a conflict the request for verification is withdrawn; in sync it stays in force.
        EXPECT_EQ(GetApplicationState().IsSyncVerifyRequested(), c.inSync);
        EXPECT_EQ(LinesContaining("isn't synchronized. Conflicts (crc: true, timestamp: false)").size(),
                  c.inSync ? 0u : 1u);
        EXPECT_EQ(LinesContaining("VerifySync - Conflicting CRCs - myCRC").size(), c.inSync ? 0u : 1u);
        EXPECT_EQ(AssertsIn("XNode_w.cpp"), 0u);
    }
}

TEST_F(XNodeVersionsTest, ASyncReplyWithoutTimeStampIsReported)
{
    auto entry = DesignEntry("Entry", 100);
    entry->SetFlag(CXNode::InSync, false);
    auto reply = SyncReply(kGuid, StoredCRC(*entry), false);
    EXPECT_TRUE(entry->VerifySync(reply->msg));
    // The missing stamp is reported, but the comparison still takes place, and equal GUID and CRC
    // set InSync.
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
    EXPECT_TRUE(entry->HasFlag(CXNode::InSync));
}

// ---- Cached CRC ---------------------------------------------------------------------------------

TEST_F(XNodeVersionsTest, ARememberedCRCOutlivesTheDataAndValidateCRCsWritesIt)
{
    auto entry = DesignEntry("Entry", 100);
    GetApplicationState().SetOptionBitsTo(0x20000, true);
    // While the option is on, the first call with true computes the CRC and remembers it for this
    // entry.
    const uint32_t remembered = entry->GetCachedCRC(true);
    EXPECT_EQ(remembered, StoredCRC(*entry));

    WriteName(*entry, "Changed");
    const uint32_t current = entry->ComputeCRC(true, 0);
    ASSERT_NE(current, remembered);
    // With true the remembered value comes back although the data has changed; with false the CRC
    // of the present data is computed.
    EXPECT_EQ(entry->GetCachedCRC(true), remembered);
    EXPECT_EQ(entry->GetCachedCRC(false), current); // not remembered

    // Returns false because the remembered and the current CRC differ, and writes the remembered
    // one into field 14.
    EXPECT_FALSE(entry->ValidateCRCs(0));
    EXPECT_EQ(StoredCRC(*entry), remembered);
    std::string text;
    // In the line, crcForced is the value remembered before the rename and crcStored the one
    // belonging to the name "Changed".
    FormatString(text, "ValidateCRCs - crcForced(0x%08x) != crcStored(0x%08x) - ", remembered, current);
    EXPECT_EQ(LinesContaining(text).size(), 1u);

    // Without the option every CRC is computed as asked.
    GetApplicationState().SetOptionBitsTo(0x20000, false);
    EXPECT_EQ(entry->GetCachedCRC(true), current);
    // Brings the stored CRC in line with the data, so the check that follows finds them equal.
    entry->UpdateCRC(0);
    EXPECT_TRUE(entry->ValidateCRCs(0));
}

} // namespace
