// The line node shared by every kind of device line: its serial map and the
// diagnostics built on it, the system messages it filters before they reach
// its devices, its history records and its text-protocol answers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/HistoryDaliDE.h"
#include "foundation/ReplyBuffer.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/SysXMessageNames.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/ProductInfo.h"
#include "platform/Tick.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using standin::StandInDevice;

constexpr uint32_t kRVoxKind = 5;

// A DALI line whose interface takes every packet.
using linetest::TestLine;

// A line of another kind (as the RVox bus), with a history log that takes
// records as long as a propagated record can be, so that they can be read back.
class OtherLine : public CXSubNet {
public:
    using CXSubNet::CXSubNet;
    // The line's thread and events are ended here, while this class's overrides still apply; once
    // this body has finished, virtual calls would resolve to the base class.
    ~OtherLine() override { KillThreadAndEvents(); }
    // Accepting every family lets the same LineDevice be placed on this line as on the DALI one.
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    std::unique_ptr<CLogDE> CreateHistoryLog(const std::string& name) override
    {
        return std::make_unique<CHistoryDaliDE>(name, 0x10000, 1500, "Other line");
    }
};

// A device of the line that says it is a load, and answers the aggregate queries.
class LineDevice : public StandInDevice {
public:
    // The info stays null except where a test needs a device with product data of its own, such as
    // one made of two nodes.
    LineDevice(uint32_t id, bool load, const CEntity* info = nullptr) : StandInDevice(id, info), m_bLoad(load) {}
    bool IsLoadDevice() const override { return m_bLoad; }
    bool IsControlDevice() const override { return !m_bLoad; }
    // These numbers are what the line prints before the @ in its list of children: a load at id 0
    // reads 2@1.
    uint32_t GetBrenikNetDeviceType() const override { return m_bLoad ? 2 : 3; }
    bool IsUngrouped() const override { return ungrouped; }
    // Counts the call, so that a test can tell whether the line passed a query on or kept it back.
    // The reply buffer must hold at least the four bytes written here, while the reported length
    // follows from the query's command.
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override
    {
        ++asked;
        const uint32_t answer = 1;
        std::memcpy(reply, &answer, sizeof answer);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    }
    uint32_t asked = 0;
    bool ungrouped = false;

private:
    bool m_bLoad;
};

// Members are built in declaration order, so the log capture comes first, then the products, then
// the tree that needs them; they are taken down in reverse. The two line pointers do not own
// anything: tree.Add is given the nodes.
class XSubNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests count lines in the captured log, so the detail level of the subnet
        // facility has to be let through before anything is sent.
        LetThrough(DF_SUBNETS, DL_DETAIL);
        // The DALI line sits at id 0 and the other line at id 1 under the same router; the
        // expected address texts and subnet fields below depend on these ids.
        line = tree.Add(tree.router, std::make_unique<TestLine>(CProductId(CXSubNet::kDaliSubFamily, 0), 0, nullptr));
        AddKind(kRVoxKind, NF_RVoxSubnet, "RVox-like line");
        other = tree.Add(tree.router, std::make_unique<OtherLine>(CProductId(kRVoxKind, 0), 1, nullptr));
    }

    // A device on the line with the serial's two halves (none: no serial written).
    LineDevice* AddDevice(CXSubNet* subnet, uint32_t id, bool withSerial, uint32_t low = 0, uint32_t high = 0,
                          bool load = true, const CEntity* info = nullptr)
    {
        // The serial is written before the device is placed, so that it is already there when the
        // line takes the child in.
        auto device = std::make_unique<LineDevice>(id, load, info);
        if (withSerial)
            device->SetUniqueID(low, high, false);
        LineDevice* placed = tree.Add(static_cast<CXParent*>(subnet), std::move(device));
        // EXPECT and not ASSERT, because gtest's fatal assertions can only stand in functions that
        // return void.
        EXPECT_EQ(placed->GetParent(), subnet) << "device " << id << " not placed";
        return placed;
    }

    CaptureLogFirst capture;
    // The comma expression runs the registration as part of member initialisation, which puts it
    // ahead of the tree's constructor; the body of SetUp would be too late for that.
    bool registered = (standin::RegisterStandInProducts(), true);
    standin::StandInTree tree;
    TestLine* line = nullptr;
    OtherLine* other = nullptr;
};

// ---- The serial map -----------------------------------------------------------------------

TEST_F(XSubNetTest, SerialNumbersAreTheUniqueIdWithEachHalfInHostOrder)
{
    // The argument called low ends up as the upper 32 bits of the serial and high as the lower 32.
    LineDevice* device = AddDevice(line, 1, true, 0x11223344, 0x55667788);
    // Field 2 holds 55 66 77 88 11 22 33 44: the first four bytes make the low half.
    EXPECT_EQ(CXSubNet::GetDeviceSerial(*device), 0x1122334455667788ull);
    // All ones is the value for "no serial", which is why a device that really carries all ones is
    // left out of the map in the next test.
    EXPECT_EQ(CXSubNet::GetDeviceSerial(*AddDevice(line, 2, false)), ~0ull);
    const standin::StandInNode plain(standin::kWorkgroupKind, 3);
    EXPECT_EQ(CXSubNet::GetDeviceSerial(plain), ~0ull) << "a node without field 2 has no serial";
}

TEST_F(XSubNetTest, SerialMapKeepsRealSerialsOfSingleNodeDevicesAndFindsRepeats)
{
    CProductInfo twoNodes(CProductId(standin::kDeviceKind, standin::kDeviceGtin), 161, NF_DaliDevice, "Two nodes",
                          0.0, 2, 0, 9);
    AddDevice(line, 1, true, 7, 1);
    AddDevice(line, 2, true, 7, 1);
    AddDevice(line, 3, true, 0, 0);                   // serial 0
    AddDevice(line, 4, true, 0xFFFFFFFF, 0xFFFFFFFF); // all ones
    AddDevice(line, 5, false);                        // no serial written
    AddDevice(line, 6, true, 9, 1);
    AddDevice(line, 7, true, 9, 1, true, &twoNodes); // a device of two nodes shares its serial
    // The serials are 0x0000000700000001 for devices 1 and 2 and 0x0000000900000001 for device 6.
    const uint64_t repeated = CXSubNet::GetDeviceSerial(*line->GetChild(1));
    const uint64_t single = CXSubNet::GetDeviceSerial(*line->GetChild(6));

    // Only ids 1, 2 and 6 remain: 3, 4 and 5 have no usable serial and 7 is a device of two nodes.
    const CXSubNet::SerialNodeMap expected{{repeated, {1, 2}}, {single, {6}}};
    EXPECT_EQ(line->GetSerialMap(), expected);
    EXPECT_FALSE(line->IsUnique(repeated));
    EXPECT_TRUE(line->IsUnique(single));
    // A serial that the map does not hold counts as unique too.
    EXPECT_TRUE(line->IsUnique(12345));

    // Entering an id again changes nothing.
    line->AddSerialNodeId(line->GetChild(1), 1);
    // A null node is ignored, so no entry for id 9 appears.
    line->AddSerialNodeId(nullptr, 9);
    EXPECT_EQ(line->GetSerialMap(), expected);

    DeviceStatistics stats;
    line->GetDevicesStats(stats);
    EXPECT_EQ(stats.devices, 7u);
    // This counts devices and not serials: one serial shared by two devices adds 2.
    EXPECT_EQ(stats.repeatedSerials, 2u);
    EXPECT_EQ(line->GetRepeatedDevicesCount(), 2u); // both ids of the one repeated serial

    // The repeated serial: the line, then each of its devices, all under the flag.
    std::vector<DiagnosticsRecord> records;
    std::vector<uint32_t> counters;
    line->GetDiagnosticsData(records, CXSubNet::kRepeatedSerialFlag, counters);
    std::vector<CXNode*> flagged;
    for (const DiagnosticsRecord& record : records) {
        // The call may add records for other checks as well, so only those that carry exactly this
        // flag are gathered, in the order they were added.
        if (record.failedChecks == CXSubNet::kRepeatedSerialFlag) {
            flagged.push_back(record.node);
            EXPECT_TRUE(record.text.empty());
        }
    }
    EXPECT_EQ(flagged, (std::vector<CXNode*>{line, line->GetChild(1), line->GetChild(2)}));
    records.clear();
    // With no check selected, the repeated serial must not be reported although it is still in the
    // map.
    line->GetDiagnosticsData(records, 0, counters);
    for (const DiagnosticsRecord& record : records)
        EXPECT_NE(record.failedChecks, CXSubNet::kRepeatedSerialFlag);

    // Taking the children out takes their ids out; the last one takes the serial.
    std::unique_ptr<CXNode> second(line->RemoveSubNode(2, false));
    // Only id 1 is left under the serial, so it is unique again and the count falls from 2 to 0,
    // not to 1.
    EXPECT_TRUE(line->IsUnique(repeated));
    EXPECT_EQ(line->GetRepeatedDevicesCount(), 0u);
    std::unique_ptr<CXNode> first(line->RemoveSubNode(1, false));
    EXPECT_EQ(line->GetSerialMap(), (CXSubNet::SerialNodeMap{{single, {6}}}));
    // Id 99 was never entered under this serial; removing it must leave the entry and its id 6
    // alone.
    line->RemoveSerialNodeId(single, 99);
    EXPECT_EQ(line->GetSerialMap().at(single), std::vector<uint32_t>{6});
}

TEST_F(XSubNetTest, RootObserversHearOfLoadsComingAndGoing)
{
    standin::NodeEventRecorder recorder;
    tree.root->AttachObserver(&recorder);
    LineDevice* load = AddDevice(line, 1, false, 0, 0, true);
    AddDevice(line, 2, false, 0, 0, false);
    // Two devices were added but one event is expected, since the control device is not announced.
    ASSERT_EQ(recorder.Count(CXSubNet::kNodeAddedCode), 1u);
    for (const auto& event : recorder.events) {
        if (event.low == CXSubNet::kNodeAddedCode) {
            // The event names the root first and then the load that was added.
            EXPECT_EQ(event.nodes, (std::vector<CXNode*>{tree.root, load}));
        }
    }
    // RemoveSubNode hands the node back to the caller, so a unique_ptr takes it over; otherwise it
    // would leak.
    std::unique_ptr<CXNode> control(line->RemoveSubNode(2, false));
    EXPECT_EQ(recorder.Count(CXSubNet::kNodeRemovedCode), 0u);
    std::unique_ptr<CXNode> removed(line->RemoveSubNode(1, false));
    EXPECT_EQ(recorder.Count(CXSubNet::kNodeRemovedCode), 1u);
    // The recorder is a local and dies before the fixture's tree, so it must be off the root
    // before the tree's own teardown can raise events.
    tree.root->DetachObserver(&recorder);
}

// ---- System messages ----------------------------------------------------------------------

// A message to the line's device (or to the node), with operation data when given.
struct LineMessage {
    // The operation data is what the line's filters see as the first parameter. A data value of 0
    // still counts as given, so withData decides and not the value.
    LineMessage(const CXNode& to, uint16_t command, bool withData, uint32_t data = 0)
        : message(to, command, 0)
    {
        if (withData)
            message.msg.AddOperationData(data);
    }
    CXMsg& Msg() { return message.msg; }
    NodeMessage message;
};

// Each command is sent twice, without and with data. The second pass shows that the missing data
// was the reason for the drop and not the command itself.
TEST_F(XSubNetTest, LevelAndSceneCommandsWithoutDataAreDropped)
{
    LineDevice* device = AddDevice(other, 4, false);
    const uint16_t commands[] = {SysXDirectLevelLastTP, SysXCallSceneLastTP, SysXStoreSceneFromTempLevels,
                                 SysXModifyProportionWithSceneMask, SysXDirectProportionWithSceneMask,
                                 SysXCallSceneLEDOnly};
    for (const uint16_t command : commands) {
        SCOPED_TRACE(command);
        // The log is captured anew for each command, because exactly one line is expected per
        // pass.
        CaptureLog();
        device->received.clear();
        LineMessage bare(*device, command, false);
        ASSERT_TRUE(bare.message.ok);
        other->MessageFromQ(bare.Msg(), nullptr);
        EXPECT_TRUE(device->received.empty());
        EXPECT_EQ(LinesContaining("CXSubNet::MessageFromQ - HasParam1 is false, returning").size(), 1u);

        LineMessage withData(*device, command, true, 5);
        other->MessageFromQ(withData.Msg(), nullptr);
        ASSERT_EQ(device->received.size(), 1u);
        // The upper 16 bits of the operation word hold the command and the lower 16 its parameter.
        EXPECT_EQ(device->received[0].operation >> 16, command);
    }
}

TEST_F(XSubNetTest, EmergencyOutOfBandTestsReachOnlyDaliDevices)
{
    LineDevice* onOther = AddDevice(other, 4, false);
    LineDevice* onDali = AddDevice(line, 4, false);
    for (const uint16_t command : {uint16_t{SysXStartEmergencyOOBFT}, uint16_t{SysXStartEmergencyOOBDT}}) {
        SCOPED_TRACE(command);
        CaptureLog();
        onOther->received.clear();
        onDali->received.clear();
        // This message does carry data, so its refusal comes from the kind of line and not from a
        // missing parameter.
        LineMessage toOther(*onOther, command, true, 1);
        other->MessageFromQ(toOther.Msg(), nullptr);
        EXPECT_TRUE(onOther->received.empty());
        EXPECT_EQ(LinesContaining("CXSubNet::MessageFromQ - emergency OOB not supported on this subnet").size(), 1u);

        LineMessage bare(*onDali, command, false);
        line->MessageFromQ(bare.Msg(), nullptr);
        EXPECT_TRUE(onDali->received.empty());
        EXPECT_EQ(LinesContaining("HasParam1 is false").size(), 1u);

        LineMessage withData(*onDali, command, true, 1);
        line->MessageFromQ(withData.Msg(), nullptr);
        EXPECT_EQ(onDali->received.size(), 1u);
        // The one line is still that of the other line's message above; the DALI line has added
        // none.
        EXPECT_EQ(LinesContaining("emergency OOB not supported").size(), 1u);
    }
}

// The data is a duration in ticks, added to the current tick count to give the deadline; 0 stands
// for no deadline. The manual clock makes the limits exact: 5000 + 500 gives 5500.
TEST_F(XSubNetTest, ControlHistorySetsADeadlineThatRunsOut)
{
    ManualClock clock(5000);
    auto send = [this](bool withData, uint32_t data) {
        LineMessage message(*line, SysXControlHistory, withData, data);
        line->MessageFromQ(message.Msg(), nullptr);
    };
    send(true, 500);
    EXPECT_EQ(line->GetHistoryControlDeadline(), 5500u);
    EXPECT_TRUE(line->IsHistoryControlActive());
    // At 5499 the control is still active; at 5500, the deadline itself, it is not.
    clock.Advance(499);
    EXPECT_TRUE(line->IsHistoryControlActive());
    clock.Advance(1);
    EXPECT_FALSE(line->IsHistoryControlActive());
    EXPECT_EQ(line->GetHistoryControlDeadline(), 0u) << "a deadline that has passed is forgotten";

    // A running deadline is set first, so that the 0 after it has something to clear.
    send(true, 500);
    send(true, 0);
    EXPECT_EQ(line->GetHistoryControlDeadline(), 0u) << "0 only clears";
    EXPECT_FALSE(line->IsHistoryControlActive());

    // Now plus the data wraps to 0, which would mean no deadline.
    send(true, 0u - platform::TickCount32());
    // The clock stands at 5500, so the data is 4294961796 and the 32-bit sum is 0; 1 is stored in
    // its place.
    EXPECT_EQ(line->GetHistoryControlDeadline(), 1u);

    // The deadline of 1 is still stored here, so the message without data is seen both to clear it
    // and to raise an assertion.
    const size_t before = AllAsserts();
    send(false, 0);
    EXPECT_EQ(line->GetHistoryControlDeadline(), 0u);
    EXPECT_GT(AllAsserts(), before);
}

TEST_F(XSubNetTest, PropagatedHistoryRecordsAreStoredWithinThePayload)
{
    // Records of 0, 1 and 255 bytes use 1, 2 and 256 bytes of the payload.
    std::vector<uint8_t> payload = {0, 1, 0xAA, 255};
    // The values run from 0 to 254, so the last byte of the longest record is 254, checked below.
    // The whole payload is 1 + 2 + 256 = 259 bytes.
    for (int i = 0; i < 255; ++i)
        payload.push_back(static_cast<uint8_t>(i));
    NodeMessage message(*other, SysXPropagateHistory, 0, payload.data(), static_cast<uint16_t>(payload.size()));
    ASSERT_TRUE(message.ok);
    // The log is looked up before the message is sent and the same object is read afterwards, so
    // the rows below are those of the line's own log.
    auto* log = dynamic_cast<CHistoryBaseDE*>(other->FindHistoryLog());
    ASSERT_NE(log, nullptr);
    other->MessageFromQ(message.msg, nullptr);
    ASSERT_EQ(log->GetLiveEntryCount(), 3u);
    const uint16_t lengths[] = {0, 1, 255};
    for (int32_t row = 0; row < 3; ++row) {
        const ByteBagEntry* entry = log->GetEntry(row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->byteCount, lengths[row]);
        EXPECT_EQ(entry->address, 0u) << "from this computer";
    }
    EXPECT_EQ(log->GetEntry(1)->bytes[0], 0xAA);
    EXPECT_EQ(log->GetEntry(2)->bytes[254], 254);

    // A length byte that promises more than is left ends the walk; what came before it stays.
    CaptureLog();
    // The first record, 01 02, is complete and is stored. The next length byte promises 9 bytes
    // with only 2 left, so the count rises from 3 to 4 and no further.
    const uint8_t overrun[] = {2, 0x01, 0x02, 9, 0x03, 0x04};
    NodeMessage cut(*other, SysXPropagateHistory, 0, overrun, sizeof overrun);
    other->MessageFromQ(cut.msg, nullptr);
    EXPECT_EQ(log->GetLiveEntryCount(), 4u);
    EXPECT_EQ(log->GetNewestLiveEntry()->byteCount, 2u);
    EXPECT_EQ(LinesContaining("runs past the payload").size(), 1u);

    // A message without a payload raises an assertion and stores nothing, not even a record of
    // length 0.
    const size_t before = AllAsserts();
    NodeMessage empty(*other, SysXPropagateHistory, 0);
    other->MessageFromQ(empty.msg, nullptr);
    EXPECT_GT(AllAsserts(), before);
    EXPECT_EQ(log->GetLiveEntryCount(), 4u);
}

TEST_F(XSubNetTest, RawProtocolMessageGoesToTheNodeEverywhere)
{
    // Whatever was sent while the tree was being built is dropped, so that the message under test
    // is the only one.
    tree.Sent().clear();
    const uint8_t bytes[] = {3, 0x50, 0xFF, 0x05};
    line->SendRawProtocolMessage(bytes, sizeof bytes);
    ASSERT_EQ(tree.Sent().size(), 1u);
    const standin::CapturedMessage& sent = tree.Sent()[0];
    EXPECT_EQ(sent.Operation(), SysXMakeOperation(SysXSendProtocolDirect, 0));
    EXPECT_EQ(sent.Payload(), std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
    EXPECT_EQ(sent.destinations, 7u);
    // The captured words are parsed into a message again and the address is resolved from the
    // root, which proves that it leads back to this line.
    SysXMsgBuffer buffer = sent.Buffer();
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_EQ(msg.FindAddressedNode(tree.root), line);
}

// ---- Text-protocol queries ------------------------------------------------------------------

TEST_F(XSubNetTest, DeviceTypesAndAddressesListTheChildren)
{
    // Each child is listed as type@id+1 with commas between: the load at id 0 gives 2@1, the
    // control device at id 2 gives 3@3. The gap at id 1 leaves no empty item.
    AddDevice(line, 0, false, 0, 0, true);
    AddDevice(line, 2, false, 0, 0, false);
    BrenikNetMsg query(100);
    query.SetAddressParts({static_cast<int32_t>(tree.router->GetID()), 0});

    // Into the growable reply, which is made large enough for a whole line.
    ReplyBuffer text;
    query.SetTextReply(&text);
    // This reply is too short for the seven characters, on purpose: with a growable reply set, its
    // four bytes do not limit the text.
    uint8_t reply[4] = {};
    uint32_t length = sizeof reply;
    ASSERT_TRUE(line->ServiceBrenikNetQuery(query, reply, length));
    EXPECT_EQ(length, 7u);
    EXPECT_GE(text.GetCapacity(), CXSubNet::kChildrenReplySize);
    // Reading the data as a C string relies on a terminating zero in the buffer, which the length
    // of 7 does not count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.GetData())), "2@1,3@3");

    // Without one, the text is cut to the fixed reply.
    query.SetTextReply(nullptr);
    // The line is told of only four of the five bytes. The cut text fills them with no terminator
    // counted, so it is compared by length.
    char fixed[5] = {};
    length = 4;
    ASSERT_TRUE(line->ServiceBrenikNetQuery(query, reinterpret_cast<uint8_t*>(fixed), length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(fixed, 4), "2@1,");
}

TEST_F(XSubNetTest, LoadQueriesForAnotherLineAreNotAnswered)
{
    LineDevice* device = AddDevice(line, 0, false);
    struct Case {
        uint16_t command;
        uint32_t subnetField;
        bool answered;
    };
    // The subnet field counts from 1: the line at id 0 answers to 1 and not to 2. A field of 0 is
    // answered as well.
    const Case cases[] = {{160, 2, false}, {162, 2, false}, {160, 1, true}, {162, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " subnet " << c.subnetField);
        device->asked = 0;
        BrenikNetMsg query(c.command);
        query.SetAddressParts({static_cast<int32_t>(tree.router->GetID()), 0});
        query.SetSubnetField(c.subnetField);
        uint8_t reply[8] = {};
        uint32_t length = sizeof reply;
        EXPECT_EQ(line->ServiceBrenikNetQuery(query, reply, length), c.answered);
        // A refused query must not reach the device at all; checking the return value alone would
        // not show that.
        EXPECT_EQ(device->asked, c.answered ? 1u : 0u);
    }
}

// ---- Reports, statistics and texts ----------------------------------------------------------

TEST_F(XSubNetTest, ReportCollectionTakesTheLineAndItsDevicesBySelection)
{
    LineDevice* load = AddDevice(line, 0, false, 0, 0, true);
    LineDevice* control = AddDevice(line, 1, false, 0, 0, false);
    struct Case {
        uint32_t flags;
        std::vector<CXNode*> nodes;
    };
    // Bit 8 takes the line, 1 the control devices and 2 the loads, so 11 takes them all; 4 takes
    // none of them. The line comes first and the devices follow in child order, not in the order
    // of the bits.
    const Case cases[] = {
        {8, {line}}, {1, {control}}, {2, {load}}, {11, {line, load, control}}, {4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<GroupingRecord> list;
        line->CollectForReport(list, c.flags);
        std::vector<CXNode*> nodes;
        for (const GroupingRecord& record : list)
            nodes.push_back(record.node);
        EXPECT_EQ(nodes, c.nodes);
    }
}

TEST_F(XSubNetTest, DeviceStatisticsCountTheStatusOfEachDevice)
{
    struct Case {
        uint32_t status;
        bool ungrouped;
    };
    // Bit 2 (0x4) is set in the first and third device, giving two missing; bits 3, 25 and 26 are
    // set once each. The second and third are ungrouped.
    const Case cases[] = {{0x4, false}, {1u << 3 | 1u << 25, true}, {1u << 26 | 0x4, true}, {0, false}};
    uint32_t id = 0;
    for (const Case& c : cases) {
        LineDevice* device = AddDevice(line, id++, false);
        device->GetNodeData()->SetFieldU32(10, 0, c.status, false);
        device->ungrouped = c.ungrouped;
    }
    // The line adds to what the router's other lines counted.
    DeviceStatistics stats;
    // The total must come to 10 + 4 = 14; a line that assigned its count would give 4.
    stats.devices = 10;
    line->GetDevicesStats(stats);
    EXPECT_EQ(stats.devices, 14u);
    EXPECT_EQ(stats.missing, 2u);
    EXPECT_EQ(stats.ungrouped, 2u);
    EXPECT_EQ(stats.status3, 1u);
    EXPECT_EQ(stats.status25, 1u);
    EXPECT_EQ(stats.status26, 1u);
    EXPECT_EQ(stats.repeatedSerials, 0u);
    EXPECT_EQ(stats.panelsWithoutFascia, 0u);
}

TEST_F(XSubNetTest, DeviceAddressTextFallsBackToTheDottedAddress)
{
    LineDevice* device = AddDevice(line, 3, false);
    EXPECT_EQ(line->GetDeviceAddressText(3), device->GetNameAtAddress());
    EXPECT_EQ(other->GetDeviceAddressText(9), "6.2.10");
    // This line has no parent, so there is no address to build from and the text is empty.
    OtherLine alone(CProductId(kRVoxKind, 0), 0, nullptr);
    EXPECT_EQ(alone.GetDeviceAddressText(9), "");
}

TEST_F(XSubNetTest, LogBytesWritesTheLengthAndEveryByte)
{
    CaptureLog();
    const uint8_t bytes[] = {0x01, 0xAB, 0x00};
    line->LogBytes(bytes, sizeof bytes);
    // The count stands in brackets, then two upper-case hex digits for each byte; the zero at the
    // end is written like the others and does not end the list.
    EXPECT_EQ(LinesContaining("[3],01,AB,00").size(), 1u);
}

} // namespace
