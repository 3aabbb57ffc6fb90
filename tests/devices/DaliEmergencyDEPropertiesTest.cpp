/*
 * Checks how the emergency unit presents itself as numbered properties: what a stored byte looks
 * like as a word or text, which edits it takes, and which entries it lists. A test puts raw values
 * into the status field or into field 3, then goes through GetProperty or SetProperty with the
 * definition looked up for the same id. The two areas stay apart: settings such as the prolong
 * time live in field 3, readings such as the battery charge in the status field. Expected texts
 * are mostly fetched from GetLang by number rather than spelled out.
 */
#include "devices/DaliEmergencyDE.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/TimeOfDayWord.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "model/SysXMessageNames.h"
#include "tests/support/EmergencyUnitBed.h"
#include "tests/support/LogCapture.h"

namespace {

using emergencytest::EmergencyUnitBed;
using Unit = CDaliEmergencyDE;

constexpr uint32_t kRefused = 0x10000;
constexpr uint32_t kSupported = 1;

class DaliEmergencyPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // Features known: the unit is no unknown type, whose edits are all refused.
        bed.PutStatusByte(Unit::kFeaturesByte, 0x01);
    }

    uint32_t Word(uint32_t id, uint32_t* result = nullptr)
    {
        uint32_t value = 0;
        const uint32_t r = unit.GetProperty(id, &value, GetPropertyDefinition(id), true);
        if (result != nullptr)
            *result = r;
        return value;
    }
    // The buffer is zeroed and strnlen stops at its end, so a text that fills the 64 bytes without
    // a terminator is still read within bounds.
    std::string Text(uint32_t id, uint32_t* result = nullptr)
    {
        char value[64] = {};
        const uint32_t r = unit.GetProperty(id, value, GetPropertyDefinition(id), true);
        if (result != nullptr)
            *result = r;
        return std::string(value, strnlen(value, sizeof(value)));
    }
    uint32_t SetWord(uint32_t id, uint32_t value)
    {
        return unit.SetProperty(id, &value, GetPropertyDefinition(id));
    }
    // Copies at most 63 characters into the zeroed buffer, so the last byte stays a terminator and
    // longer text is cut.
    uint32_t SetText(uint32_t id, const std::string& text)
    {
        char value[64] = {};
        std::strncpy(value, text.c_str(), sizeof(value) - 1);
        return unit.SetProperty(id, value, GetPropertyDefinition(id));
    }
    uint8_t E2(unsigned n) const { return unit.GetNodeData()->GetFieldData(3)[n]; }
    void PutE2(unsigned n, uint8_t value) { unit.GetNodeData()->SetFieldByte(3, n, value, false); }

    EmergencyUnitBed bed;
    // Bound to the unit inside bed, so bed has to stay declared first: members are initialised in
    // declaration order.
    Unit& unit = *bed.unit;
};

TEST_F(DaliEmergencyPropertiesTest, TheProlongTimeIsKeptInHalfMinutes)
{
    struct Row {
        uint32_t seconds;
        uint32_t result;
        uint8_t stored;
    };
    // Seconds are divided by 30 and the rest dropped, 59 giving 1, but 10 is raised to 1 so that a
    // short time does not turn into none. 7620 / 30 = 254 is the largest step taken; 7650 would be
    // 255 and is refused. The refused rows expect the 254 left by the row before, so their order
    // counts.
    const Row rows[] = {
        {10, kSupported, 1},    {0, kSupported, 0},      {59, kSupported, 1},
        {7620, kSupported, 254}, {7650, kRefused, 254}, {0xFFFFFFFF, kRefused, 254},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(SetWord(200, row.seconds), row.result);
        EXPECT_EQ(E2(Unit::kProlongTimeByte), row.stored);
        EXPECT_EQ(Word(200), row.stored * 30u);
    }
}

TEST_F(DaliEmergencyPropertiesTest, BatteryChargeIsShownInPercent)
{
    struct Row {
        uint8_t charge;
        const char* text;
    };
    // The charge is a share of 254, so 127 / 254 is 50%. 255 is not a charge but an unknown
    // reading.
    for (const Row row : {Row{127, "50%"}, Row{254, "100%"}, Row{0, "0%"}, Row{255, "<100"}}) {
        bed.PutStatusByte(Unit::kBatteryChargeByte, row.charge);
        EXPECT_EQ(Text(201), row.text);
    }
}

TEST_F(DaliEmergencyPropertiesTest, LampTimesAreShownInHoursAndOnlyResetToZero)
{
    const std::string hour = GetLang().GetText(1808);
    const std::string hours = GetLang().GetText(1809);
    // The emergency time counts single hours, the total time steps of four, so 5 reads as 20
    // hours. A count of 1 takes the singular word.
    bed.PutStatusByte(Unit::kLampEmergencyTimeByte, 1);
    EXPECT_EQ(Text(202), "1 " + hour);
    bed.PutStatusByte(Unit::kLampEmergencyTimeByte, 17);
    bed.PutStatusByte(Unit::kLampTotalTimeByte, 5);
    EXPECT_EQ(Text(202), "17 " + hours);
    EXPECT_EQ(Text(203), "20 " + hours);
    uint32_t result = 0;
    bed.PutStatusByte(Unit::kLampTotalTimeByte, 255);
    Text(203, &result);
    EXPECT_TRUE(result & 0x100000) << "overflowed counter";

    // A refused text leaves the counter at 17. "-0" and the empty text are refused too, although a
    // lenient number parser would take them for 0.
    for (const char* bad : {"5", "", "abc", "0x1", "-0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SetText(202, bad), kRefused);
        EXPECT_EQ(bed.StatusByte(Unit::kLampEmergencyTimeByte), 17);
    }
    EXPECT_TRUE(bed.tree->Sent().empty());
    // One edit on 203 clears both counters and sends a single operation, whose upper 16 bits hold
    // the command. The unit word after the 0 is accepted.
    EXPECT_EQ(SetText(203, "0 " + hours), kSupported);
    EXPECT_EQ(bed.StatusByte(Unit::kLampEmergencyTimeByte), 0);
    EXPECT_EQ(bed.StatusByte(Unit::kLampTotalTimeByte), 0);
    const std::vector<uint32_t> sent = bed.SentOperations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0] >> 16, Unit::kCmdSysXClearLampTime);
}

TEST_F(DaliEmergencyPropertiesTest, TheTestDayAndWeekComeFromTheRandomAddress)
{
    // 3640 is a multiple of both 7 and 52, so the 23 left over decides: 23 % 7 = 2 picks text 398,
    // and 23 % 52 = 23 is shown as week 24.
    unit.SetRandomAddress(7 * 52 * 10 + 7 * 3 + 2, false); // day 2 (Tuesday), week 23 + 1
    const uint32_t random = unit.GetRandomAddress();
    const std::string expected = GetLang().GetText(396 + random % 7) + ", week " + std::to_string(random % 52 + 1);
    uint32_t result = 0;
    EXPECT_EQ(Text(198, &result), expected);
    EXPECT_EQ(result & 0x8, 0u);
}

TEST_F(DaliEmergencyPropertiesTest, TestStatesAndTimesAreShown)
{
    // 0x06 sets the done bits of both tests. Without them the stored time is not shown, as the
    // last two checks confirm.
    bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x06);
    bed.PutStatusWord(Unit::kFunctionTestTimeWord, 1234567);
    bed.PutStatusWord(Unit::kDurationTestTimeWord, 7654321);
    bed.PutStatusWord(Unit::kDurationResultWord, 3600);
    EXPECT_EQ(Word(207), 1234567u);
    EXPECT_EQ(Word(209), 7654321u);
    EXPECT_EQ(Text(208), GetLang().GetText(680));
    EXPECT_EQ(Text(210), GetLang().GetText(680) + ": " + FormatOffsetDuration(TimeOfDayWord(3600)));
    bed.PutStatusWord(Unit::kDurationResultWord, Unit::kResultFailed);
    EXPECT_EQ(Text(210), GetLang().GetText(679)) << "a failure without a duration";
    // A test in progress takes precedence over the failed result still stored.
    unit.SetNodeStatus(Unit::kStatusDurationTestInProgress, 2);
    EXPECT_EQ(Text(210), GetLang().GetText(651));
    bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x00);
    EXPECT_EQ(Word(207), 0u) << "no valid result, no time";
    EXPECT_EQ(Text(208), GetLang().GetText(412));
}

TEST_F(DaliEmergencyPropertiesTest, TheEmergencyLevelIsOfferedForAdjustableUnitsOnly)
{
    {
        CPropertyList list;
        unit.BuildProperties(list);
        ASSERT_NE(list.Find(196), nullptr);
        for (const uint32_t id : {197u, 198u, 199u, 200u, 201u, 202u, 203u, 207u, 208u, 209u, 210u})
            EXPECT_NE(list.Find(id), nullptr) << id;
        for (const uint32_t id : {204u, 205u, 206u})
            EXPECT_EQ(list.Find(id), nullptr) << id;
    }
    EXPECT_EQ(SetWord(204, 25600), kRefused);
    bed.PutStatusByte(Unit::kFeaturesByte, Unit::kFeatureAdjustableLevel);
    PutE2(Unit::kEmergencyMinLevelByte, 100);
    PutE2(Unit::kEmergencyMaxLevelByte, 200);
    CPropertyList list;
    unit.BuildProperties(list);
    for (const uint32_t id : {204u, 205u, 206u})
        EXPECT_NE(list.Find(id), nullptr) << id;
    // Full level lies above the limit of 200, yet the edit succeeds and stores 200. The 60000
    // further down is refused outright and changes nothing.
    EXPECT_EQ(SetWord(204, CDevice::kLevelFull), kSupported);
    EXPECT_EQ(E2(Unit::kEmergencyLevelByte), 200) << "held at the maximum";
    EXPECT_EQ(Word(204), unit.PercentToLevel(200));
    EXPECT_EQ(Word(205), unit.PercentToLevel(100) / 512);
    EXPECT_EQ(SetWord(204, 60000), kRefused);
    EXPECT_EQ(E2(Unit::kEmergencyLevelByte), 200);
}

TEST_F(DaliEmergencyPropertiesTest, ReadOnlyReadingsCarryTheirFlags)
{
    uint32_t result = 0;
    PutE2(Unit::kRatedDurationByte, 255);
    Word(199, &result);
    EXPECT_TRUE(result & 0x8) << "unknown rated duration";
    // The rated duration is stored in steps of two minutes: 90 x 120 s = 10800 s. 255 stands for
    // unknown.
    PutE2(Unit::kRatedDurationByte, 90);
    EXPECT_EQ(Word(199, &result), 10800u);
    EXPECT_EQ(result & 0x8, 0u);
    EXPECT_EQ(Text(197), GetLang().GetText(653)) << "features 0x01: non-maintained";
}

TEST_F(DaliEmergencyPropertiesTest, TheTypeNameNamesTheEmergencyType)
{
    const std::string product = bed.product->GetTypeName();
    ASSERT_FALSE(product.empty());
    EXPECT_EQ(unit.GetTypeName(), product + " " + GetLang().GetText(653));
    bed.PutStatusByte(Unit::kFeaturesByte, Unit::kFeatureMaintained);
    EXPECT_EQ(unit.GetTypeName(), product + " " + GetLang().GetText(652));
}

TEST_F(DaliEmergencyPropertiesTest, AnUnknownTypeShowsItsTextAndRefusesEdits)
{
    bed.PutStatusByte(Unit::kFeaturesByte, 0xFF);
    uint32_t result = 0;
    EXPECT_EQ(Text(197, &result), GetLang().GetText(654));
    EXPECT_TRUE(result & 0x8000);
    // On a known type 60 seconds would store 2; here the byte has to stay 0.
    SetWord(200, 60);
    EXPECT_EQ(E2(Unit::kProlongTimeByte), 0);
}

TEST_F(DaliEmergencyPropertiesTest, TheLampTimesAreEditedOnlineAndSomeLoadEntriesHidden)
{
    ShowHideVector states;
    unit.NotifyProperty(0, 0, false, states);
    // Returns a pointer into states, or null where the id has no entry. A hidden property needs an
    // entry with show off, so a missing entry fails the test as well.
    auto find = [&](uint32_t id) -> const PropsItemState* {
        for (const PropsItemState& state : states) {
            if (state.id == id)
                return &state;
        }
        return nullptr;
    };
    for (const uint32_t id : {202u, 203u}) {
        const PropsItemState* state = find(id);
        ASSERT_NE(state, nullptr) << id;
        EXPECT_TRUE(state->show);
        EXPECT_FALSE(state->readOnly) << "the unit is live";
    }
    for (const uint32_t id : {119u, 126u, 127u}) {
        const PropsItemState* state = find(id);
        ASSERT_NE(state, nullptr) << id;
        EXPECT_FALSE(state->show);
    }
}

} // namespace
