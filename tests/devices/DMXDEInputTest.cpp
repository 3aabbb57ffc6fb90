#include "devices/DMXDE.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/WfmAction.h"
#include "tests/support/DMXTestBed.h"
#include "tests/support/LogCapture.h"

using dmxtest::DMXTestBed;

namespace {

class DMXDEInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        bed = std::make_unique<DMXTestBed>();
        channel = bed->channel;
        bed->line->mode = 0;
        bed->Sent().clear();
    }
    void TearDown() override { bed.reset(); }

    void Frames(const std::vector<uint32_t>& values)
    {
        for (const uint32_t value : values)
            channel->ReceiveInputValue(value);
    }
    // The levels the input drove the target device to.
    static std::vector<uint16_t> Driven(const devicetest::RecordingDevice& device)
    {
        std::vector<uint16_t> levels;
        for (const auto& call : device.driven)
            levels.push_back(call.level);
        return levels;
    }
    static std::vector<uint32_t> Repeat(uint32_t value, size_t count) { return std::vector<uint32_t>(count, value); }
    static std::vector<uint32_t> Toggle(uint32_t a, uint32_t b, size_t count)
    {
        std::vector<uint32_t> values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(i % 2 == 0 ? a : b);
        return values;
    }
    static std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::unique_ptr<DMXTestBed> bed;
    CDMXDE* channel = nullptr;
};

const uint16_t kLevel10 = CDMXDE::ValueToLevel(10);
const uint16_t kLevel20 = CDMXDE::ValueToLevel(20);
const uint16_t kLevel50 = CDMXDE::ValueToLevel(50);

// Frames from a fresh channel (the first frame is a change) and the levels acted on.
TEST_F(DMXDEInputTest, FramesAreActedOnAsTheTargetWants)
{
    struct Case {
        const char* what;
        uint8_t target;
        std::vector<uint32_t> frames;
        std::vector<uint16_t> levels;
    };
    const Case cases[] = {
        {"subnet 2 acts on every new value at once", 2, {10, 10, 20, 20, 20, 10}, {kLevel10, kLevel20, kLevel10}},
        {"a toggling line acts at every sixth frame", 0, Toggle(10, 20, 13), {kLevel20, kLevel20}},
        {"a held value acts once, at its fifth repeat", 0, Repeat(50, 6), {kLevel50}},
        {"and not again while held", 0, Repeat(50, 20), {kLevel50}},
        {"held for five frames it does not act", 0, Repeat(50, 5), {}},
        // Six changes, the last acted on as the sixth; its repeats then add nothing.
        {"the sixth change acts and its repeats do not", 0, Join(Toggle(10, 20, 6), Repeat(20, 8)), {kLevel20}},
        // The change count runs on over a settled value: three changes, a held value, three more.
        {"changes count on across a settled value", 0,
         Join(Join(Toggle(10, 20, 3), Repeat(10, 6)), Toggle(20, 10, 3)), {kLevel10, kLevel20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDMXDE* fresh = bed->AddChannel(20 + static_cast<uint32_t>(&c - cases));
        DMXTestBed::SetInput(*fresh, c.target, DMXTestBed::kTargetId);
        devicetest::RecordingDevice& target = c.target == 2 ? *bed->target2 : *bed->target0;
        target.driven.clear();
        for (const uint32_t value : c.frames)
            fresh->ReceiveInputValue(value);
        EXPECT_EQ(Driven(target), c.levels);
    }
}

TEST_F(DMXDEInputTest, ActingDrivesTheTargetDeviceAtOnce)
{
    DMXTestBed::SetInput(*channel, 0, DMXTestBed::kTargetId);
    Frames(Repeat(255, 6));
    ASSERT_EQ(bed->target0->driven.size(), 1u);
    const auto& call = bed->target0->driven[0];
    EXPECT_EQ(call.level, 51200);
    EXPECT_EQ(call.colour, 0u);
    EXPECT_EQ(call.fade, 0u);
    EXPECT_EQ(call.firstCommand, 1u);
    EXPECT_EQ(call.scene, 0xFFFF);
    EXPECT_EQ(bed->target0->GetTargetLevel(), 51200);
    EXPECT_TRUE(bed->target2->driven.empty());
    EXPECT_TRUE(bed->Sent().empty());
}

TEST_F(DMXDEInputTest, ATargetThatIsNotThereIsLeftAlone)
{
    struct Case {
        uint8_t target;
        uint8_t device;
    };
    for (const Case c : {Case{1, DMXTestBed::kTargetId}, Case{0, 99}, Case{7, DMXTestBed::kTargetId},
                         Case{254, DMXTestBed::kTargetId}}) {
        CDMXDE* fresh = bed->AddChannel(40 + c.target);
        DMXTestBed::SetInput(*fresh, c.target, c.device, DMXTestBed::kGroup);
        for (const uint32_t value : Repeat(100, 6))
            fresh->ReceiveInputValue(value);
    }
    EXPECT_TRUE(bed->target0->driven.empty());
    EXPECT_TRUE(bed->target2->driven.empty());
    EXPECT_TRUE(bed->Sent().empty());
}

TEST_F(DMXDEInputTest, AGroupTargetGetsALevelAction)
{
    struct Case {
        uint32_t fade;
        uint32_t sent;
    };
    for (const Case c : {Case{0, 10}, Case{250, 250}}) {
        bed->Sent().clear();
        DMXTestBed::SetInput(*channel, CDMXDE::kTargetGroup, 0, DMXTestBed::kGroup, c.fade);
        Frames(Repeat(c.fade == 0 ? 127 : 255, 6));
        ASSERT_EQ(bed->Sent().size(), 1u) << c.fade;
        const standin::CapturedMessage& sent = bed->Sent()[0];
        EXPECT_EQ(sent.Operation(), SysXMakeOperation(SysXAction, CDMXDE::kGroupLevelAction));
        const std::vector<uint8_t> payload = sent.Payload();
        ASSERT_EQ(payload.size(), WfmAction::kSize);
        const WfmAction action = WfmAction::FromBytes(payload.data());
        EXPECT_EQ(action.GetFadeTime(), c.sent);
        EXPECT_EQ(action.GetScene(), (DMXTestBed::kGroup << 16) | CDMXDE::kGroupLevelAction);
        EXPECT_TRUE(action.IsRoutable());
        EXPECT_EQ(action.GetValue(), CDMXDE::ValueToLevel(c.fade == 0 ? 127 : 255));
        // Addressed to the group.
        CXMsg msg;
        SysXMsgBuffer buffer = sent.Buffer();
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        EXPECT_TRUE(msg.IsGroupMessage());
        EXPECT_EQ(msg.GetGroup(), DMXTestBed::kGroup);
    }
    EXPECT_TRUE(bed->target0->driven.empty());
}

TEST_F(DMXDEInputTest, AValueBeyondOneByteIsRefused)
{
    DMXTestBed::SetInput(*channel, 2, DMXTestBed::kTargetId);
    Frames({256, 0xFFFF, 40});
    EXPECT_EQ(Driven(*bed->target2), std::vector<uint16_t>{CDMXDE::ValueToLevel(40)});
    EXPECT_EQ(LinesContaining("is no DMX value").size(), 2u);
}

TEST_F(DMXDEInputTest, AChannelWithoutRouterReportsAndActsOnNothing)
{
    CDMXDE alone(standin::kDmxDeviceKind, 1, nullptr);
    alone.SetDefaults(0);
    alone.ReceiveInputValue(30);
    EXPECT_FALSE(LinesContaining("Assert in file DMXDE.cpp").empty());
}

} // namespace
