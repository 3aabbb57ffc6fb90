// How a node receives and sends system messages: its message entry, the
// sending rules by root, set-fields messages it writes and applies, and the
// browse replies it answers field requests with.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/NodeServices.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/VarLenField.h"
#include "model/VarLenFields.h"
#include "model/WfmAction.h"
#include "model/u32xMemb.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

constexpr uint32_t kLocalAddress = 0x0A000001;
// Header bit expected on messages that went out through the transport. The message embedded in a
// browse reply is expected without it, because only the outer message is sent.
constexpr uint32_t kSentFlags = SYSX_HDR_LOCAL_ORIGIN;
constexpr uint32_t kRoutersAndClients = SYSX_HDR_SEND_ROUTERS | SYSX_HDR_SEND_CLIENTS;

// Changed ranges and the range word of a set-fields message count from the start of the node's
// whole block, not from the start of a field, so tests add this offset to a position within a
// field.
uint16_t Offset(const CXNode& node, unsigned field)
{
    return node.GetNodeData()->GetFieldOffset(field);
}

// Returns a copy, so that a block taken before a delivery can still be compared after the node has
// changed its own.
std::vector<uint8_t> Block(const CXNode& node)
{
    const NodeData* data = node.GetNodeData();
    return std::vector<uint8_t>(data->GetBlock(), data->GetBlock() + data->GetDataSize());
}

std::vector<uint8_t> Field(const CXNode& node, unsigned field)
{
    const NodeData* data = node.GetNodeData();
    const uint8_t* start = data->GetFieldData(field);
    return std::vector<uint8_t>(start, start + data->GetFieldLength(field));
}

// Copies the bytes as they lie in memory, without swapping, because payload bytes are compared in
// that form. It also avoids reading a byte array through a word pointer.
uint32_t Word(const uint8_t bytes[4])
{
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

// A message addressed to the node, built as a sender would.
SysXMsgBuffer MessageTo(const CXNode& node, uint32_t operation, std::optional<uint32_t> data = std::nullopt,
                        std::optional<uint32_t> stamp = std::nullopt, const std::vector<uint8_t>& payload = {})
{
    // The parts are appended in the order they have in a message: address, operation, data word,
    // time stamp, payload. Optional parts left out take no room. The caller gets the array alone
    // and must put a new CXMsg on it, since this one refers to the local buffer.
    SysXMsgBuffer buffer{};
    node.BuildAddress(buffer.data(), false);
    CXMsg msg;
    EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(operation);
    if (data)
        msg.AddOperationData(*data);
    if (stamp)
        msg.AddTimeStamp(*stamp);
    if (!payload.empty())
        msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    return buffer;
}

// Takes a message in by the node's normal entry. With a null reply the node has nowhere to build
// an answer, so a browse request goes unanswered. A failed ASSERT in here leaves this helper only;
// the calling test runs on.
void Deliver(CXNode& node, SysXMsgBuffer& buffer, uint8_t* reply = nullptr)
{
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    node.MessageIn(msg, reply);
}

// The reply prefix a requester puts in its request: a header, one address
// word, the reply's operation and data words, then zero words up to size bytes.
std::vector<uint8_t> ReplyPrefix(uint16_t size)
{
    // The size must be a multiple of 4 and at least 16: four words are written below, and size
    // bytes are copied out of the vector. Size 16 gives just those four words.
    std::vector<SysXMsg> words(size / 4, 0);
    // The header states the length of the prefix alone. An answering node has to raise it by the
    // length of the message it embeds, for example from 16 to 108. The 0x99 in the data word is a
    // marker that the node must replace too.
    words[0] = Hdr(size, kChain | kOp | kData);
    words[1] = 0x42;
    words[2] = SysXMakeOperation(SysXUIBrowseReply, 0);
    words[3] = 0x99;
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), words.data(), size);
    return bytes;
}

// The message embedded in a browse reply, behind a prefix of prefixBytes.
struct Embedded {
    // The message refers to the buffer beside it, so the object must stay at one address. That is
    // why EmbeddedIn makes it on the heap and hands out a pointer.
    SysXMsgBuffer buffer{};
    CXMsg msg;
};
std::unique_ptr<Embedded> EmbeddedIn(const CapturedMessage& reply, uint16_t prefixBytes)
{
    auto embedded = std::make_unique<Embedded>();
    // Copies what follows the prefix, limited to the size of the buffer. The prefix length must be
    // a multiple of 4 and no longer than the reply, as the subtraction is unsigned.
    const size_t words = std::min(reply.words.size() - prefixBytes / 4, embedded->buffer.size());
    std::copy_n(reply.words.begin() + prefixBytes / 4, words, embedded->buffer.begin());
    EXPECT_TRUE(embedded->msg.ChangeTree(embedded->buffer.data(), false));
    return embedded;
}

// Gives the tests a captured log and a known local address, and puts back process-wide settings
// afterwards. Settings that TearDown does not name, such as the application root or the scene
// queries, must be put back by the test that changes them.
class XNodeMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        SetStandInLocalAddress(kLocalAddress);
    }
    void TearDown() override
    {
        // These values live outside the tests' own objects and would otherwise reach the next
        // test. A remaining upload time stamp would show up in sent messages, and a remaining
        // upload root would point to a tree that is gone.
        SetUploadTimeStamp(0);
        CXNode::SetUploadRoot(nullptr);
        // 3 is the stand-alone value under which the tests expect field changes to go to routers
        // and clients without Send_Internal.
        GetApplicationState().SetStandAlone(3);
        GetApplicationState().SetPushDesignChanges(false);
    }
};

// --- Set-fields messages -------------------------------------------------------------------

TEST_F(XNodeMessagesTest, FourByteChangeSendsOneSetFieldsMessageThatMakesATwinEqual)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    // The test later expects an exact mask and range, which holds only if the node starts with no
    // recorded change.
    ASSERT_EQ(device.GetNodeData()->GetChangedMask(), 0);
    NodeEventRecorder recorder;
    device.AttachObserver(&recorder);

    // Both ends belong to the range, so first + 3 makes four bytes: bytes 10 to 13 of field 8.
    const uint16_t first = static_cast<uint16_t>(Offset(device, 8) + 10);
    const uint16_t last = static_cast<uint16_t>(first + 3);
    const uint8_t bytes[4] = {'L', 'a', 'm', 'p'};
    SetFieldResult result;
    device.SetField(result, 8, bytes, true, first, last);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.size, 4);
    // The mask has one bit for each field number, so a change in field 8 is 1 << 8, or 0x0100.
    EXPECT_EQ(device.GetNodeData()->GetChangedMask(), 0x0100);
    EXPECT_EQ(device.GetNodeData()->GetChangedFirst(), first);
    EXPECT_EQ(device.GetNodeData()->GetChangedLast(), last);

    // Drops whatever the SetField call reported, so that the count of one below belongs to
    // UpdateHardware alone.
    recorder.events.clear();
    device.UpdateHardware(true, false);
    ASSERT_EQ(tree.Sent().size(), 1u);
    const CapturedMessage& sent = tree.Sent()[0];
    EXPECT_NE(device.GetTimeStamp(), 0u);
    // Seven words make the 28 bytes in the header: header, two address words, operation, range,
    // time stamp and four payload bytes. More marks an address word that is followed by another,
    // so the device word, being the last, goes without it. The range word holds the first offset
    // in its low 16 bits and the last in its high 16 bits.
    const std::vector<SysXMsg> expected = {
        Hdr(28, kChain | kOp | kData | kStamp | kSentFlags | kRoutersAndClients),
        More(StandInTree::kRouterId),
        StandInTree::kDeviceId,
        SysXMakeOperation(SysXUIBrowseSet, 0x0100),
        static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 16),
        device.GetTimeStamp(),
        Word(bytes),
    };
    EXPECT_EQ(sent.words, expected);
    EXPECT_EQ(sent.destinations, static_cast<uint32_t>(Send_Routers | Send_Clients));
    EXPECT_EQ(sent.sender, kLocalAddress);
    EXPECT_FALSE(device.IsModified());
    EXPECT_EQ(device.GetNodeData()->GetChangedMask(), 0);
    // An empty range is kept as first 0xFFFF and last 0. First lies above last, which no real
    // range has, so it cannot be mistaken for a change of byte 0.
    EXPECT_EQ(device.GetNodeData()->GetChangedFirst(), 0xFFFF);
    EXPECT_EQ(device.GetNodeData()->GetChangedLast(), 0);
    EXPECT_EQ(recorder.Count(ONT_UpdateNode), 1u);

    // A twin under another router of the same application root.
    StandInRouter* router2 = tree.Add(tree.root, std::make_unique<StandInRouter>(6));
    router2->Online(true);
    StandInDevice* twin = tree.Add(router2, std::make_unique<StandInDevice>(StandInTree::kDeviceId));
    NodeEventRecorder twinRecorder;
    twin->AttachObserver(&twinRecorder);
    // Without this check the later comparison would prove nothing, since two fresh devices could
    // be equal from the start.
    ASSERT_FALSE(twin->IsDataEqual(&device));

    // Each delivery works on a fresh copy of the captured words, so the captured message stays as
    // it was sent and can be delivered again.
    SysXMsgBuffer buffer = sent.Buffer();
    Deliver(*twin, buffer);
    // Asked from both sides, so that a difference seen by one node only would also fail.
    EXPECT_TRUE(twin->IsDataEqual(&device));
    EXPECT_TRUE(device.IsDataEqual(twin));
    // The receiver takes over the sender's time stamp instead of making its own; both nodes then
    // count as the same version.
    EXPECT_EQ(twin->GetTimeStamp(), device.GetTimeStamp());
    EXPECT_NE(twinRecorder.Count(ONT_UpdateNode), 0u);
    EXPECT_FALSE(twin->HasFlag(CXNode::NeverSet));
    // Applying a received change records nothing to send back.
    twin->UpdateHardware(true, false);
    EXPECT_EQ(tree.Sent().size(), 1u);

    // Again: nothing changes, nothing is sent, nobody is told.
    const std::vector<uint8_t> before = Block(*twin);
    twinRecorder.events.clear();
    SysXMsgBuffer again = sent.Buffer();
    Deliver(*twin, again);
    EXPECT_EQ(Block(*twin), before);
    EXPECT_TRUE(twinRecorder.events.empty());
    SysXMsgBuffer third = sent.Buffer();
    CXMsg msg(third.data());
    // Called past MessageIn because the handler's result tells whether anything changed. A message
    // equal to the data present gives false.
    EXPECT_FALSE(twin->HandleBrowseSet(msg, true));
    EXPECT_EQ(tree.Sent().size(), 1u);
}

// The changed range runs from the first to the last changed byte over all
// changed fields; each field sends only its part of it, and fields in between
// that did not change are not sent.
TEST_F(XNodeMessagesTest, ChangesOfEveryShapeMakeATwinEqual)
{
    // The mask holds the fields expected in the message, and payload the number of data bytes,
    // counted over the sent parts of those fields only.
    struct Case {
        const char* what;
        void (*change)(StandInDevice&);
        uint16_t mask;
        size_t payload;
    };
    const Case cases[] = {
        {"one byte", [](StandInDevice& d) { d.SetFieldByte(3, 17, 0x99, true); }, 0x0008, 1},
        // From byte 100 of field 3 (128 bytes) to byte 5 of field 8; fields 4 and 7 lie between.
        {"two fields apart",
         [](StandInDevice& d) {
             // From field 3 go bytes 100 to 127, which is 28 bytes, and from field 8 bytes 0 to 5,
             // which is 6. The payload is therefore 34 bytes, far less than the distance between
             // the two changes.
             d.SetFieldByte(3, 100, 0x01, true);
             d.SetFieldByte(8, 5, 'x', true);
         },
         0x0108, 28 + 6},
        {"the GTIN", [](StandInDevice& d) { d.SetGTIN(0x0102030405060708ull); }, 0x0002, 8},
        {"the unique id", [](StandInDevice& d) { d.SetUniqueID(0x11111111, 0x22222222, true); }, 0x0004, 8},
        {"first and last field", [](StandInDevice& d) {
             // Changing byte 0 of field 0 and byte 279 of field 15 stretches the range over the
             // whole block. All 24 bytes of field 0 and 280 bytes of field 15 are sent, and mask
             // 0x8001 has just bits 0 and 15.
             d.SetFieldByte(0, 0, 'Z', true);
             d.SetFieldByte(15, 279, 0x01, true);
         },
         0x8001, 24 + 280},
        {"every field of the default mask", [](StandInDevice& d) {
             // Writing straight into the block records no change, so the fields must be marked
             // afterwards. The step of 7 gives neighbouring bytes different values, so a field
             // copied to a slightly wrong place makes the twin differ.
             NodeData* data = d.GetNodeData();
             for (uint16_t i = 0; i < data->GetDataSize(); ++i)
                 data->GetBlock()[i] = static_cast<uint8_t>(i * 7 + 1);
             d.MarkFieldsChanged(d.GetDefaultFieldMask());
         },
         0xB19F, 932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so that the changed mask, the range and the list of sent
        // messages start empty.
        StandInTree tree;
        StandInDevice& device = *tree.device;
        c.change(device);
        device.UpdateHardware(true, false);
        ASSERT_EQ(tree.Sent().size(), 1u);
        EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, c.mask));
        EXPECT_EQ(tree.Sent()[0].Payload().size(), c.payload);

        // This twin hangs under no router or root: applying a received message must work from the
        // node alone.
        StandInDevice twin(StandInTree::kDeviceId);
        if (c.mask == 0xB19F) {
            // Fields outside the default mask are not sent: give the twin the same.
            for (unsigned n : {9u, 10u, 14u}) {
                SetFieldResult result;
                twin.SetField(result, n, device.GetNodeData()->GetFieldData(n), false, 0, 0xFFFF);
            }
        }
        SysXMsgBuffer buffer = tree.Sent()[0].Buffer();
        Deliver(twin, buffer);
        EXPECT_TRUE(twin.IsDataEqual(&device));
    }
}

TEST_F(XNodeMessagesTest, UpdateHardwareSendsOnlyFromTheApplicationRoot)
{
    // With kAppRoot the tree's own root is the application root. In the other two cases a separate
    // root takes that role, and with kUploadRoot the tree's root is registered as the upload root
    // as well.
    enum RootKind { kAppRoot, kOtherRoot, kUploadRoot };
    struct Case {
        const char* what;
        RootKind root;
        uint32_t deviceFlagsOn;
        uint32_t deviceFlagsOff;
        int32_t standAlone;
        bool pushDesign;
        size_t sent;
        uint32_t destinations;
        bool notified;
        bool stillModified;
    };
    // Stand-alone value 1 adds Send_Internal to routers and clients. Clearing Live then strips the
    // set down to Send_Internal alone. A design node is held back unless designs are pushed, yet
    // observers are told and the change record is cleared as if it had been sent. Only under the
    // upload root does the change stay recorded.
    const Case cases[] = {
        {"application root", kAppRoot, 0, 0, 3, false, 1, Send_Routers | Send_Clients, true, false},
        {"stand-alone sends internally too", kAppRoot, 0, 0, 1, false, 1, Send_Internal | Send_Routers | Send_Clients,
         true, false},
        {"offline keeps only Send_Internal", kAppRoot, 0, CXNode::Live, 1, false, 1, Send_Internal, true, false},
        {"design node while designs are not pushed", kAppRoot, CXNode::Design, 0, 3, false, 0, 0, true, false},
        {"design node while designs are pushed", kAppRoot, CXNode::Design, 0, 3, true, 1,
         Send_Routers | Send_Clients, true, false},
        {"another root: not sent, still told and cleared", kOtherRoot, 0, 0, 3, false, 0, 0, true, false},
        {"upload pane: nothing at all", kUploadRoot, CXNode::DesignOnly, 0, 3, false, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApplicationState().SetStandAlone(c.standAlone);
        GetApplicationState().SetPushDesignChanges(c.pushDesign);
        StandInTree tree(c.root == kAppRoot);
        // Takes the role of the application root when the tree's root must not have it. Its list
        // must stay empty, since a node may not send through a root it does not belong to.
        CapturingRoot other;
        if (c.root != kAppRoot)
            CXNode::SetAppRoot(&other);
        if (c.root == kUploadRoot)
            CXNode::SetUploadRoot(tree.root);
        StandInDevice& device = *tree.device;
        device.SetFlag(c.deviceFlagsOn, true);
        device.SetFlag(c.deviceFlagsOff, false);
        NodeEventRecorder recorder;
        device.AttachObserver(&recorder);

        const uint8_t byte = 0x5A;
        device.SetFieldByte(3, 7, byte, true);
        ASSERT_TRUE(device.IsModified());
        // SetFieldByte may have told the observer already; only events of UpdateHardware are to
        // count.
        recorder.events.clear();
        device.UpdateHardware(true, false);

        ASSERT_EQ(tree.Sent().size(), c.sent);
        EXPECT_TRUE(other.sent.empty());
        if (c.sent == 1) {
            EXPECT_EQ(tree.Sent()[0].destinations, c.destinations);
            EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, 0x0008));
            // Design nodes mark their router word.
            EXPECT_EQ((tree.Sent()[0].words[1] >> 29) & 1u, (c.deviceFlagsOn & CXNode::Design) ? 1u : 0u);
        }
        EXPECT_EQ(recorder.Count(ONT_UpdateNode) != 0, c.notified);
        // A change that was not sent is still cleared, except in the upload pane, where a later
        // upload can find it recorded.
        EXPECT_EQ(device.IsModified(), c.stillModified);
        // Both roots are locals of this loop pass, so the static pointers to them must be cleared
        // before they are destroyed.
        if (c.root != kAppRoot)
            CXNode::SetAppRoot(nullptr);
        CXNode::SetUploadRoot(nullptr);
    }
}

TEST_F(XNodeMessagesTest, WholeDesignUploadStampsEveryNodeAlike)
{
    StandInTree tree;
    StandInDevice* second = tree.Add(tree.router, std::make_unique<StandInDevice>(8));
    StandInDevice* newer = tree.Add(tree.router, std::make_unique<StandInDevice>(9));
    // Later than the upload's stamp set in the next line, to show that the upload stamp is a lower
    // limit and does not replace a newer one.
    newer->UpdateTimeStamp(2000000000);
    SetUploadTimeStamp(1500000000);
    // The upload stamp is read while the nodes send, not when it is set. Two nodes take 1500000000
    // from it; the third has 2000000000 already and keeps that.
    for (StandInDevice* device : {tree.device, second, newer}) {
        device->SetFieldByte(7, 0, 1, true);
        device->UpdateHardware(true, false);
    }
    ASSERT_EQ(tree.Sent().size(), 3u);
    uint32_t stamps[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        SysXMsgBuffer buffer = tree.Sent()[i].Buffer();
        CXMsg msg(buffer.data());
        // The result is false for a message without a time stamp, so this also proves that each
        // message carries one.
        ASSERT_TRUE(msg.GetTimeStamp(stamps[i]));
    }
    EXPECT_EQ(stamps[0], 1500000000u);
    EXPECT_EQ(stamps[1], 1500000000u);
    EXPECT_EQ(stamps[2], 2000000000u); // a time stamp never goes down
}

// Bad input: a message whose byte range, mask or payload does not fit the
// node's fields is refused as a whole and changes nothing.
TEST_F(XNodeMessagesTest, RefusedSetFieldsMessagesChangeNothing)
{
    // One device serves all cases. That is sound only because each case must leave it untouched,
    // which the checks in the loop confirm.
    StandInTree tree;
    StandInDevice& device = *tree.device;
    const uint16_t name = Offset(device, 8);
    const uint16_t data3 = Offset(device, 3);
    // Packs the two offsets as a set-fields message carries them: range(10, 13) gives 0x000D000A.
    auto range = [](uint32_t first, uint32_t last) { return first | (last << 16); };
    struct Case {
        const char* what;
        uint16_t mask;
        uint32_t range;
        size_t payload;
        const char* logText;
    };
    // A range must touch each field the mask names: 0x0108 names fields 3 and 8, but a range
    // inside field 8 leaves nothing for field 3. The payload must match the range exactly, so a
    // range of 4 bytes refuses 8, and one of 8 bytes refuses 4. Mask 0x0820 names fields 5 and 11,
    // neither of which the device has.
    const Case cases[] = {
        {"range past the end of the fields", 0x0100, range(2000, 2003), 4, "lies outside"},
        {"range inside another field", 0x0100, range(data3, data3 + 3u), 4, "lies outside"},
        {"range covers one of two fields", 0x0108, range(name, name + 3u), 4, "lies outside"},
        {"first after last", 0x0100, range(name + 10u, name + 5u), 4, "lies outside"},
        {"payload longer than the range", 0x0100, range(name, name + 3u), 8, "PayloadSz"},
        {"payload shorter than the range", 0x0100, range(name, name + 7u), 4, "PayloadSz"},
        {"mask shares no field", 0x0820, range(name, name + 3u), 4, "Assert in file XNode.cpp"},
        {"no payload", 0x0100, range(name, name + 3u), 0, "Assert in file XNode.cpp"},
    };
    NodeEventRecorder recorder;
    device.AttachObserver(&recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text searched for below occurs in several cases, so lines of an earlier case must
        // not be left to satisfy a later one.
        TestReader().Clear();
        recorder.events.clear();
        const std::vector<uint8_t> before = Block(device);
        // The message carries a valid stamp of its own. A refused message must not pass it on, or
        // the node would look newer while holding its old data.
        const uint32_t stampBefore = device.GetTimeStamp();
        const std::vector<uint8_t> payload(c.payload, 0x77);
        SysXMsgBuffer buffer =
            MessageTo(device, SysXMakeOperation(SysXUIBrowseSet, c.mask), c.range, 1600000000u, payload);
        Deliver(device, buffer);
        EXPECT_EQ(Block(device), before);
        EXPECT_EQ(device.GetTimeStamp(), stampBefore);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_FALSE(LinesContaining(c.logText).empty());

        // The same message once more, straight into the handler, to see its result. It is built
        // anew because the first one has already been through MessageIn.
        SysXMsgBuffer direct =
            MessageTo(device, SysXMakeOperation(SysXUIBrowseSet, c.mask), c.range, 1600000000u, payload);
        CXMsg msg(direct.data());
        EXPECT_FALSE(device.HandleBrowseSet(msg, true));
        EXPECT_EQ(Block(device), before);
        // A partly applied message would leave a change record behind, and the node would then
        // send out data it should have refused.
        EXPECT_FALSE(device.IsModified());
    }
    EXPECT_TRUE(tree.Sent().empty());
}

TEST_F(XNodeMessagesTest, ReceivedCRCFieldSetsCRCFlagsEvenWhenEqual)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    // 0 equals what the field holds at first, so nothing changes and the handler returns false.
    // The second value does change it. The flags must be set in both cases, because they tell that
    // a CRC arrived and not that it differed.
    for (uint32_t crc : {0u, 0x12345678u}) {
        SCOPED_TRACE(crc);
        // Cleared in each round, or the second one would pass on flags left by the first.
        device.SetFlag(CXNode::CRCValid | CXNode::CRCReceived, false);
        // The field holds its number in network byte order, while GetFieldU32 gives it back in
        // host order, so the payload is swapped here and the expected value below is not.
        const uint32_t net = htonl(crc);
        std::vector<uint8_t> payload(4);
        std::memcpy(payload.data(), &net, 4);
        // No range word is given, so the payload stands for the whole of field 14 (mask 1 << 14 =
        // 0x4000).
        SysXMsgBuffer buffer = MessageTo(device, SysXMakeOperation(SysXUIBrowseSet, 0x4000), std::nullopt,
                                         std::nullopt, payload);
        CXMsg msg(buffer.data());
        EXPECT_EQ(device.HandleBrowseSet(msg, false), crc != 0); // field 14 starts at 0
        EXPECT_TRUE(device.HasFlag(CXNode::CRCValid));
        EXPECT_TRUE(device.HasFlag(CXNode::CRCReceived));
        EXPECT_EQ(device.GetNodeData()->GetFieldU32(14, 0), crc);
    }
}

// Fields 13 and 14 from a router's browse reply verify the sync of a node not
// yet verified; the same fields from anywhere else are field data.
TEST_F(XNodeMessagesTest, GuidAndCRCAreFieldDataUnlessTheyComeFromABrowseReply)
{
    struct Case {
        const char* what;
        bool fromReply;
        bool syncVerified;
        bool applied;
    };
    const Case cases[] = {
        {"plain message", false, false, true},
        {"browse reply of a verified node", true, true, true},
        {"browse reply of a node not verified", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInTree tree;
        StandInDevice& device = *tree.device;
        device.SetFlag(CXNode::SyncVerified, c.syncVerified);
        // Mask 0x6000 names fields 13 and 14. Their data follow each other in field order: 80
        // bytes of GUID, then 4 bytes of CRC.
        std::vector<uint8_t> payload(80 + 4, 0);
        payload[0] = 0x11; // the GUID's first byte
        SysXMsgBuffer buffer = MessageTo(device, SysXMakeOperation(SysXUIBrowseSet, 0x6000), std::nullopt,
                                         std::nullopt, payload);
        CXMsg msg(buffer.data());
        // Where a message came from is noted on the CXMsg and not in its words. Deliver makes a
        // CXMsg of its own, which would lose the mark, so this test calls MessageIn itself.
        msg.SetFromBrowseReply(c.fromReply);
        device.MessageIn(msg, nullptr);
        EXPECT_EQ(device.GetGuid()[0] == 0x11, c.applied);
    }
}

// --- Message entry ----------------------------------------------------------------------------

TEST_F(XNodeMessagesTest, MessageEntryDispatchesByCommand)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;

    SysXMsgBuffer disable = MessageTo(device, SysXMakeOperation(SysXEnable, 0));
    Deliver(device, disable);
    // Bit 0 of the status means disabled: SysXEnable with parameter 0 sets it, and with parameter
    // 1 clears it.
    EXPECT_EQ(device.GetNodeStatus() & 1u, 1u);
    SysXMsgBuffer enable = MessageTo(device, SysXMakeOperation(SysXEnable, 1));
    Deliver(device, enable);
    EXPECT_EQ(device.GetNodeStatus() & 1u, 0u);

    // The transient request is answered with the transient status fields the node has.
    SysXMsgBuffer transient = MessageTo(device, SysXMakeOperation(SysXRecursiveTransientRequest, 0));
    Deliver(device, transient);
    ASSERT_EQ(tree.Sent().size(), 1u);
    // 0x0400 is field 10 alone. The answer is an ordinary set-fields message with the field's full
    // data, and it goes to clients only, although no value was changed.
    EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, 0x0400));
    EXPECT_EQ(tree.Sent()[0].destinations, static_cast<uint32_t>(Send_Clients));
    EXPECT_EQ(tree.Sent()[0].Payload(), Field(device, 10));

    // Asserts add up in the captured log, so a test compares with the count taken just before the
    // step it checks.
    const size_t asserts = AssertsIn("XNode.cpp");
    SysXMsgBuffer swap = MessageTo(device, SysXMakeOperation(SysXSwapNodeIDs, 0));
    Deliver(device, swap);
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);

    const std::vector<uint8_t> before = Block(device);
    // Apart from its unknown command this would be a fitting message: mask 0x0100 with 64 bytes is
    // exactly the whole of field 8. If an unknown command were handled as set-fields, the block
    // would change.
    SysXMsgBuffer unknown = MessageTo(device, SysXMakeOperation(200, 0x0100), std::nullopt, std::nullopt,
                                      std::vector<uint8_t>(64, 0x31));
    Deliver(device, unknown);
    EXPECT_EQ(Block(device), before);
    EXPECT_EQ(tree.Sent().size(), 1u);
}

// --- Sending -------------------------------------------------------------------------------------

TEST_F(XNodeMessagesTest, SendToTransportFollowsTheNodesRoot)
{
    // The five places differ in which root the node has and what that root is registered as.
    // kNoAppRoot means that no application root is set, while with kNeitherRoot one is set but it
    // is another tree's.
    enum Where { kUnderAppRoot, kNoAppRoot, kUploadRoot, kNeitherRoot, kWithoutRoot };
    struct Case {
        const char* what;
        Where where;
        bool live;
        uint32_t destinations;
        bool result;
        size_t atRoot;          // messages the tree's root received
        uint32_t deliveredWith; // their destinations
        size_t loopedBack;      // messages the node's own entry received
        size_t asserts;
    };
    // The result does not tell whether something was delivered. An offline node with destinations
    // 6 returns true and its message reaches the root with no destination left. A node without a
    // root returns true after an assert, with nothing sent. The loop back under the upload root
    // returns false although the node got the message.
    const Case cases[] = {
        {"live node of the application root", kUnderAppRoot, true, 7, true, 1, 7, 0, 0},
        {"offline node keeps only Send_Internal", kUnderAppRoot, false, 7, true, 1, Send_Internal, 0, 0},
        {"offline node without Send_Internal", kUnderAppRoot, false, 6, true, 1, 0, 0, 0},
        {"no application root at all", kNoAppRoot, true, 6, true, 1, 6, 0, 0},
        {"upload root loops back", kUploadRoot, true, 7, false, 0, 0, 1, 0},
        {"node of neither root", kNeitherRoot, true, 7, false, 0, 0, 0, 0},
        {"node without root", kWithoutRoot, true, 7, true, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In all cases but the first the tree leaves the application root alone, so the lines
        // below decide whether there is one.
        StandInTree tree(c.where == kUnderAppRoot);
        CapturingRoot other;
        if (c.where == kUploadRoot || c.where == kNeitherRoot)
            CXNode::SetAppRoot(&other);
        if (c.where == kUploadRoot)
            CXNode::SetUploadRoot(tree.root);
        // Belongs to no tree, so it has no root to send through. It is made in each pass but used
        // only for kWithoutRoot.
        StandInDevice lone(3);
        StandInDevice& node = c.where == kWithoutRoot ? lone : *tree.device;
        node.SetFlag(CXNode::Live, c.live);
        const size_t asserts = AssertsIn("XNode.cpp");

        EXPECT_EQ(node.SendToMe(SysXIdentifyLEDs, 1, CXNode::kNoDataWord, c.destinations), c.result);
        ASSERT_EQ(tree.Sent().size(), c.atRoot);
        if (c.atRoot == 1) {
            EXPECT_EQ(tree.Sent()[0].destinations, c.deliveredWith);
            EXPECT_EQ(tree.Sent()[0].sender, kLocalAddress);
            EXPECT_EQ(tree.Sent()[0].words[0] & SYSX_HDR_LOCAL_ORIGIN, SYSX_HDR_LOCAL_ORIGIN);
        }
        EXPECT_TRUE(other.sent.empty());
        ASSERT_EQ(node.received.size(), c.loopedBack);
        if (c.loopedBack == 1) {
            EXPECT_EQ(node.received[0].operation, SysXMakeOperation(SysXIdentifyLEDs, 1));
            // The message was sent with destinations 7 but comes back with Send_Internal alone, so
            // it cannot travel on to routers or clients.
            EXPECT_EQ(node.received[0].destinations, static_cast<uint32_t>(Send_Internal));
        }
        EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + c.asserts);
        if (c.where == kUploadRoot || c.where == kNeitherRoot)
            CXNode::SetAppRoot(nullptr);
        CXNode::SetUploadRoot(nullptr);
    }
}

TEST_F(XNodeMessagesTest, SendingAndReceivingTraceTheMessageInTheTracesOwnForm)
{
    // The trace level is shared by the whole process. The saved entry is put back at the end, so
    // that later tests do not fill the log with traces.
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_QUEUES);
    LetThrough(DF_QUEUES, DL_DETAIL);
    StandInTree tree;
    tree.device->SetFlag(CXNode::Live, true);
    // Clears what building the tree may have traced, as the checks below compare the full list of
    // matching lines.
    TestReader().Clear();

    ASSERT_TRUE(tree.device->SendToMe(SysXIdentifyLEDs, 1, CXNode::kNoDataWord, 7));
    ASSERT_EQ(tree.Sent().size(), 1u);
    SysXMsgBuffer sent = tree.Sent()[0].Buffer();
    // The expected text is made from the captured message, so the trace must show the message as
    // it was sent, with the header bits added on the way.
    CXMsg msg(sent.data());
    std::string trace;
    TraceSysXMsg(msg, trace, nullptr);
    ASSERT_FALSE(trace.empty());
    // The escape is a literal of its own because a hex escape takes in all hex digits that follow
    // it: written in one piece, the 3 and the 8 would become part of the character.
    EXPECT_EQ(LinesContaining("CXNode::SendToTransport()"),
              std::vector<std::string>{"\x1b" "38mCXNode::SendToTransport()" + trace});

    tree.device->MessageIn(msg, nullptr);
    std::string received;
    TraceSysXMsg(msg, received, nullptr);
    // A received message is traced with a second colour sequence in front, so the two directions
    // can be told apart in a log.
    EXPECT_EQ(LinesContaining("@CXNode::MessageIn"),
              std::vector<std::string>{"\x1b" "38m" "\x1b" "34m@CXNode::MessageIn" + received});
    GetDiagnostics().SetFeatureEntry(DF_QUEUES, saved);
}

TEST_F(XNodeMessagesTest, PostingToTheRootQueue)
{
    StandInTree tree;
    SysXMsgBuffer buffer = MessageTo(*tree.device, SysXMakeOperation(SysXIdentifyLEDs, 0));
    CXMsg msg(buffer.data());
    // 0x20 asks for a post to the root's queue on top of normal sending. The root therefore gets
    // the message twice: first queued with Send_Internal, then sent with the destinations that
    // remain when 0x20 is taken away.
    EXPECT_TRUE(tree.device->SendToTransport(msg, 0x20 | Send_Routers));
    ASSERT_EQ(tree.Sent().size(), 2u);
    EXPECT_TRUE(tree.Sent()[0].queued);
    EXPECT_EQ(tree.Sent()[0].destinations, static_cast<uint32_t>(Send_Internal));
    EXPECT_FALSE(tree.Sent()[1].queued);
    EXPECT_EQ(tree.Sent()[1].destinations, static_cast<uint32_t>(Send_Routers));

    // Queued and internal at once is a fault: queued, reported, not sent.
    const size_t asserts = AssertsIn("XNode.cpp");
    SysXMsgBuffer second = MessageTo(*tree.device, SysXMakeOperation(SysXIdentifyLEDs, 0));
    CXMsg msg2(second.data());
    EXPECT_FALSE(tree.device->SendToTransport(msg2, 0x20 | Send_Internal));
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);
    // Three in all: the two from before and the queued copy. The faulty combination stops the
    // direct sending, not the queueing.
    ASSERT_EQ(tree.Sent().size(), 3u);
    EXPECT_TRUE(tree.Sent()[2].queued);
}

// Requests for a whole system of routers go to the first router that can be reached.
TEST_F(XNodeMessagesTest, SendToMeSubstitutesAReachableRouter)
{
    // The router word 0xFFFF stands for all routers. It is replaced only when the command is one
    // of the three requests for a whole system and no router hint is given, that is hint -1.
    struct Case {
        const char* what;
        uint32_t routerId;
        uint16_t command;
        int32_t hint;
        bool reachable;
        bool result;
        uint32_t routerWord; // the level-1 value sent
    };
    const Case cases[] = {
        {"transient request", 0xFFFF, SysXRecursiveTransientRequest, -1, true, true, 3},
        {"fields request", 0xFFFF, SysXRecursiveFieldsRequest, -1, true, true, 3},
        {"forced CRC", 0xFFFF, SysXForceComputeCRC, -1, true, true, 3},
        {"no router reachable: nothing sent", 0xFFFF, SysXRecursiveTransientRequest, -1, false, false, 0},
        {"a router hint keeps the broadcast", 0xFFFF, SysXRecursiveTransientRequest, 0, false, true, 0xFFFF},
        {"other commands keep the broadcast", 0xFFFF, SysXIdentifyLEDs, -1, false, true, 0xFFFF},
        {"a real router address is kept", 5, SysXRecursiveTransientRequest, -1, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The device's own router gets the address under test, so that an address of 0xFFFF comes
        // from the tree itself.
        StandInTree tree(true, c.routerId);
        StandInRouter* reachable = tree.Add(tree.root, std::make_unique<StandInRouter>(3));
        // Router 3 is in the tree in all cases, but the root names it as reachable only here.
        // Being present is thus not enough to be chosen.
        if (c.reachable)
            tree.root->reachableRouter = reachable;
        EXPECT_EQ(tree.device->SendToMe(c.command, 0, 0x1234, 7, c.hint), c.result);
        if (!c.result) {
            EXPECT_TRUE(tree.Sent().empty());
            continue;
        }
        ASSERT_EQ(tree.Sent().size(), 1u);
        SysXMsgBuffer buffer = tree.Sent()[0].Buffer();
        CXMsg msg(buffer.data());
        // In the first three cases 0xFFFF in the tree has become 3 in the message. The device word
        // behind it keeps its place, so the marker for a following word must survive the exchange.
        EXPECT_EQ(buffer[1], More(c.routerWord));
        EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(c.command, 0));
        uint32_t data = 0;
        ASSERT_TRUE(msg.GetOperationData(data));
        // Replacing the router must not lose the data word that the caller passed.
        EXPECT_EQ(data, 0x1234u);
    }
}

TEST_F(XNodeMessagesTest, SendToMyChildrenAddressesEveryChild)
{
    StandInTree tree;
    EXPECT_TRUE(tree.device->SendToMyChildren(SysXIdentifyLEDs, 1, CXNode::kNoDataWord, 7));
    ASSERT_EQ(tree.Sent().size(), 1u);
    const std::vector<SysXMsg>& words = tree.Sent()[0].words;
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(words[1], More(StandInTree::kRouterId));
    EXPECT_EQ(words[2], More(StandInTree::kDeviceId));
    EXPECT_EQ(words[3], 0xFFFFu); // GetMaxAddress: all children
    EXPECT_EQ(words[4], SysXMakeOperation(SysXIdentifyLEDs, 1));
    // Five words: header, three address words and the operation. kNoDataWord adds no data word.
    EXPECT_EQ(tree.Sent()[0].Length(), 20u);

    // Recursive requests from a live node need the system option.
    EXPECT_FALSE(tree.device->SendToMyChildren(SysXRecursiveTransientRequest, 0, CXNode::kNoDataWord, 7));
    EXPECT_EQ(tree.Sent().size(), 1u);
}

TEST_F(XNodeMessagesTest, RootHasNoAddressToSendItsFieldsTo)
{
    StandInTree tree;
    // Records a change, so that the update below has something it would want to send.
    tree.root->SetFieldByte(3, 0, 1, true);
    const size_t asserts = AssertsIn("XNode.cpp");
    // The node's own form; the root's override walks its routers instead.
    tree.root->CXNode::UpdateHardware(true, false);
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);
    EXPECT_TRUE(tree.Sent().empty());
    // The change record is cleared although nothing could be sent, so the assert is not raised
    // again by the same change at the next update.
    EXPECT_FALSE(tree.root->GetNodeData()->GetChangedMask() != 0);
}

// The header bits of a destination set.
uint32_t DestinationBits(uint32_t destinations)
{
    // The Send_ values and the header bits are separate sets of constants, so each one is
    // translated by itself.
    uint32_t bits = 0;
    if (destinations & Send_Internal)
        bits |= SYSX_HDR_SEND_INTERNAL;
    if (destinations & Send_Routers)
        bits |= SYSX_HDR_SEND_ROUTERS;
    if (destinations & Send_Clients)
        bits |= SYSX_HDR_SEND_CLIENTS;
    if (destinations & Send_Client)
        bits |= SYSX_HDR_SEND_CLIENT;
    if (destinations & Send_BrenikNetClients)
        bits |= SYSX_HDR_SEND_BRENIKNET;
    return bits;
}

// Installed as the live query in one case of the action test. A null query in its place stands for
// a local node that is not live.
bool LocalNodeIsLive()
{
    return true;
}

struct LastSceneCall {
    CXNode* groups;
    uint16_t group;
    uint8_t block;
};
// The query is a plain function pointer and cannot carry state, so its calls are noted in a global
// list. Tests clear the list themselves.
std::vector<LastSceneCall> g_lastSceneCalls;

// 10 differs from the scene 2 in the actions sent and from the 15 used when nothing is known, so
// the scene in the message shows where it came from.
uint16_t LastSceneIs10(CXNode* groups, uint16_t group, uint8_t block)
{
    g_lastSceneCalls.push_back({groups, group, block});
    return 10;
}

TEST_F(XNodeMessagesTest, RoutableActionsGoToTheirGroup)
{
    // The expected outcome is split into the leading words, the destinations and one byte of the
    // scene word, because the rest of the action holds the time of sending and cannot be given in
    // a table.
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t group;
        uint32_t sourceKind;
        bool internalOnly;
        bool offlineEdit;
        bool localLive;
        std::vector<SysXMsg> address; // the header and address words sent; empty: nothing sent
        uint32_t destinations;
        uint8_t sceneByte1; // the scene word's second byte as sent
    };
    // Flags common to the expected headers. An action has neither a data word nor a time stamp
    // word; its time is part of the payload.
    const uint32_t group0 = kChain | kGroup | kOp | kSentFlags;
    // The lengths follow from the address. Group 5 takes one address word, so header, address and
    // operation make 12 bytes, and 36 bytes of action bring it to 48. Group 0 is addressed through
    // router, device and a zero word, two words more, hence 56. Group 0 also leaves out
    // Send_Routers, as it means the node's own subnet.
    const Case cases[] = {
        {"group 0: the node's own subnet", 3, 0, 1, false, false, false,
         {Hdr(56, group0), More(StandInTree::kRouterId), More(StandInTree::kDeviceId), 0},
         Send_Internal | Send_Clients | Send_BrenikNetClients, 0x12},
        {"a group", 3, 5, 1, false, false, false, {Hdr(48, group0), 5},
         Send_Internal | Send_Routers | Send_Clients | Send_BrenikNetClients, 0x12},
        {"internal only, from source kind 15", 3, 5, 15, true, false, false, {Hdr(48, group0), 5},
         Send_Internal | Send_Clients, 0x12},
        {"a live local node keeps actions internal", 3, 5, 1, false, false, true, {Hdr(48, group0), 5},
         Send_Internal, 0x12},
        {"group 0xFFFF is refused", 3, 0xFFFF, 1, false, false, false, {}, 0, 0},
        {"fixed light during an offline scene edit", 14, 5, 1, false, true, false, {}, 0, 0},
        {"constant light during an offline scene edit", 15, 5, 1, false, true, false, {}, 0, 0},
        {"fixed light otherwise", 14, 5, 1, false, false, false, {Hdr(48, group0), 5},
         Send_Internal | Send_Routers | Send_Clients | Send_BrenikNetClients, 0x12},
        {"modify proportion without a design keeps its own scene", 20, 5, 1, false, false, false,
         {Hdr(48, group0), 5}, Send_Internal | Send_Routers | Send_Clients | Send_BrenikNetClients, 0x12},
        {"direct proportion too", 26, 5, 1, false, false, false, {Hdr(48, group0), 5},
         Send_Internal | Send_Routers | Send_Clients | Send_BrenikNetClients, 0x12},
    };
    // Installed although this tree has no design: the proportion actions must then keep scene byte
    // 0x12 without asking. The empty call list at the end proves it.
    SetGroupLastSceneQuery(&LastSceneIs10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInTree tree;
        SetOfflineSceneEditActive(c.offlineEdit);
        SetLocalNodeLiveQuery(c.localLive ? &LocalNodeIsLive : nullptr);
        WfmAction action;
        // A marker: the node must put in the time of sending, so 1234 may not arrive.
        action.SetTime(1234);
        // For group 5 and kind 3 the word is 0x00051203: the group in the upper half, then the
        // block and the scene as the two halves of byte 0x12, then the kind.
        action.SetScene((c.group << 16) | 0x1200 | c.kind);
        action.SetValue(0x0102);
        uint8_t bytes[WfmAction::kSize];
        std::memcpy(bytes, action.Bytes(), sizeof bytes);
        // Puts a value into bits that lie above the 16-bit value set before. They must be zero
        // when sent, while the value 0x0102 itself is kept.
        bytes[17] = 0x5C; // value word bits 16-23

        tree.device->SendRoutableMessage(bytes, c.sourceKind, c.internalOnly);
        if (c.address.empty()) {
            EXPECT_TRUE(tree.Sent().empty());
            continue;
        }
        ASSERT_EQ(tree.Sent().size(), 1u);
        const CapturedMessage& sent = tree.Sent()[0];
        std::vector<SysXMsg> expected = c.address;
        // The table leaves the destination bits out of its headers. They are added here from the
        // same destinations that the root is expected to receive.
        expected[0] |= DestinationBits(c.destinations);
        EXPECT_EQ(std::vector<SysXMsg>(sent.words.begin(), sent.words.begin() + expected.size()), expected);
        EXPECT_EQ(sent.destinations, c.destinations);
        EXPECT_EQ(sent.Operation(), SysXMakeOperation(SysXAction, c.kind));
        const std::vector<uint8_t> payload = sent.Payload();
        ASSERT_EQ(payload.size(), WfmAction::kSize);
        const WfmAction sentAction = WfmAction::FromBytes(payload.data());
        EXPECT_NE(sentAction.GetTime(), 1234u); // the time of sending
        EXPECT_EQ(sentAction.GetValueWord() & 0x00FF0000u, 0u);
        EXPECT_EQ(sentAction.GetValue(), 0x0102);
        EXPECT_EQ((sentAction.GetScene() >> 8) & 0xFF, c.sceneByte1);
    }
    // TearDown does not put these three back, so the test does it itself.
    SetOfflineSceneEditActive(false);
    SetLocalNodeLiveQuery(nullptr);
    SetGroupLastSceneQuery(nullptr);
    EXPECT_TRUE(g_lastSceneCalls.empty()) << "no groups container was there to ask";
    EXPECT_EQ(AssertsIn("BigSceneType"), 0u);
    g_lastSceneCalls.clear();
}

TEST_F(XNodeMessagesTest, ProportionActionsTakeTheLastSceneOfTheBlockFromTheDesignGroups)
{
    // Declared before the root that points to it, so the design is destroyed after the root.
    DesignRouter design;
    auto* groups = new StandInContainer(SysXPseudoSubnetGroups);
    ASSERT_TRUE(design.AddSubNode(groups));
    DesignedRoot root;
    root.design = &design;
    auto* router = new StandInRouter(StandInTree::kRouterId);
    router->holdsAnyKind = true;
    ASSERT_TRUE(root.AddSubNode(router));
    router->Online(true);
    auto* device = new StandInDevice(StandInTree::kDeviceId);
    ASSERT_TRUE(router->AddSubNode(device));

    // installed tells whether a last-scene query is set, and asked whether the node is expected to
    // use it.
    struct Case {
        const char* what;
        uint32_t kind;
        bool installed;
        uint32_t sceneByte1;
        bool asked;
    };
    const Case cases[] = {
        {"modify proportion: block 1 and the group's scene 10", 20, true, 0x1A, true},
        {"direct proportion the same", 26, true, 0x1A, true},
        {"a group that recalled nothing counts as scene 15", 26, false, 0x1F, false},
        {"a scene recall keeps its own scene", 14, true, 0x12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_lastSceneCalls.clear();
        // All cases share one root, so its list must be emptied for the count of one below to
        // hold.
        root.sent.clear();
        SetGroupLastSceneQuery(c.installed ? &LastSceneIs10 : nullptr);
        WfmAction action;
        // The action starts with byte 0x12, block 1 and scene 2. The proportion kinds keep the
        // block and replace the scene: 10 from the query gives 0x1A, and 15, when no query is set,
        // gives 0x1F. Kind 14 keeps 0x12 and does not ask.
        action.SetScene((5u << 16) | 0x1200 | c.kind);
        uint8_t bytes[WfmAction::kSize];
        std::memcpy(bytes, action.Bytes(), sizeof bytes);
        device->SendRoutableMessage(bytes, 1, false);
        ASSERT_EQ(root.sent.size(), 1u);
        const std::vector<uint8_t> payload = root.sent[0].Payload();
        ASSERT_EQ(payload.size(), WfmAction::kSize);
        EXPECT_EQ((WfmAction::FromBytes(payload.data()).GetScene() >> 8) & 0xFF, c.sceneByte1);
        ASSERT_EQ(g_lastSceneCalls.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The query must get the groups container of the design, not a node of the live tree,
            // together with the group and the block taken from the scene word.
            EXPECT_EQ(g_lastSceneCalls[0].groups, groups);
            EXPECT_EQ(g_lastSceneCalls[0].group, 5u);
            EXPECT_EQ(g_lastSceneCalls[0].block, 1u);
        }
    }
    SetGroupLastSceneQuery(nullptr);
    g_lastSceneCalls.clear();
}

// --- Browse replies ----------------------------------------------------------------------------------

TEST_F(XNodeMessagesTest, BrowseGetIsAnsweredWithTheRequestedFieldsAndAFreshCRC)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    const std::string name = "Lamp";
    // The range has five bytes, offsets 0 to 4 of the field, so the closing zero of the name is
    // written too.
    device.GetNodeData()->SetField(8, name.c_str(), false, Offset(device, 8), Offset(device, 8) + 4);
    const std::vector<uint8_t> prefix = ReplyPrefix(16);
    SysXMsgBuffer request =
        MessageTo(device, SysXMakeOperation(SysXUIBrowseGet, 0x0100), std::nullopt, std::nullopt, prefix);
    std::vector<uint8_t> reply(2048, 0);
    Deliver(device, request, reply.data());

    ASSERT_EQ(tree.Sent().size(), 1u);
    const CapturedMessage& sent = tree.Sent()[0];
    // The CRC is added to what was asked, computed for the data it travels with.
    const uint32_t crc = device.ComputeCRC(true, 0);
    EXPECT_EQ(device.GetNodeData()->GetFieldU32(14, 0), crc);
    // 12 bytes are the header and two address words, and 12 more the operation, data and time
    // stamp words. 64 bytes of field 8 and 4 of field 14 follow, 92 in all, which makes the whole
    // reply 108 bytes.
    const uint16_t embeddedLength = 12 + 12 + 64 + 4;
    // The first four words are the requester's prefix with its length and its data word rewritten;
    // the address word 0x42 is kept. The embedded message follows. Its mask 0x4100 is the
    // requested field 8 plus the CRC field 14, and its range word is 0 because the header says
    // that whole fields are carried.
    const std::vector<SysXMsg> head = {
        Hdr(16 + embeddedLength, kChain | kOp | kData | kSentFlags | SYSX_HDR_SEND_CLIENT),
        0x42,
        SysXMakeOperation(SysXUIBrowseReply, 0), // the child count
        0,                                       // the child address limit
        Hdr(embeddedLength, kChain | kOp | kData | kStamp | SYSX_HDR_WHOLE_FIELDS),
        More(StandInTree::kRouterId),
        StandInTree::kDeviceId,
        SysXMakeOperation(SysXUIBrowseSet, 0x4100),
        0,
        device.GetTimeStamp(),
    };
    ASSERT_EQ(sent.Length(), 16u + embeddedLength);
    EXPECT_EQ(std::vector<SysXMsg>(sent.words.begin(), sent.words.begin() + 10), head);
    // Data follow in order of field number, so the CRC comes after the name. They start at word
    // 10, behind four prefix words and six words of the embedded message.
    std::vector<uint8_t> fields = Field(device, 8);
    const std::vector<uint8_t> crcField = Field(device, 14);
    fields.insert(fields.end(), crcField.begin(), crcField.end());
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(sent.words.data() + 10);
    EXPECT_EQ(std::vector<uint8_t>(payload, payload + fields.size()), fields);
    EXPECT_EQ(sent.destinations, static_cast<uint32_t>(Send_Client));
    // The reply buffer holds the reply.
    EXPECT_EQ(std::memcmp(reply.data(), sent.words.data(), sent.Length()), 0);

    // Without a reply buffer, or from a discovered node, there is no answer.
    SysXMsgBuffer again = MessageTo(device, SysXMakeOperation(SysXUIBrowseGet, 0x0100), std::nullopt, std::nullopt,
                                    prefix);
    Deliver(device, again, nullptr);
    // A discovered node refuses even with a reply buffer at hand, and reports it with an assert,
    // whereas a missing buffer is passed over in silence.
    device.SetFlag(CXNode::Discovered, true);
    const size_t asserts = AssertsIn("XNode.cpp");
    SysXMsgBuffer discovered = MessageTo(device, SysXMakeOperation(SysXUIBrowseGet, 0x0100), std::nullopt,
                                         std::nullopt, prefix);
    Deliver(device, discovered, reply.data());
    EXPECT_EQ(AssertsIn("XNode.cpp"), asserts + 1);
    EXPECT_EQ(tree.Sent().size(), 1u);
}

// Mended fault: a reply was built from whatever the request asked for, past
// the 1500 bytes of a message and of the reply buffer. Now a reply that would
// not fit is not sent, and the buffer is never written past 1500 bytes.
TEST_F(XNodeMessagesTest, BrowseReplyNeverExceeds1500Bytes)
{
    // The reply is the prefix, 24 bytes for the embedded message's leading words, and the data.
    // All fields are 968 bytes, so a prefix of 508 gives exactly 1500 and 512 gives 1504. The name
    // gives 1412 + 24 + 64 = 1500, and 365 members give 16 + 24 + 1460 = 1500. One word more in
    // any of these must stop the answer.
    struct Case {
        const char* what;
        uint16_t command;
        uint16_t parameter; // field mask, or variable-length field index
        uint16_t prefix;
        size_t members; // values in the device's group list
        bool answered;
    };
    // Embedded: 12 address bytes, operation, data and time-stamp words, then the data.
    const Case cases[] = {
        {"all fields", SysXUIBrowseGet, 0xFFFF, 16, 0, true},
        {"all fields, exactly 1500", SysXUIBrowseGet, 0xFFFF, 508, 0, true},
        {"all fields, 4 bytes over", SysXUIBrowseGet, 0xFFFF, 512, 0, false},
        {"all fields behind a long prefix", SysXUIBrowseGet, 0xFFFF, 1200, 0, false},
        {"the name, exactly 1500", SysXUIBrowseGetRecursive, 0x0100, 1412, 0, true},
        {"the name, 4 bytes over", SysXUIBrowseGetRecursive, 0x0100, 1416, 0, false},
        {"a member list, exactly 1500", SysXBrowseGetVarLenField, 0, 16, 365, true},
        {"a member list, 4 bytes over", SysXBrowseGetVarLenField, 0, 16, 366, false},
        {"a long member list", SysXBrowseGetVarLenField, 0, 16, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        StandInTree tree;
        StandInDevice& device = *tree.device;
        // The values differ from each other, so a list that drops duplicates still reaches the
        // intended length.
        for (size_t i = 1; i <= c.members; ++i)
            device.Groups().AddMember(htonl(static_cast<uint32_t>(i)), false);
        device.UpdateCRC(0); // the CRC is part of the all-fields reply already

        const std::vector<uint8_t> prefix = ReplyPrefix(c.prefix);
        SysXMsgBuffer request = MessageTo(device, SysXMakeOperation(c.command, c.parameter), std::nullopt,
                                          std::nullopt, prefix);
        // The buffer is larger than a message may be and filled with a pattern, so a write into
        // the 548 bytes past the limit can be seen.
        std::vector<uint8_t> reply(2048, 0xAB);
        Deliver(device, request, reply.data());

        EXPECT_TRUE(std::all_of(reply.begin() + SYSXMSGSIZE_MAX, reply.end(), [](uint8_t b) { return b == 0xAB; }));
        if (c.answered) {
            ASSERT_EQ(tree.Sent().size(), 1u);
            EXPECT_LE(tree.Sent()[0].Length(), SYSXMSGSIZE_MAX);
            // For the recursive request the expected data are the named field alone. Unlike
            // SysXUIBrowseGet it adds no CRC; four more bytes would push the reply that is exactly
            // 1500 over the limit.
            const uint32_t data = c.command == SysXBrowseGetVarLenField ? 4u * static_cast<uint32_t>(c.members)
                                                                        : device.GetFieldsLength(c.parameter);
            EXPECT_EQ(tree.Sent()[0].Length(), c.prefix + 24u + data);
        } else {
            EXPECT_TRUE(tree.Sent().empty());
            // The refusal must leave a line in the log, as the requester gets nothing that would
            // tell it why.
            EXPECT_FALSE(LinesContaining("not answered").empty());
        }
    }
}

TEST_F(XNodeMessagesTest, VariableLengthFieldRequestAnswersEachSelectedField)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    device.Groups().AddMember(htonl(3), false);
    device.Groups().AddMember(htonl(1), false);
    device.Members().AddMember(htonl(10), false);
    device.Routers().AddMember(htonl(0x0A000002), false);
    const std::vector<uint8_t> prefix = ReplyPrefix(16);

    struct Case {
        uint16_t parameter;
        std::vector<uint16_t> indexes;
    };
    // The parameter is a field index and not a mask: 1 selects the field with index 1. 0xFFFF
    // selects all three, each answered in a message of its own, and 7, which fits no field, gives
    // no answer.
    const Case cases[] = {{0xFFFF, {0, 1, 2}}, {1, {1}}, {7, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        tree.Sent().clear();
        SysXMsgBuffer request = MessageTo(device, SysXMakeOperation(SysXBrowseGetVarLenField, c.parameter),
                                          std::nullopt, std::nullopt, prefix);
        std::vector<uint8_t> reply(2048, 0);
        Deliver(device, request, reply.data());
        ASSERT_EQ(tree.Sent().size(), c.indexes.size());
        for (size_t k = 0; k < c.indexes.size(); ++k) {
            const uint16_t index = c.indexes[k];
            const CVarLenField* field = device.GetVarLenFields()->GetField(index);
            std::unique_ptr<Embedded> embedded = EmbeddedIn(tree.Sent()[k], 16);
            EXPECT_EQ(embedded->msg.GetOperation(), SysXMakeOperation(SysXBrowseSetVarLenField, index));
            // The mark for whole fields belongs to set-fields messages. A variable-length field is
            // sent whole anyway, so here it must be absent.
            EXPECT_EQ(embedded->msg.GetWords()[0] & SYSX_HDR_WHOLE_FIELDS, 0u);
            ASSERT_EQ(embedded->msg.GetPayloadSize(), field->GetLength());
            EXPECT_EQ(std::memcmp(embedded->msg.GetPayload(), field->GetData(), field->GetLength()), 0);
        }
    }
}

// Variable-length fields travel as their own messages, after the node's
// fields, and a receiver applies them to its own fields.
TEST_F(XNodeMessagesTest, VariableLengthFieldsTravelAsTheirOwnMessages)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    device.SetFieldByte(7, 1, 0x42, true);
    device.Groups().AddMember(htonl(3), true);
    device.Groups().AddMember(htonl(1), true);
    device.Routers().AddMember(htonl(0x0A000002), true);
    // A count, not a mask: the lists with index 0 and 2 were changed. The member list with index 1
    // was left alone and must not be sent.
    EXPECT_EQ(device.GetVarLenFields()->GetFieldsChanged(), 2u);
    device.UpdateHardware(true, false);

    ASSERT_EQ(tree.Sent().size(), 3u);
    EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, 0x0080));
    EXPECT_EQ(tree.Sent()[1].Operation(), SysXMakeOperation(SysXBrowseSetVarLenField, 0));
    EXPECT_EQ(tree.Sent()[2].Operation(), SysXMakeOperation(SysXBrowseSetVarLenField, 2));
    // 3 was added before 1, yet the list is kept in ascending order, as 4-byte numbers in network
    // order.
    const std::vector<uint8_t> sorted = {0, 0, 0, 1, 0, 0, 0, 3};
    EXPECT_EQ(tree.Sent()[1].Payload(), sorted);
    for (size_t i = 1; i < 3; ++i) {
        SysXMsgBuffer buffer = tree.Sent()[i].Buffer();
        CXMsg msg(buffer.data());
        uint32_t stamp = 0;
        EXPECT_TRUE(msg.GetTimeStamp(stamp));
        EXPECT_EQ(stamp, device.GetTimeStamp());
        // These messages go to Send_Internal as well, unlike the set-fields message before them,
        // which goes to routers and clients only.
        EXPECT_EQ(tree.Sent()[i].destinations, static_cast<uint32_t>(Send_Internal | Send_Routers | Send_Clients));
    }
    EXPECT_EQ(device.GetVarLenFields()->GetFieldsChanged(), 0u);
    EXPECT_FALSE(device.IsModified());

    StandInDevice twin(StandInTree::kDeviceId);
    // Delivered in the order of sending: the fixed fields first, then the two lists. The twin has
    // no tree and no lists at first, so all it has afterwards came from these messages.
    for (const CapturedMessage& sent : tree.Sent()) {
        SysXMsgBuffer buffer = sent.Buffer();
        Deliver(twin, buffer);
    }
    EXPECT_TRUE(twin.IsDataEqual(&device));
    EXPECT_TRUE(twin.GetVarLenFields()->IsSameAs(*device.GetVarLenFields()));
    EXPECT_EQ(twin.GetTimeStamp(), device.GetTimeStamp());
}

} // namespace

// --- Synchronising before a deletion -------------------------------------------------------

TEST_F(XNodeMessagesTest, SyncToRouterSendsAllFieldsOfALiveNodeOnly)
{
    StandInTree tree;
    StandInDevice& device = *tree.device;
    ASSERT_TRUE(device.IsLive());
    const uint16_t first = static_cast<uint16_t>(Offset(device, 8) + 10);
    const uint8_t bytes[4] = {'L', 'a', 'm', 'p'};
    SetFieldResult result;
    device.SetField(result, 8, bytes, false, first, static_cast<uint16_t>(first + 3));
    ASSERT_TRUE(result.changed);
    EXPECT_TRUE(device.SyncToRouter());
    ASSERT_EQ(tree.Sent().size(), 1u);
    // Only four bytes of field 8 were written, but the message names all the node's fields: the
    // sync does not depend on what is recorded as changed.
    EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, device.GetFieldMask()));
    EXPECT_EQ(tree.Sent()[0].destinations, static_cast<uint32_t>(Send_Routers | Send_Clients));

    // The router learns the whole node: a twin given the message is equal.
    StandInRouter* router2 = tree.Add(tree.root, std::make_unique<StandInRouter>(6));
    router2->Online(true);
    StandInDevice* twin = tree.Add(router2, std::make_unique<StandInDevice>(StandInTree::kDeviceId));
    ASSERT_FALSE(twin->IsDataEqual(&device));
    SysXMsgBuffer buffer = tree.Sent()[0].Buffer();
    Deliver(*twin, buffer);
    EXPECT_TRUE(twin->IsDataEqual(&device));

    // A design node has no router to tell; the deletion may go on all the same.
    device.SetFlag(CXNode::Live, false);
    // True means that nothing stands in the way of the deletion, not that something was sent; the
    // count of messages stays at one.
    EXPECT_TRUE(device.SyncToRouter());
    EXPECT_EQ(tree.Sent().size(), 1u);
}
