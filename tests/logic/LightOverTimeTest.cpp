// Light over Time: a scene call starts the curve, timer steps send its level
// and colour to the action group, an off scene stops it.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "logic/ColourAndIntensityPointsField.h"
#include "tests/logic/EngineTestFixture.h"

namespace {

using enginetest::Sent;
using enginetest::Word;

constexpr uint8_t kIdle = 0;
constexpr uint8_t kIntensityAndColour = 2;
constexpr uint32_t kMinutes = 6000; // hundredths

class LightOverTimeTest : public enginetest::EngineTest {
protected:
    // A whole minute of the calendar clock, so that the run starts exactly on it.
    LightOverTimeTest() { clock.SetWallClock({1'700'000'040, 0}); }

    // A day-long curve from off to full, from 153 to 370 mirek, repeated every hour.
    CXEvent* LightOverTime()
    {
        CXEvent* entry = Entry(RE_ColourTempSequencer, Word(5, 1, 0, 98), Word(7, 1, 0, 98));
        CColourAndIntensityPointsField* points = entry->GetLoTPoints();
        EXPECT_NE(points, nullptr);
        if (points == nullptr)
            return entry;
        LoTPoint first;
        first.intensity = 0;
        first.colourKind = CColourAndIntensityPointsField::kColourTemperature;
        first.first = 153;
        LoTPoint last = first;
        last.minutes = 1440;
        last.intensity = 51200;
        last.first = 370;
        points->SetPoints({first, last});
        entry->SetLoTOption(1, 1, false); // the run counts from its start
        entry->SetLoTRepeatMinutes(60, false);
        entry->DisarmTimer();
        entry->SetState(kIdle, false);
        bed.ClearSent();
        return entry;
    }
    std::vector<Sent> Steps() const
    {
        std::vector<Sent> steps;
        for (const Sent& one : QueuedActions())
            if (one.message.parameter == 98)
                steps.push_back(one);
        return steps;
    }
};

TEST_F(LightOverTimeTest, AnHourlyRepeatRunsTheDaysCurveInAnHour)
{
    CXEvent* entry = LightOverTime();
    Trigger(entry, Record(Word(5, 1, 2, 14), 100));
    EXPECT_EQ(entry->GetState(), kIntensityAndColour);
    EXPECT_EQ(Remaining(entry), 500u);
    // The scene call itself is passed on to the action group.
    std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(7, 1, 2, 14));
    EXPECT_EQ(sent[0].record.GetFadeTime(), 100u);

    struct Step {
        uint32_t minutes;  // since the scene call
        uint16_t level;    // the curve at 24 times that
        uint16_t mirek;
    };
    const Step steps[] = {
        {30, 25600, 261},  // noon of the curve
        {45, 38400, 315},  // 18:00
        {60, 51200, 370},  // its end
    };
    uint32_t at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.minutes);
        bed.ClearSent();
        Advance(step.minutes * kMinutes - at);
        at = step.minutes * kMinutes;
        sent = Steps();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(7, 1, 0, 98));
        EXPECT_NEAR(sent[0].record.GetValue(), step.level, 30);
        EXPECT_EQ(sent[0].record.GetFadeTime(), 500u);
        EXPECT_EQ(sent[0].record.GetColourKind(), CColourAndIntensityPointsField::kColourTemperature);
        EXPECT_NEAR(sent[0].record.GetColourFirst(), step.mirek, 1);
        EXPECT_EQ(Remaining(entry), 500u); // shortened repeats step every 5 s
    }

    // Past the curve's end a repeating run starts over...
    entry->SetLoTOption(0, 1, false);
    bed.ClearSent();
    Advance(5 * kMinutes);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(entry->GetState(), kIntensityAndColour);
    Advance(500);
    sent = Steps();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LT(sent[0].record.GetValue(), 100u); // 2 minutes into the curve

    // ...and one that does not repeat stops.
    entry->SetLoTOption(0, 0, false);
    bed.ClearSent();
    Advance(65 * kMinutes);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(entry->GetState(), kIdle);
}

TEST_F(LightOverTimeTest, AnOffSceneInTheTriggerBlockStopsTheRun)
{
    struct Case {
        const char* name;
        uint8_t block;
        uint8_t state;
        uint32_t remaining;
    };
    const Case cases[] = {
        {"scene 15 in the trigger block", 1, kIdle, 360000},
        {"scene 15 in another block", 2, kIntensityAndColour, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXEvent* entry = LightOverTime();
        Trigger(entry, Record(Word(5, 1, 2, 14), 100));
        ASSERT_EQ(entry->GetState(), kIntensityAndColour);
        bed.ClearSent();
        Trigger(entry, Record(Word(5, c.block, 14, 14), 100));
        EXPECT_EQ(entry->GetState(), c.state);
        EXPECT_EQ(Remaining(entry), c.remaining);
        // Either way the call goes on to the action group.
        const std::vector<Sent> sent = QueuedActions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(7, c.block, 14, 14));
    }
}

} // namespace
