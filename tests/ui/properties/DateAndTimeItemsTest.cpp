// The date and time items of the properties grid, headless: the day and month
// lists, the time-range parts and the words they give back, the time item's
// in-place fields, and the round trip from raw value to item and back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyDateRangePart.h"
#include "ui/properties/GridPropertyDay.h"
#include "ui/properties/GridPropertyDayAndMonth.h"
#include "ui/properties/GridPropertyMonth.h"
#include "ui/properties/GridPropertyOffset.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/GridPropertyTimeRangePart.h"
#include "ui/properties/GridPropertyTimeType.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"

namespace {

// Expected texts are fetched by id, so the cases compare entries of the language table and not a
// fixed wording.
const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

// Counts the captured log lines that report an assertion; this depends on the capture started in
// SetUp. Tests compare it with 0 at their end to show that odd input was handled without one.
size_t Asserts()
{
    return LinesContaining("Assert in file").size();
}

// Builds the text an offset shows when it is not being edited: the signed number, a space and the
// unit, as in "-30" followed by text 1810.
std::string Minutes(const std::string& number)
{
    return number + " " + L(1810);
}

// Gives each test a category that owns the items it adds. The helpers hand out plain pointers,
// which stay good until the fixture goes; items made in a loop gather under the same parent, so a
// case must use the pointer it was given and not look for its item by position.
class DateAndTimeItemsTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    template <class Item>
    Item* Add(std::unique_ptr<Item> item)
    {
        // Ownership moves to the parent here. The cast back to the concrete type relies on
        // AddChildItem returning the very item it was given.
        return static_cast<Item*>(parent.AddChildItem(std::move(item)));
    }

    CGridPropertyDayAndMonth* DayAndMonth(uint32_t day, uint32_t month, bool allowEvery)
    {
        return Add(std::make_unique<CGridPropertyDayAndMonth>("When", "", day, month, allowEvery));
    }

    CGridPropertyTimeRangePart* Part(uint32_t word)
    {
        // The address is that of the by-value parameter, so it is valid only during this call.
        return Add(std::make_unique<CGridPropertyTimeRangePart>("Start", "", &word));
    }

    static uint32_t WordOf(const CGridPropertyTimeRangePart& part)
    {
        // The start value matches no expected word, so a call that wrote nothing would fail the
        // comparison.
        uint32_t word = 0xDEADBEEF;
        part.GetTimeOfDayWord(word);
        return word;
    }

    CXTPPropertyGridItemCategory parent{"Term"};
};

// The month is the first child and the day the second. A different number of children or another
// type gives null, which the tests assert on before they use the pointer.
CGridPropertyMonth* MonthOf(const CGridPropertyDayAndMonth& item)
{
    return item.GetChildren().size() == 2 ? dynamic_cast<CGridPropertyMonth*>(item.GetChildren()[0].get()) : nullptr;
}

CGridPropertyDay* DayOf(const CGridPropertyDayAndMonth& item)
{
    return item.GetChildren().size() == 2 ? dynamic_cast<CGridPropertyDay*>(item.GetChildren()[1].get()) : nullptr;
}

TEST_F(DateAndTimeItemsTest, ADayAndMonthShowsItsDayAndMonthAndListsTheMonthsDays)
{
    // 255 stands for "every" in both fields. Day texts follow on from 352 for the 1st, so the 30th
    // is 381, and month texts from 1271 for January, so June is 1276. Allowing "every" adds one
    // choice to each list: June has 30 + 1 = 31 days to choose from and 12 + 1 = 13 months.
    struct Case {
        const char* name;
        uint32_t day, month;
        bool allowEvery;
        std::string dayText, monthText;
        size_t dayChoices, monthChoices;
        uint32_t readDay, readMonth;
    } cases[] = {
        // Out of range without every: the 1st of January.
        {"day 0, month 13", 0, 13, false, L(352), L(1271), 31, 12, 1, 1},
        {"day 40, month 0", 40, 0, false, L(352), L(1271), 31, 12, 1, 1},
        {"30 April", 30, 4, false, L(381), L(1274), 30, 12, 30, 4},
        {"31 December", 31, 12, false, L(382), L(1282), 31, 12, 31, 12},
        // Every month: the every-day choice and 31 days.
        {"every day of every month", 255, 255, true, L(200), L(349), 32, 13, 255, 255},
        {"the 3rd of every month", 3, 255, true, L(354), L(349), 32, 13, 3, 255},
        {"every day of June", 255, 6, true, L(200), L(1276), 31, 13, 255, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridPropertyDayAndMonth* item = DayAndMonth(c.day, c.month, c.allowEvery);
        ASSERT_NE(item, nullptr);
        CGridPropertyDay* day = DayOf(*item);
        CGridPropertyMonth* month = MonthOf(*item);
        ASSERT_NE(day, nullptr);
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(day->GetValue(), c.dayText);
        EXPECT_EQ(month->GetValue(), c.monthText);
        EXPECT_EQ(day->GetChoices().size(), c.dayChoices);
        EXPECT_EQ(month->GetChoices().size(), c.monthChoices);
        // The number carried by a choice, not its place in the list, is the value: the first entry
        // is 255 when "every" is offered and 1 otherwise.
        EXPECT_EQ(day->GetChoices().front().data, c.allowEvery ? 255 : 1);
        uint32_t readDay = 0;
        uint32_t readMonth = 0;
        item->GetDayAndMonth(readDay, readMonth);
        EXPECT_EQ(readDay, c.readDay);
        EXPECT_EQ(readMonth, c.readMonth);
        // This also holds for the out-of-range cases: replacing 0 and 13 by 1 and 1 while the item
        // is built is no edit by the user.
        EXPECT_FALSE(item->IsValueChanged()) << "nothing chosen yet";
        // The day part answers with the id of the item it belongs to, so both lead to the same
        // property.
        EXPECT_EQ(day->GetID(), item->GetID());
        EXPECT_TRUE(item->IsExpanded());
    }
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(DateAndTimeItemsTest, ChoosingAShorterMonthMovesTheDayAndShowsAChange)
{
    // Starts on the 31st, a day February lacks, so that the change of month has to move the day.
    CGridPropertyDayAndMonth* item = DayAndMonth(31, 1, false);
    item->SetID(701);
    CGridPropertyDay* day = DayOf(*item);
    CGridPropertyMonth* month = MonthOf(*item);
    ASSERT_NE(day, nullptr);
    ASSERT_NE(month, nullptr);

    // CommitEdit takes the text as shown in the list; 1272 is February.
    ASSERT_TRUE(month->CommitEdit(L(1272)));
    EXPECT_EQ(day->GetChoices().size(), 29u) << "February always has 29 days";
    EXPECT_EQ(day->GetChoices().back().data, 29);
    EXPECT_EQ(day->GetValue(), L(380));
    // Only the month was chosen, yet the day counts as changed too, because its value moved from
    // 31 to 29.
    EXPECT_TRUE(day->IsValueChanged());
    EXPECT_TRUE(item->IsValueChanged());
    uint32_t readDay = 0;
    uint32_t readMonth = 0;
    item->GetDayAndMonth(readDay, readMonth);
    EXPECT_EQ(readDay, 29u);
    EXPECT_EQ(readMonth, 2u);

    // A later day is chosen from the new list and so is written.
    ASSERT_TRUE(day->CommitEdit(L(353)));
    // The day is now the 2nd, text 353, and the month is still February, so both words written are
    // 2.
    std::vector<uint8_t> raw;
    // The item data holds the property type in its upper 16 bits and the size in bytes in the
    // lower 16: type 31, day and month, with two words of 4 bytes. It is set before the
    // conversion, which gives 8 bytes for it.
    item->SetItemData((31u << 16) | 8);
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, raw));
    ASSERT_EQ(raw.size(), 8u);
    uint32_t words[2] = {};
    std::memcpy(words, raw.data(), sizeof(words));
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 2u);

    // A hidden item counts as unchanged; a read-only one takes no choice.
    item->SetHidden(true);
    EXPECT_FALSE(item->IsValueChanged());
    item->SetHidden(false);
    item->SetReadOnly();
    // Making the item read-only reaches its parts, which is why the month refuses the next choice
    // and keeps February.
    EXPECT_TRUE(day->GetReadOnly());
    EXPECT_FALSE(month->CommitEdit(L(1271)));
    EXPECT_EQ(month->GetValue(), L(1272));
}

TEST_F(DateAndTimeItemsTest, ATimeRangePartShowsItsWordAndGivesBackWhatWasEntered)
{
    enum Edit { None, Offset, Kind };
    struct Case {
        const char* name;
        // The top byte holds the kind and the lower bits a count of seconds: 1 is before dawn, 2
        // before dusk, 3 after dawn, 4 after dusk, and 0 a clock time counted from midnight. So
        // 0x01000000 | 1800 is 1800 / 60 = 30 minutes before dawn and shows as -30.
        uint32_t word;
        std::string kindText;
        // Says which of the two value parts is visible; the other one must be hidden.
        bool clockShown;
        std::string shown; // the clock time or the offset
        Edit edit;
        std::string typed;
        // The sign typed picks the kind and the amount is kept positive. For -2000 at dawn, the
        // 2000 minutes are cut to 1440, which is 86400 seconds, and the kind goes from 3 to 1,
        // before dawn. Text that holds no number reads as zero, and so becomes kind 4 at dusk.
        uint32_t expected;
    } cases[] = {
        {"30 minutes before dawn", 0x01000000 | 1800, L(2207), false, Minutes("-30"), None, "", 0x01000000 | 1800},
        {"an hour after dusk", 0x04000000 | 3600, L(2208), false, Minutes("+60"), None, "", 0x04000000 | 3600},
        {"a clock time", 7 * 3600 + 30 * 60, L(2206), true, "07:30:00", None, "", 7 * 3600 + 30 * 60},
        {"an unknown kind is a clock time", 0x09000000 | 60, L(2206), true, "00:01:00", None, "", 60},
        // Typed offsets are held to a day either way.
        {"2000 after dusk", 0x04000000, L(2208), false, Minutes("0"), Offset, "2000", 0x04000000 | 86400},
        {"-2000 before dawn", 0x03000000, L(2207), false, Minutes("0"), Offset, "-2000", 0x01000000 | 86400},
        {"-30 before dusk", 0x04000000, L(2208), false, Minutes("0"), Offset, "-30", 0x02000000 | 1800},
        // Zero counts as after.
        {"-0 at dawn", 0x01000000 | 600, L(2207), false, Minutes("-10"), Offset, "-0", 0x03000000},
        {"-0 at dusk", 0x02000000 | 600, L(2208), false, Minutes("-10"), Offset, "-0", 0x04000000},
        {"no number", 0x02000000 | 600, L(2208), false, Minutes("-10"), Offset, "soon", 0x04000000},
        // Dusk to clock time sets the clock to midnight.
        {"dusk to clock time", 0x02000000 | 1800, L(2208), false, Minutes("-30"), Kind, L(2206), 0},
        {"clock to dusk", 3600, L(2206), true, "01:00:00", Kind, L(2208), 0x04000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridPropertyTimeRangePart* part = Part(c.word);
        CGridPropertyTimeType* kind = part->GetKindPart();
        CGridPropertyTime* clock = part->GetClockPart();
        CGridPropertyOffset* offset = part->GetOffsetPart();
        ASSERT_NE(kind, nullptr);
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(offset, nullptr);
        ASSERT_NE(part->GetInfoPart(), nullptr);
        EXPECT_TRUE(part->GetInfoPart()->GetReadOnly());
        EXPECT_EQ(kind->GetValue(), c.kindText);
        EXPECT_EQ(clock->IsHidden(), !c.clockShown);
        EXPECT_EQ(offset->IsHidden(), c.clockShown);
        // The two parts have different classes, so one branch is cast to their common base to give
        // the conditional a single type.
        EXPECT_EQ((c.clockShown ? clock : static_cast<CXTPPropertyGridItem*>(offset))->GetValue(), c.shown);
        EXPECT_FALSE(part->IsValueChanged());

        if (c.edit == Offset) {
            // The edit has to be requested first: that call takes the unit off the shown text, so
            // "-10" and its unit become the bare "-10" for typing.
            ASSERT_TRUE(offset->OnRequestEdit());
            EXPECT_EQ(offset->GetValue(), c.shown.substr(0, c.shown.find(' '))) << "the box holds the bare number";
            ASSERT_TRUE(offset->CommitEdit(c.typed));
        } else if (c.edit == Kind) {
            // Choosing a kind swaps the visible part, and the three checks below follow it in both
            // directions.
            ASSERT_TRUE(kind->CommitEdit(c.typed));
            const bool nowClock = kind->GetEnum() == CGridPropertyTimeType::kClock;
            EXPECT_EQ(clock->IsHidden(), !nowClock);
            EXPECT_EQ(offset->IsHidden(), nowClock);
            // The clock's value matters only after a change to clock time, where it must be 0; for
            // the other kinds both sides are 1.
            EXPECT_EQ(nowClock ? clock->GetTimeValue() : 1u, nowClock ? 0u : 1u);
        }
        // Any edit in the table counts as a change, also the one whose text is no number, since
        // its offset goes from -10 to 0.
        EXPECT_EQ(part->IsValueChanged(), c.edit != None);
        EXPECT_EQ(WordOf(*part), c.expected);
    }
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(DateAndTimeItemsTest, AReadOnlyTimeRangePartOffersNoEdit)
{
    CGridPropertyTimeRangePart* part = Part(0x02000000 | 1800);
    part->SetReadOnly();
    // Both commits are refused, so the word read back at the end is still the one the part was
    // made from.
    EXPECT_FALSE(part->GetKindPart()->CommitEdit(L(2206)));
    EXPECT_FALSE(part->GetOffsetPart()->CommitEdit("15"));
    // The request itself succeeds on a read-only offset; what differs from an editable one is that
    // the text is left as it was, unit included.
    EXPECT_TRUE(part->GetOffsetPart()->OnRequestEdit());
    EXPECT_EQ(part->GetOffsetPart()->GetValue(), Minutes("-30")) << "a read-only offset keeps its unit";
    EXPECT_EQ(WordOf(*part), 0x02000000u | 1800);

    CGridPropertyTimeRangePart* clock = Part(8 * 3600);
    clock->SetReadOnly();
    // Selecting an editable time item opens its fields, so this is the call that must have no
    // effect here.
    clock->GetClockPart()->OnSelect();
    EXPECT_FALSE(clock->GetClockPart()->IsInplaceOpen()) << "no in-place fields";
    EXPECT_EQ(WordOf(*clock), 8u * 3600);
}

TEST_F(DateAndTimeItemsTest, DifferingValuesShowTheMultipleValuesTextInEveryPart)
{
    // A valid word, 10 minutes before dawn, which must not appear in any part because the values
    // are marked as differing.
    const uint32_t word = 0x01000000 | 600;
    CPropertyItem property(688, 4);
    PropertyDescriptor descriptor;
    descriptor.word0 = 1816u << 12;
    // The low bits of this word hold the property type; 30 makes the factory build a time-range
    // part.
    descriptor.word1 = 30;
    descriptor.word2 = 4;
    property.ApplyDescriptor(descriptor);
    std::memcpy(property.GetValue(), &word, 4);
    // The flag is added to the initial result. It has to be set before the item is created, as the
    // factory reads the property at that point.
    property.SetResult(CPropertyItem::kInitialResult | PropertyGridItemFactory::kValuesDiffer);
    auto* part = dynamic_cast<CGridPropertyTimeRangePart*>(
        PropertyGridItemFactory::CreateGridItem(&parent, property, GridItemContext{}));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetChildren().size(), 4u);
    for (const auto& child : part->GetChildren()) {
        EXPECT_EQ(child->GetValue(), L(1520));
        EXPECT_FALSE(child->IsValueChanged());
    }
    // Another text changes nothing.
    part->ShowMultipleValues("Other");
    // The parts already show text 1520, and a different text passed in does not replace it.
    EXPECT_EQ(part->GetKindPart()->GetValue(), L(1520));
}

TEST_F(DateAndTimeItemsTest, TheTimeItemTakesTypedFieldsWhenLeftAndEscapeDropsThem)
{
    // Starts at 90 seconds, with one range each for hours 0 to 23, minutes 0 to 59 and seconds 0
    // to 59.
    auto* time = Add(std::make_unique<CGridPropertyTime>(
        "Fade", "", 90u, uint8_t{7}, std::vector<TimeFieldRange>{{0, 23, 1}, {0, 59, 1}, {0, 59, 1}}, 0u));
    EXPECT_EQ(time->GetValue(), "00:01:30");
    EXPECT_FALSE(time->IsValueChanged());

    time->OnSelect();
    ASSERT_TRUE(time->IsInplaceOpen());
    // The same reference is used again after the item has been left and selected once more, so the
    // control has to stay one object across both openings.
    CInplaceTimeCtrl& control = time->GetInplaceControl();
    // The digit goes into the first field, the hours: 00:01:30 becomes 02:01:30, which is 2 * 3600
    // + 90 = 7290 seconds.
    control.OnChar('2');
    EXPECT_TRUE(time->IsValueChanged()) << "typed fields count before they are taken";
    // Leaving the item is what takes the typed fields over into its value.
    time->OnDeselect();
    EXPECT_FALSE(time->IsInplaceOpen());
    EXPECT_EQ(time->GetTimeValue(), 2u * 3600 + 90);
    EXPECT_EQ(time->GetValue(), "02:01:30");
    EXPECT_TRUE(time->IsValueChanged());

    time->OnSelect();
    control.OnChar('5');
    control.Restore();
    EXPECT_EQ(time->GetTimeValue(), 2u * 3600 + 90) << "Escape shows the stored value again";
    // After Restore the fields hold the stored value again, so leaving the item this time writes
    // nothing new and the 5 is lost.
    time->OnDeselect();
    EXPECT_EQ(time->GetValue(), "02:01:30");
}

// A raw value made into its item and written back unchanged: the creation
// rows and the conversions agree.
TEST_F(DateAndTimeItemsTest, RawValuesComeBackAsTheyWereGiven)
{
    struct Case {
        const char* name;
        uint16_t type;
        uint32_t subtype;
        uint32_t key;
        // The raw value in units of 4 bytes. 123456 hundredths are 1234.56 seconds, shown as 20
        // min, 34.56 s, and 5400 seconds are 1 h, 30 min. The date carries 13 hours and 5 seconds
        // that its text leaves out but the way back must keep.
        std::vector<uint32_t> words;
        // Left empty where the item's own text is not compared; those cases check the round trip
        // alone.
        std::string shown;
    } cases[] = {
        {"a duration in hundredths", 10, 0, 191, {123456}, "20 min, 34.56 s"},
        {"hours and minutes", 11, 0, 191, {5400}, "1 h, 30 min"},
        {"minutes and seconds", 12, 0, 191, {3 * 3600 + 5}, "3 h, 0 min, 5 s"},
        {"a time-range word", 30, 0, 688, {0x02000000 | 1800}, ""},
        {"day and month", 31, 0, 701, {255, 12}, ""},
        {"concrete day and month", 32, 0, 701, {0, 13}, ""},
        {"a date", 33, 0, 704, {1798675200u + 13 * 3600 + 5}, "2026-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t size = static_cast<uint32_t>(c.words.size() * 4);
        CPropertyItem property(c.key, size < 8 && c.type == 31 ? 8 : size);
        PropertyDescriptor descriptor;
        descriptor.word0 = 1816u << 12;
        // The type sits in the low 12 bits and the subtype above it.
        descriptor.word1 = c.type | (c.subtype << 12);
        descriptor.word2 = size;
        property.ApplyDescriptor(descriptor);
        std::memcpy(property.GetValue(), c.words.data(), size);
        CXTPPropertyGridItem* item = PropertyGridItemFactory::CreateGridItem(&parent, property, GridItemContext{});
        ASSERT_NE(item, nullptr);
        if (!c.shown.empty()) {
            EXPECT_EQ(item->GetValue(), c.shown);
        }
        std::vector<uint8_t> raw;
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, raw));
        // The converter may give more bytes than the property holds; only the first ones, up to
        // the property's size, are compared.
        ASSERT_GE(raw.size(), size);
        std::vector<uint32_t> back(c.words.size());
        std::memcpy(back.data(), raw.data(), size);
        // Without every, day 0 and month 13 are the 1st of January.
        const std::vector<uint32_t> expected = c.type == 32 ? std::vector<uint32_t>{1, 1} : c.words;
        EXPECT_EQ(back, expected);
    }
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(DateAndTimeItemsTest, ADateKeepsItsTimeOfDayAndCountsAnOpenedCalendarAsAChange)
{
    // The minute is not set and is expected to be 0, as the comparison at the end shows. The time
    // of day matters because the text of the item shows only the date.
    GridDate date;
    date.year = 2026;
    date.month = 12;
    date.day = 31;
    date.hour = 13;
    date.second = 5;
    auto* item = Add(std::make_unique<CGridPropertyDateRangePart>("From", date));
    item->SetID(704);
    // Type 33, a date, in the upper half and 4 bytes in the lower, which the conversion at the end
    // needs.
    item->SetItemData((33u << 16) | 4);
    EXPECT_FALSE(item->IsValueChanged());
    item->OnInplaceButtonDown();
    EXPECT_TRUE(item->IsValueChanged()) << "the calendar was opened";
    // Cancelling takes back the opened mark, and with no new date there is no change left.
    item->OnCancelEdit();
    EXPECT_FALSE(item->IsValueChanged());

    // 2027 is no leap year, so the day does not exist and the old value stays. The same day in
    // 2028 exists and is accepted below.
    EXPECT_FALSE(item->CommitEdit("2027-02-29")) << "no such day";
    EXPECT_FALSE(item->CommitEdit("tomorrow"));
    EXPECT_EQ(item->GetValue(), "2026-12-31");
    // Opened once more so that the commit has a mark to clear; the change reported afterwards then
    // comes from the new date alone.
    item->OnInplaceButtonDown();
    ASSERT_TRUE(item->CommitEdit("2028-02-29"));
    EXPECT_FALSE(item->IsCalendarOpened());
    EXPECT_TRUE(item->IsValueChanged());
    std::vector<uint8_t> raw;
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, raw));
    uint32_t time = 0;
    std::memcpy(&time, raw.data(), 4);
    // The new date is joined with the old time of day, 13:00:05.
    EXPECT_EQ(time, PropertyValueConverter::DateToTimeValue(2028, 2, 29, 13, 0, 5));
}

} // namespace
