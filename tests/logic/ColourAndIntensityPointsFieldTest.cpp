#include "logic/ColourAndIntensityPointsField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/VarLenFields.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

LoTPoint Point(uint32_t intensity, uint8_t timeBase, int16_t minutes, uint8_t colourKind = 0, uint16_t first = 0,
               uint16_t second = 0)
{
    LoTPoint point;
    point.intensity = intensity;
    point.timeBase = timeBase;
    point.minutes = minutes;
    point.colourKind = colourKind;
    point.first = first;
    point.second = second;
    return point;
}

bool Same(const LoTPoint& a, const LoTPoint& b)
{
    return a.intensity == b.intensity && a.timeBase == b.timeBase && a.minutes == b.minutes &&
           a.colourKind == b.colourKind && a.first == b.first && a.second == b.second;
}

constexpr uint32_t kSunrise = 6 * 3600; // 06:00
constexpr uint32_t kSunset = 18 * 3600; // 18:00

class PointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_EVENTS, DL_DETAIL);
        field = new CColourAndIntensityPointsField();
        fields.AddField(field);
    }

    CVarLenFields fields;
    CColourAndIntensityPointsField* field = nullptr; // owned by fields
};

TEST_F(PointsTest, PointsAreStoredSixteenBytesEachInNetworkOrder)
{
    const std::vector<LoTPoint> points = {Point(51200, 1, -30, 32, 370), Point(25600, 2, 45, 16, 0x4000, 0x8000)};
    ASSERT_TRUE(field->SetPoints(points));
    ASSERT_EQ(field->GetLength(), 32u);
    const uint8_t* bytes = field->GetData();
    const uint8_t first[16] = {0, 0, 0xC8, 0, 1, 0, 0xFF, 0xE2, 32, 0, 0x01, 0x72, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(first, first + 16));
    const std::vector<LoTPoint> back = field->GetPoints();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(Same(back[0], points[0]));
    EXPECT_TRUE(Same(back[1], points[1]));
}

TEST_F(PointsTest, OnlyADifferentVectorMarksTheFieldChanged)
{
    const std::vector<LoTPoint> points = {Point(0, 0, 0), Point(51200, 0, 1440)};
    ASSERT_TRUE(field->SetPoints(points));
    EXPECT_TRUE(field->IsLastChanged());
    EXPECT_TRUE(field->IsChanged());
    EXPECT_EQ(fields.GetFieldsChanged(), 1u);
    field->ClearChanged();
    ASSERT_EQ(fields.GetFieldsChanged(), 0u);

    EXPECT_TRUE(field->SetPoints(points));
    EXPECT_FALSE(field->IsLastChanged());
    EXPECT_FALSE(field->IsChanged());
    EXPECT_EQ(fields.GetFieldsChanged(), 0u);

    EXPECT_TRUE(field->SetPoints({Point(0, 0, 0), Point(51200, 0, 1439)}));
    EXPECT_TRUE(field->IsLastChanged());
    EXPECT_TRUE(field->IsChanged());
    EXPECT_EQ(fields.GetFieldsChanged(), 1u);
}

TEST_F(PointsTest, MoreThan1615BytesAreRefusedAndTheOldPointsStay)
{
    std::vector<LoTPoint> hundred(100, Point(100, 0, 10));
    EXPECT_TRUE(field->SetPoints(hundred));
    EXPECT_EQ(field->GetPointCount(), 100u);

    std::vector<LoTPoint> tooMany(101, Point(200, 0, 20));
    EXPECT_FALSE(field->SetPoints(tooMany));
    EXPECT_EQ(field->GetPointCount(), 100u);
    EXPECT_EQ(field->GetPoint(0).intensity, 100u);
    EXPECT_EQ(field->GetLength(), 1600u);
    EXPECT_FALSE(LinesContaining("1616 bytes of Light over Time points refused").empty());

    // Packed bytes from a message obey the same limit, and must be whole points.
    std::vector<uint8_t> packed(1616, 0);
    field->SetFromPacked(packed.data(), static_cast<uint32_t>(packed.size()), nullptr);
    EXPECT_EQ(field->GetPointCount(), 100u);
    field->SetFromPacked(packed.data(), 20, nullptr);
    EXPECT_EQ(field->GetPointCount(), 100u);
}

TEST_F(PointsTest, PackedPointsFromAMessageAreStoredWithoutBeingSentOn)
{
    CColourAndIntensityPointsField source;
    ASSERT_TRUE(source.SetPoints({Point(1, 0, 0), Point(2, 0, 60)}));
    field->SetFromPacked(source.GetData(), source.GetLength(), nullptr);
    EXPECT_EQ(field->GetPointCount(), 2u);
    EXPECT_TRUE(field->IsSameAs(source));
    EXPECT_FALSE(field->IsChanged());
    EXPECT_TRUE(field->IsModifiedSinceSave());

    CColourAndIntensityPointsField copy(source);
    EXPECT_TRUE(copy.IsSameAs(source));
    EXPECT_EQ(copy.GetLength(), 32u);
    EXPECT_EQ(copy.GetPoint(1).intensity, 2u);
    EXPECT_FALSE(copy.IsChanged());
}

TEST_F(PointsTest, TheCurveLengthIsTheLastPointsTime)
{
    EXPECT_EQ(field->GetCurveMinutes(), 1440);
    EXPECT_TRUE(field->IsDayAligned());
    struct Case {
        int16_t lastMinutes;
        bool aligned;
    };
    for (const Case c : {Case{720, false}, Case{1440, true}, Case{2880, true}, Case{1441, false}, Case{0, true},
                         Case{-30, true}}) {
        field->SetPoints({Point(0, 0, 0), Point(0, 0, c.lastMinutes)});
        EXPECT_EQ(field->GetCurveMinutes(), c.lastMinutes);
        EXPECT_EQ(field->IsDayAligned(), c.aligned) << c.lastMinutes;
    }
}

TEST_F(PointsTest, FindPointInterpolatesLevelAndColourTemperatureBetweenSunriseBasedPoints)
{
    // From sunrise to an hour after it: level 0 to full, 300 to 100 mirek.
    field->SetPoints({Point(0, 1, 0, 32, 300), Point(51200, 1, 60, 32, 100), Point(51200, 0, 1440, 32, 100)});
    struct Case {
        uint32_t t;
        uint32_t level;
        uint16_t colourTemperature;
    };
    const Case cases[] = {{6 * 3600, 0, 300}, {6 * 3600 + 15 * 60, 12800, 250}, {6 * 3600 + 30 * 60, 25600, 200},
                          {7 * 3600, 51200, 100}};
    for (const Case& c : cases) {
        LoTLookup out;
        ASSERT_TRUE(field->FindPoint(c.t, kSunrise, kSunset, out)) << c.t;
        EXPECT_EQ(out.level, c.level) << c.t;
        EXPECT_TRUE(out.hasColour);
        EXPECT_EQ(out.colourKind, 32u);
        EXPECT_EQ(out.colourTemperature, c.colourTemperature) << c.t;
    }
    EXPECT_FALSE(LinesContaining("FindPoint() sl 0 Level 25600 el 51200").empty());

    // Before sunrise no pair brackets the time.
    LoTLookup out;
    EXPECT_FALSE(field->FindPoint(5 * 3600, kSunrise, kSunset, out));
    EXPECT_EQ(LinesContaining("FindPoint() no point found in time range").size(), 1u);
    // A later sunrise moves the curve with it.
    ASSERT_TRUE(field->FindPoint(7 * 3600, 6 * 3600 + 30 * 60, kSunset, out));
    EXPECT_EQ(out.level, 25600u);
}

TEST_F(PointsTest, ChromaticityIsInterpolatedAndCarriedFromTheLastLookup)
{
    // 0.25/0.5 to 0.5/0.25 over 100 minutes after midnight.
    field->SetPoints({Point(0, 0, 0, 16, 0x4000, 0x8000), Point(51200, 0, 100, 16, 0x8000, 0x4000),
                      Point(51200, 0, 200, 32, 250)});
    LoTLookup out;
    ASSERT_TRUE(field->FindPoint(50 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.colourKind, 16u);
    EXPECT_DOUBLE_EQ(out.x, 0.375);
    EXPECT_DOUBLE_EQ(out.y, 0.375);
    EXPECT_EQ(out.level, 25600u);

    // From a chromaticity point towards a colour temperature, the last colour
    // temperature (the initial 20) is where the line starts.
    ASSERT_TRUE(field->FindPoint(150 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.colourKind, 32u);
    EXPECT_EQ(out.colourTemperature, 135u);
}

TEST_F(PointsTest, PointsWithoutChangeCarryTheLastValueOnce)
{
    field->SetPoints({Point(10000, 0, 0, 32, 200), Point(51202, 0, 60, 0), Point(51202, 0, 120, 255)});
    LoTLookup out;
    ASSERT_TRUE(field->FindPoint(10 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.level, 10000u) << "first use of the point: its own level";
    EXPECT_TRUE(out.hasColour);
    EXPECT_EQ(out.colourTemperature, 200u);
    ASSERT_TRUE(field->FindPoint(20 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.level, 51202u) << "the same point again: no change";
    EXPECT_FALSE(out.hasColour);

    // A point without colour or level gives neither.
    ASSERT_TRUE(field->FindPoint(90 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.level, 51202u);
    EXPECT_FALSE(out.hasColour);
}

TEST_F(PointsTest, PointsAtTheSameMinuteStepWithoutDividingByZero)
{
    // At the step's own minute the later point holds.
    field->SetPoints({Point(0, 0, 60), Point(40000, 0, 60), Point(40000, 0, 120)});
    LoTLookup out;
    ASSERT_TRUE(field->FindPoint(60 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.level, 40000u);
    ASSERT_TRUE(field->FindPoint(90 * 60, kSunrise, kSunset, out));
    EXPECT_EQ(out.level, 40000u);

    // A single point at midnight answers for midnight only.
    field->SetPoints({Point(300, 0, 0)});
    ASSERT_TRUE(field->FindPoint(0, kSunrise, kSunset, out));
    EXPECT_EQ(out.level, 300u);
    EXPECT_FALSE(field->FindPoint(60, kSunrise, kSunset, out));
}

} // namespace
