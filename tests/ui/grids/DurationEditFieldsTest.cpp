// The duration editor's fields without a window: how digits fill a field
// and move on, the keys between and within the fields, where an edit starts
// and the text the grid receives.
#include "ui/grids/DurationEditFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Key = DurationEditFields::Key;

// An edit over a cell whose editor rectangle starts at (100, 50), fields
// laid out for "00" 14 wide, "." 4, "0" 7 and a height of 16.
struct Bed {
    // A click of (0, 0) stands for a keyboard start. It lies outside the fields, whose origin is
    // (100, 50), so the edit opens on the seconds. LayoutFields runs before Begin because Begin
    // has to find the clicked field among the rectangles.
    explicit Bed(const std::string& startText, char32_t first = 0, int32_t clickX = 0, int32_t clickY = 0)
    {
        fields.LayoutFields(14, 4, 7, 16);
        fields.Begin(startText, 100, 50, clickX, clickY, first);
    }
    // Sends one OnChar per character and drops the returned step, so tests see the outcome only
    // through the field state.
    void Type(const std::string& digits)
    {
        for (const char c : digits)
            fields.OnChar(static_cast<char32_t>(c));
    }
    // Passes the current field's own text as the window text, so the commit that comes with a key
    // leaves the value as it was. Tests that need a different window text call OnKey themselves.
    // The parameter type is spelled out because Key names this method inside the struct.
    void Key(DurationEditFields::Key key) { fields.OnKey(key, fields.FieldText()); }
    DurationEditFields fields;
};

TEST(DurationEditFieldsTest, LaysTheFieldsOutFromTheFontExtents)
{
    // Fields start 18 apart, "00" plus "." (14 + 4), and each is one pixel wider than its text.
    // That gives 0-15, 18-33, 36-51 and 54-62 and leaves 3 pixels between neighbours that belong
    // to no field.
    const auto rects = DurationEditFields::LayoutFieldRects(14, 4, 7, 16);
    EXPECT_EQ(rects[0], (GridRect{0, 0, 15, 16}));
    EXPECT_EQ(rects[1], (GridRect{18, 0, 33, 16}));
    EXPECT_EQ(rects[2], (GridRect{36, 0, 51, 16}));
    EXPECT_EQ(rects[3], (GridRect{54, 0, 62, 16}));
    Bed bed("0");
    const int maxima[] = {45, 59, 59, 9};
    const int digits[] = {2, 2, 2, 1};
    for (int i = 0; i < DurationEditFields::kFieldCount; ++i) {
        EXPECT_EQ(bed.fields.Field(i).maximum, maxima[i]);
        EXPECT_EQ(bed.fields.Field(i).digits, digits[i]);
    }
}

TEST(DurationEditFieldsTest, StartsFromTheCellTextOnTheClickedFieldOrTheSeconds)
{
    Bed bed("1:02:03.45");
    EXPECT_EQ(bed.fields.Field(0).value, 1);
    EXPECT_EQ(bed.fields.Field(1).value, 2);
    EXPECT_EQ(bed.fields.Field(2).value, 3);
    // Only the first decimal of ".45" is kept, because the field holds one digit.
    EXPECT_EQ(bed.fields.Field(3).value, 4); // tenths
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kSeconds);
    EXPECT_EQ(bed.fields.FieldText(), "03");
    // Until a field is committed the grid paints the cell's own text.
    EXPECT_EQ(bed.fields.ValueText(), "1:02:03.45");
    // The rectangle is in the caller's coordinates: the seconds at 36-51 are shifted by the
    // editor's origin (100, 50).
    EXPECT_EQ(bed.fields.CurrentFieldRect(), (GridRect{136, 50, 151, 66}));

    // Offset 20 falls within 18-33, the minutes.
    Bed clicked("1:02:03.45", 0, 100 + 20, 50 + 3); // into the minutes
    EXPECT_EQ(clicked.fields.CurrentField(), DurationEditFields::kMinutes);
    // (0, 1) is not the default point but still misses every field, so the edit falls back to the
    // seconds as a keyboard start does.
    Bed command("1:02:03.45", 0, 0, 1);
    EXPECT_EQ(command.fields.CurrentField(), DurationEditFields::kSeconds);
}

TEST(DurationEditFieldsTest, AStartTextThatIsNoDurationStartsAtZero)
{
    Bed bed("soon");
    for (int i = 0; i < DurationEditFields::kFieldCount; ++i)
        EXPECT_EQ(bed.fields.Field(i).value, 0) << i;
    // The zeros stay inside the fields: without a commit, the grid still gets the cell's original
    // text back.
    EXPECT_EQ(bed.fields.ValueText(), "soon");
}

TEST(DurationEditFieldsTest, AKeyboardStartPutsTheTypedDigitIntoTheSeconds)
{
    // The first digit replaces the 33 instead of extending it, and counts as typed, so the next
    // digit is tried as the second one.
    Bed bed("1:02:33", U'7');
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kSeconds);
    EXPECT_EQ(bed.fields.Field(DurationEditFields::kSeconds).value, 7);
    EXPECT_EQ(bed.fields.FieldText(), "07");
    EXPECT_EQ(bed.fields.TypedDigits(), 1);
    // 75 is too many seconds: 7 stays and the next digit starts afresh.
    bed.Type("5");
    EXPECT_EQ(bed.fields.Field(DurationEditFields::kSeconds).value, 7);
    EXPECT_EQ(bed.fields.TypedDigits(), 0);
    bed.Type("5");
    EXPECT_EQ(bed.fields.Field(DurationEditFields::kSeconds).value, 5);
    // 5 followed by 9 makes 59, which is within the limit and fills both digits, so the edit moves
    // on to the tenths.
    bed.Type("9");
    EXPECT_EQ(bed.fields.Field(DurationEditFields::kSeconds).value, 59);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kTenths);

    // A first character that is no digit still opens the edit but leaves the stored 33 and the
    // digit count alone.
    Bed letter("1:02:33", U'x');
    EXPECT_EQ(letter.fields.Field(DurationEditFields::kSeconds).value, 33);
    EXPECT_EQ(letter.fields.TypedDigits(), 0);
}

TEST(DurationEditFieldsTest, DigitsAboveTheMaximumAreDroppedAndTheNextStartsAfresh)
{
    Bed bed("0");
    bed.fields.MoveToField(DurationEditFields::kHours);
    // 4 is taken, then 46 exceeds 45 and is refused. The count falls back to 0, so the following 3
    // replaces the 4 rather than making 43.
    bed.Type("46");
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kHours);
    EXPECT_EQ(bed.fields.Field(0).value, 4);
    EXPECT_EQ(bed.fields.TypedDigits(), 0);
    bed.Type("3");
    EXPECT_EQ(bed.fields.Field(0).value, 3);
    EXPECT_EQ(bed.fields.TypedDigits(), 1);
}

TEST(DurationEditFieldsTest, AFullFieldMovesOnAndTheTenthsStay)
{
    Bed bed("0");
    bed.fields.MoveToField(DurationEditFields::kHours);
    // 45 equals the maximum and is accepted. Filling the field also commits it, which is why
    // ValueText changes without a CommitField call.
    bed.Type("45");
    EXPECT_EQ(bed.fields.Field(0).value, 45);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kMinutes);
    EXPECT_EQ(bed.fields.TypedDigits(), 0);
    EXPECT_EQ(bed.fields.ValueText(), "45:00:00.00");
    // The literals join to "59078": 59 fills the minutes, 07 the seconds and 8 goes to the tenths.
    // The leading 0 counts as a typed digit, otherwise 7 would not complete the seconds.
    bed.Type("59" "07" "8");
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kTenths);
    EXPECT_EQ(bed.fields.Field(3).value, 8);
    // The tenths are the last field, so a full field has nowhere to go and the next digit
    // overwrites it.
    bed.Type("3");
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kTenths);
    EXPECT_EQ(bed.fields.Field(3).value, 3);
    // No move leaves the tenths, so their value needs an explicit commit to reach the text. 3
    // tenths are written as "30".
    bed.fields.CommitField(bed.fields.FieldText());
    EXPECT_EQ(bed.fields.ValueText(), "45:59:07.30");
}

TEST(DurationEditFieldsTest, LettersAndControlCharactersDoNothing)
{
    Bed bed("0:00:12");
    // The separators are included: typing '.' or ':' does not jump to the next field.
    for (const char32_t c : {U'a', U'-', U'\b', U' ', U'.', U':'}) {
        const auto step = bed.fields.OnChar(c);
        EXPECT_FALSE(step.showText);
        EXPECT_FALSE(step.moved);
    }
    EXPECT_EQ(bed.fields.Field(2).value, 12);
}

TEST(DurationEditFieldsTest, FieldKeysStopAtTheEndsAndAtTheLimits)
{
    // Every field starts at its maximum, so Up has no room in any of them and must not wrap to 0
    // or carry into a neighbour.
    Bed bed("45:59:59.9");
    // Up at a maximum stays; Down steps.
    for (int i = 0; i < DurationEditFields::kFieldCount; ++i) {
        bed.fields.MoveToField(i);
        bed.Key(Key::Up);
        EXPECT_EQ(bed.fields.Field(i).value, bed.fields.Field(i).maximum) << i;
    }
    bed.fields.MoveToField(DurationEditFields::kTenths);
    // Neither key wraps from the last field to the hours, nor leaves the edit.
    bed.Key(Key::Tab);
    bed.Key(Key::Right);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kTenths);
    bed.Key(Key::Down);
    EXPECT_EQ(bed.fields.Field(3).value, 8);

    Bed zero("0");
    zero.fields.MoveToField(DurationEditFields::kHours);
    // The mirror case: no wrap from the hours to the tenths, and Down holds at 0 instead of going
    // to 45.
    zero.Key(Key::ShiftTab);
    zero.Key(Key::Left);
    EXPECT_EQ(zero.fields.CurrentField(), DurationEditFields::kHours);
    zero.Key(Key::Down);
    EXPECT_EQ(zero.fields.Field(0).value, 0);
    zero.Key(Key::Up);
    EXPECT_EQ(zero.fields.Field(0).value, 1);
}

TEST(DurationEditFieldsTest, UpAndDownKeepTheTypedDigitCount)
{
    Bed bed("0");
    bed.fields.MoveToField(DurationEditFields::kMinutes);
    bed.Type("3");
    // Up changes 3 to 4 but keeps the count at 1, so the 2 is appended to the new value: 42, a
    // full field.
    bed.Key(Key::Up);
    EXPECT_EQ(bed.fields.Field(1).value, 4);
    EXPECT_EQ(bed.fields.TypedDigits(), 1);
    bed.Type("2");
    EXPECT_EQ(bed.fields.Field(1).value, 42);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kSeconds);
}

TEST(DurationEditFieldsTest, MovingBetweenFieldsCommitsTheWindowText)
{
    Bed bed("0");
    // The user cleared the window (Delete) and moved on: the field is 0.
    bed.fields.MoveToField(DurationEditFields::kMinutes);
    bed.Type("7");
    // The window text wins over the field's value: the typed 7 is lost because an empty text reads
    // as 0.
    bed.fields.OnKey(Key::Left, "");
    EXPECT_EQ(bed.fields.Field(1).value, 0);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kHours);
    bed.fields.OnKey(Key::Tab, "2");
    EXPECT_EQ(bed.fields.Field(0).value, 2);
    EXPECT_EQ(bed.fields.ValueText(), "02:00:00.00");
}

TEST(DurationEditFieldsTest, APastedNumberIsKeptWithinTheField)
{
    struct Read {
        const char* text;
        uint8_t maximum;
        uint8_t value;
    };
    // Reading skips leading blanks, stops at the first character that is no digit and clamps to
    // the maximum. A text with no number or a negative one gives 0, and a number too large for 32
    // bits still gives the maximum rather than a wrapped value.
    const Read reads[] = {{"07", 59, 7}, {"", 59, 0}, {"x", 59, 0}, {"99", 45, 45}, {"300", 59, 59},
                          {"100000000000", 59, 59}, {"-5", 59, 0}, {" 12", 59, 12}, {"12ab", 59, 12}};
    for (const Read& r : reads)
        EXPECT_EQ(DurationEditFields::ReadFieldValue(r.text, r.maximum), r.value) << "'" << r.text << "'";

    Bed bed("0");
    bed.fields.MoveToField(DurationEditFields::kHours);
    bed.fields.CommitField("300");
    EXPECT_EQ(bed.fields.ValueText(), "45:00:00.00");
    // The window text is committed before the step: 99 is clamped to 45, then Down makes it 44.
    bed.fields.OnKey(Key::Down, "99");
    EXPECT_EQ(bed.fields.Field(0).value, 44);
}

TEST(DurationEditFieldsTest, TheCommittedTextHasTwoDigitsPerPart)
{
    Bed bed("1:02:03.4");
    bed.fields.CommitField(bed.fields.FieldText());
    EXPECT_EQ(bed.fields.ValueText(), "01:02:03.40");
}

TEST(DurationEditFieldsTest, AClickOnAFieldCommitsAndMovesThere)
{
    Bed bed("0:00:00");
    // One digit does not fill the seconds, so the edit is still there and the click has something
    // to commit.
    bed.Type("2");
    const auto step = bed.fields.ClickAt(100 + 1, 50 + 1, bed.fields.FieldText());
    EXPECT_TRUE(step.moved);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kHours);
    EXPECT_EQ(bed.fields.ValueText(), "00:00:02.00");
    // Between the fields nothing happens.
    const auto between = bed.fields.ClickAt(100 + 16, 50 + 1, bed.fields.FieldText());
    EXPECT_FALSE(between.moved);
    EXPECT_EQ(bed.fields.CurrentField(), DurationEditFields::kHours);
    // Rectangles include their left edge and exclude their bottom: 16 lies in the gap 15-18, 54 is
    // the first pixel of the tenths, and y offset 16 is already below a field 16 high.
    EXPECT_EQ(bed.fields.HitTestField(100 + 16, 51), DurationEditFields::kNoField);
    EXPECT_EQ(bed.fields.HitTestField(100 + 54, 51), DurationEditFields::kTenths);
    EXPECT_EQ(bed.fields.HitTestField(100 + 54, 50 + 16), DurationEditFields::kNoField);
}

} // namespace
