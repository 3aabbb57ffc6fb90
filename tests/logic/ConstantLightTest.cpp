// Constant light and open-loop scene recall: the output steps regulation
// sends from light readings, and the scene a reading selects.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/logic/EngineTestFixture.h"

namespace {

using enginetest::Sent;
using enginetest::Word;

constexpr uint8_t kRegulating = 5;
constexpr uint16_t kPolledInput = 77;

class ConstantLightTest : public enginetest::EngineTest {
protected:
    static WfmAction Reading(uint16_t group, uint8_t reading, uint32_t source = 1)
    {
        return Record(Word(group, 1, 0, 42), WfmAction::kNone, static_cast<uint16_t>((reading * 254 + 199) / 200),
                      source);
    }
    // A polled input's value as the container keeps it from the routed records.
    void SetPolledInput(uint16_t id, uint16_t value)
    {
        WfmAction record = Record(Word(999, 0, 0, 121));
        record.SetPolled(id, value);
        bed.Route(record);
        bed.ClearSent();
    }
    std::vector<Sent> ToGroup(uint32_t group) const
    {
        std::vector<Sent> sent;
        for (const Sent& one : QueuedActions())
            if (one.message.groupNumber == group)
                sent.push_back(one);
        return sent;
    }
};

// ---- Closed loop --------------------------------------------------------------------------

TEST_F(ConstantLightTest, RegulationStepsByTheTimeSinceTheLastReadingAndSlowRatesLimitTheStepToFourPercent)
{
    struct Case {
        const char* name;
        uint8_t upRate;
        int32_t step; // 75 % x 60 s x 25600 / 12000 = 9600 before the rate
    };
    const Case cases[] = {
        {"both rates 1: limited", 1, 1024},
        {"up rate 2: doubled", 2, 19200},
        {"up rate -2: halved", 0xFE, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.ClearSent();
        CXEvent* entry = Entry(RE_ConstantLight, Word(5, 1, 0, 5), Word(6, 1, 0, 5));
        ASSERT_EQ(entry->GetPercentage(), 75u);
        entry->SetUpRate(c.upRate, false);
        entry->SetTransientByte(CXEventBase::kTrLightReading, 255, false);

        // A constant-light scene call on the in group: mirrored to the out group, then settling.
        Trigger(entry, Record(Word(5, 1, 2, 15), 0));
        std::vector<Sent> sent = ToGroup(6);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(6, 1, 2, 15));
        EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrCLTarget), 100u);

        // Settled and on target: regulating, nothing to change.
        Advance(1100);
        bed.ClearSent();
        Trigger(entry, Reading(5, 100));
        EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrEngineState), kRegulating);
        EXPECT_TRUE(ToGroup(6).empty());

        // A minute later it is too dark.
        Advance(6000);
        Trigger(entry, Reading(5, 50));
        sent = ToGroup(6);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(6, 1, 0, 51));
        EXPECT_EQ(sent[0].message.parameter, 51u);
        EXPECT_EQ(static_cast<int32_t>(sent[0].record.GetValue()), 25600 + c.step);
        EXPECT_EQ(sent[0].record.GetFadeTime(), 6000u);
        EXPECT_FALSE(sent[0].record.IsRoutable());
        EXPECT_EQ(static_cast<int32_t>(entry->GetTransientWord(CXEventBase::kTrCLDirectProportion)), c.step);
    }
}

TEST_F(ConstantLightTest, ReadingsFasterThanEveryOneAndAHalfSecondsAreDiscarded)
{
    CXEvent* entry = Entry(RE_ConstantLight, Word(5, 1, 0, 5), Word(6, 1, 0, 5));
    entry->SetTransientByte(CXEventBase::kTrLightReading, 255, false);
    Trigger(entry, Record(Word(5, 1, 2, 15), 0));
    Advance(1100);
    Trigger(entry, Reading(5, 100));
    bed.ClearSent();

    Advance(100);
    Trigger(entry, Reading(5, 50));
    EXPECT_TRUE(ToGroup(6).empty());
    // The discarded reading left the clock of the last one: the next step counts from that.
    Advance(100);
    Trigger(entry, Reading(5, 50));
    const std::vector<Sent> sent = ToGroup(6);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetFadeTime(), 800u); // at least 8 s
}

TEST_F(ConstantLightTest, TwoSensorsOnTheInGroupAreAveraged)
{
    CXEvent* entry = Entry(RE_ConstantLight, Word(5, 1, 0, 5), Word(6, 1, 0, 5));
    Trigger(entry, Reading(5, 100, 1));
    Trigger(entry, Reading(5, 140, 2));
    EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrLightReading), 120u);
}

// ---- Open loop constant light -------------------------------------------------------------------

TEST_F(ConstantLightTest, OpenLoopSkipsTwoScenesWithTheSameTarget)
{
    CXEvent* entry = Entry(RE_OLoopConstantLight, Word(5, 1, 0, 84), Word(6, 1, 0, 84));
    entry->SetRecordWord(CXEventBase::kWord14, kPolledInput, false);
    // Targets 200 180 160 140 120 100 100 60 ...: scenes 6 and 7 share a target.
    entry->SetConstantLightTargetLevel(6, 100, false, false);
    entry->SetTransientByte(CXEventBase::kTrLightReading, 255, false);
    Trigger(entry, Record(Word(5, 1, 0, 15), 0));
    SetPolledInput(kPolledInput, 127); // a sensor value: reading 100

    entry->ArmTimer(500);
    RunTimer(entry);
    EXPECT_EQ(Remaining(entry), 500u); // polled again in 5 s
    EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrEngineState), kRegulating);
    // The reading 100 lies in the span of scenes 7-8 (100 to 60), whose
    // ideal is 70 % (17920); the empty span of scenes 6-7 is left out.
    const std::vector<Sent> sent = ToGroup(6);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(6, 1, 0, 51));
    EXPECT_EQ(sent[0].record.GetValue(), 25600u + 1024u);
    EXPECT_FALSE(LinesContaining("CLIdealProportionToSend 17920").empty());
}

// ---- Open loop scene recall ----------------------------------------------------------------------

TEST_F(ConstantLightTest, AReadingRecallsTheSceneOfItsBand)
{
    struct Case {
        const char* name;
        uint8_t code; // 42 light sensor, 37 direct level, 0 polled
        uint16_t value;
        uint8_t scene; // index; 0xFF: nothing recalled
    };
    // Thresholds 1 (for 0), 25, 50, 75, 100, 125, 150, 175, then unused, 255 at scene 16.
    const Case cases[] = {
        {"direct level 60 %", 37, 60 * 512, 2},
        {"light reading 0", 42, 0, 0},
        {"light reading 130", 42, (130 * 254 + 199) / 200, 5},
        {"polled 60", 0, 60, 2},
        {"polled 255: no band", 0, 255, 15},
        {"polled 176: the band of 175 up to 255", 0, 176, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.ClearSent();
        CXEvent* entry = Entry(RE_LoopSceneRecall, Word(5, 1, 0, 86), Word(6, 2, 0, 86));
        // A latest reading far from every case's, so that none falls in the dead band.
        entry->SetTransientByte(CXEventBase::kTrLightReading, 100, false);
        entry->SetFadeTime(300, false);
        if (c.code == 0) {
            entry->SetRecordWord(CXEventBase::kWord16, kPolledInput, false);
            SetPolledInput(kPolledInput, c.value);
            entry->ArmTimer(500);
            RunTimer(entry);
        } else {
            Trigger(entry, Record(Word(5, 1, 0, c.code), WfmAction::kNone, c.value));
        }
        const std::vector<Sent> sent = ToGroup(6);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(6, 2, c.scene, 14));
        EXPECT_EQ(sent[0].record.GetFadeTime(), 300u);
        EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrLastScene), c.scene);
        entry->DisarmTimer(); // the next case's clock must not poll this one
    }
}

TEST_F(ConstantLightTest, SceneRecallIgnoresSmallChangesAndNeverRepeatsItsLastScene)
{
    CXEvent* entry = Entry(RE_LoopSceneRecall, Word(5, 1, 0, 86), Word(6, 2, 0, 86));
    entry->SetTransientByte(CXEventBase::kTrLightReading, 255, false);
    const auto level = [&](uint16_t percent) {
        Trigger(entry, Record(Word(5, 1, 0, 37), WfmAction::kNone, static_cast<uint16_t>(percent * 512)));
        return ToGroup(6).size();
    };
    EXPECT_EQ(level(60), 1u);
    EXPECT_EQ(level(62), 1u); // within the dead band of 4
    EXPECT_EQ(level(70), 1u); // the same band: scene 3 again is not sent
    EXPECT_EQ(level(80), 2u); // scene 4
    EXPECT_EQ(ToGroup(6).back().record.GetScene(), Word(6, 2, 3, 14));
}

} // namespace
