/*
 * Sends numbered queries straight to devices in a test bed and checks the answered flag, the reply
 * word, the reply length and the error code. The fixture offers one load and one device that is
 * not a load, and a helper wraps queries whose reply fits one 32-bit word. That word goes in as a
 * start value and comes back as the reply, so a running sum can pass from device to device. Tests
 * with longer or textual replies build the message and buffer themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/Device.h"
#include "foundation/ReplyBuffer.h"
#include "model/NodeData.h"
#include "model/records/BrenikNetMsg.h"
#include "tests/support/DeviceTestBed.h"

using devicetest::DeviceTestBed;
using devicetest::RecordingDevice;

namespace {

class DeviceQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        bed = std::make_unique<DeviceTestBed>();
        load = bed->device;
        control = bed->AddDevice(30, false);
    }

    struct Answer {
        bool answered;
        uint32_t word;
        uint32_t length;
        uint32_t error;
    };
    // start goes into the reply word before the call because some queries read it: 160 adds to it.
    // length goes in as the 4 bytes of room and comes back as the size the device reports.
    Answer Ask(CDevice* device, uint16_t command, uint32_t group = 0, uint32_t start = 0)
    {
        BrenikNetMsg query(command);
        query.SetGroup(group);
        uint32_t word = start;
        uint32_t length = sizeof(word);
        const bool answered = device->ServiceBrenikNetQuery(query, reinterpret_cast<uint8_t*>(&word), length);
        return {answered, word, length, query.GetErrorCode()};
    }

    std::unique_ptr<DeviceTestBed> bed;
    RecordingDevice* load = nullptr;
    RecordingDevice* control = nullptr;
};

TEST_F(DeviceQueriesTest, LoadLevelIsARoundedPercentage)
{
    // At 512 per percent, 767 is 1.498 and rounds to 1, while 768 is 1.5 and rounds to 2. Level 1
    // would round to 0 but must read 1, so a lit load does not look off.
    const std::pair<uint16_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {256, 1}, {512, 1}, {767, 1}, {768, 2},
                                                   {25600, 50}, {51200, 100}};
    for (const auto& [level, percent] : cases) {
        load->SetCurrentLevelForTest(level);
        const Answer answer = Ask(load, 152);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.word, percent) << level;
        EXPECT_EQ(answer.length, 4u);
    }
}

TEST_F(DeviceQueriesTest, LoadLevelOfANonLoadIsItsState)
{
    control->SetNodeStatus(0x10, 0);
    const Answer answer = Ask(control, 152);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.word, control->GetNodeStatus());
}

TEST_F(DeviceQueriesTest, UnsupportedQueriesSayError12)
{
    for (const uint16_t command : {70, 73, 75, 199}) {
        const Answer answer = Ask(load, command);
        EXPECT_FALSE(answer.answered) << command;
        EXPECT_EQ(answer.error, 12u) << command;
    }
    // These are refused with error 0, so a caller has to check the answered flag even when no
    // error is set.
    for (const uint16_t command : {162, 163}) {
        EXPECT_FALSE(Ask(load, command).answered);
        EXPECT_EQ(Ask(load, command).error, 0u);
    }
}

TEST_F(DeviceQueriesTest, PowerConsumptionSumsOverDevices)
{
    load->loadPower = 12.5;
    control->loadPower = 2.0;
    // The word carries the bits of a float, hence memcpy instead of a conversion. Starting at 1.0
    // shows that a device adds to what it is given: 1.0 + 12.5 + 2.0 = 15.5.
    float sum = 1.0f;
    uint32_t word = 0;
    std::memcpy(&word, &sum, sizeof(sum));
    word = Ask(load, 160, 0, word).word;
    word = Ask(control, 160, 0, word).word;
    std::memcpy(&sum, &word, sizeof(sum));
    EXPECT_FLOAT_EQ(sum, 15.5f);

    // A missing device adds nothing.
    load->SetNodeStatus(4, 0);
    std::memcpy(&sum, &(word = Ask(load, 160, 0, word).word), sizeof(sum));
    EXPECT_FLOAT_EQ(sum, 15.5f);
}

TEST_F(DeviceQueriesTest, GroupPowerConsumptionCountsOnlyMembers)
{
    load->loadPower = 10.0;
    load->SetGroupMemberEx(4, false);
    // Group 0 is no wildcard: the load is in group 4, so 0 and 5 are answered with a sum of 0
    // rather than refused.
    for (const auto& [group, expected] : {std::pair<uint32_t, float>{0, 0.0f}, {5, 0.0f}, {4, 10.0f}}) {
        const Answer answer = Ask(load, 161, group);
        EXPECT_TRUE(answer.answered);
        float sum = 0;
        std::memcpy(&sum, &answer.word, sizeof(sum));
        EXPECT_FLOAT_EQ(sum, expected) << group;
    }
}

TEST_F(DeviceQueriesTest, SceneInfoCopiesTheWholeTable)
{
    load->PutSceneEntry(0, 0x1234);
    BrenikNetMsg query(167);
    uint8_t reply[272] = {};
    uint32_t length = sizeof(reply);
    ASSERT_TRUE(load->ServiceBrenikNetQuery(query, reply, length));
    EXPECT_EQ(length, 272u);
    EXPECT_EQ(0, std::memcmp(reply, load->GetNodeData()->GetFieldData(CDevice::kSceneField), sizeof(reply)));
    EXPECT_EQ(reply[0], 0x12);

    // length is both room and result, so it is set again before each call. Four bytes are too few
    // for the table, and the non-load refuses even with room.
    length = 4;
    EXPECT_FALSE(load->ServiceBrenikNetQuery(query, reply, length));
    length = sizeof(reply);
    EXPECT_FALSE(control->ServiceBrenikNetQuery(query, reply, length));
}

TEST_F(DeviceQueriesTest, InputsOfChildlessDeviceAreZero)
{
    // The nonzero start value shows that the device writes the 0 itself.
    const Answer answer = Ask(control, 151, 0, 0xAAAA);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.word, 0u);
}

TEST_F(DeviceQueriesTest, DeviceListOfALoadAndBelowADevice)
{
    EXPECT_FALSE(Ask(load, 100).answered);
    BrenikNetMsg below(100);
    below.SetAddressParts({0, 2, 30, 1});
    uint32_t word = 0;
    uint32_t length = 4;
    EXPECT_FALSE(control->ServiceBrenikNetQuery(below, reinterpret_cast<uint8_t*>(&word), length));
    EXPECT_EQ(below.GetErrorCode(), 24u);
    // A device without children answers an empty list.
    const Answer empty = Ask(control, 100);
    EXPECT_TRUE(empty.answered);
    EXPECT_EQ(empty.length, 0u);
}

TEST_F(DeviceQueriesTest, GroupQueryListsTheMatchingDevices)
{
    load->SetGroupMemberEx(6, false);
    control->SetGroupMemberEx(6, false);
    // Both devices append to one buffer, so the call order fixes the order in the text, and size
    // ends as the length of the joined list.
    auto list = [&](uint8_t category) {
        ReplyBuffer reply(4);
        BrenikNetMsg query(164);
        query.SetGroup(6);
        query.SetCategory(category);
        query.SetVersionByte(0x83); // version 3: address paths
        query.SetTextReply(&reply);
        uint8_t word[4] = {};
        uint32_t size = 0;
        EXPECT_TRUE(load->ServiceBrenikNetQuery(query, word, size));
        EXPECT_TRUE(control->ServiceBrenikNetQuery(query, word, size));
        return std::make_pair(std::string(reinterpret_cast<const char*>(reply.GetData())), size);
    };
    const auto [both, bothSize] = list(0);
    EXPECT_EQ(both, "@" + load->GetAddressPath() + ",@" + control->GetAddressPath());
    EXPECT_EQ(bothSize, both.size());
    EXPECT_EQ(list(1).first, "@" + load->GetAddressPath());
    EXPECT_EQ(list(2).first, ""); // neither is a control device here
}

} // namespace
