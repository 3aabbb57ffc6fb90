// The field objects of the multi-field edits: typing builds a value from the
// digits typed since it was last set, steps wrap within the range, values
// from outside the range are ignored, and the hemisphere list picks by the
// typed start of a text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "ui/properties/GCDoubleField.h"
#include "ui/properties/GCIntegerField.h"
#include "ui/properties/GCStringListField.h"
#include "ui/properties/GCTextField.h"

namespace {

// Collects the value after every key and not just the final one, so a test sees at which key a run
// of digits starts over.
std::vector<int> TypeInto(CGCIntegerField& field, const std::string& keys)
{
    std::vector<int> values;
    for (const char c : keys) {
        field.OnChar(c);
        values.push_back(field.GetInt());
    }
    return values;
}

TEST(GCIntegerField, TypedDigitsRestartWhenTheyPassTheMaximum)
{
    // A digit that would take the number past the maximum begins a new number. With 0..255, 1925
    // would follow 192, so the 5 stands alone; with 0..59, 599 is too large and leaves 9. A number
    // equal to the maximum is kept: 2147483647 is shown, and only the next 9 restarts. Ten nines
    // exceed it, so the tenth key gives 9 and the eleventh 99.
    struct Case {
        int32_t minimum;
        int32_t maximum;
        const char* keys;
        std::vector<int> values;
    } cases[] = {
        {0, 255, "1925", {1, 19, 192, 5}},
        {0, 59, "599", {5, 59, 9}},
        {0, 255, "300", {3, 30, 0}},
        // Toward a maximum near 2^31: no digit run overflows.
        {0, INT32_MAX, "21474836479", {2, 21, 214, 2147, 21474, 214748, 2147483, 21474836, 214748364, 2147483647, 9}},
        {0, INT32_MAX, "99999999999", {9, 99, 999, 9999, 99999, 999999, 9999999, 99999999, 999999999, 9, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A field remembers the digits typed so far, so each case needs a new one.
        CGCIntegerField field(c.minimum, c.maximum, 1);
        EXPECT_EQ(TypeInto(field, c.keys), c.values);
    }
}

TEST(GCIntegerField, StepsWrapAndOutsideValuesAreIgnored)
{
    CGCIntegerField field(0, 255, 1);
    // One step past either end lands on the opposite end: 255 goes up to 0, and 0 goes down to
    // 255.
    field.SetValue(255);
    field.Increment();
    EXPECT_EQ(field.GetInt(), 0);
    field.Decrement();
    EXPECT_EQ(field.GetInt(), 255);
    field.SetValue(300);
    EXPECT_EQ(field.GetInt(), 255) << "300 lies outside 0..255";
    field.SetValue(-1);
    EXPECT_EQ(field.GetInt(), 255);

    // A step wraps to the other end of the range, never past it.
    CGCIntegerField wide(INT32_MIN + 1, INT32_MAX, INT32_MAX);
    // Here value plus step is 2147483646 + 2147483647 = 4294967293, more than 32 bits with a sign
    // can hold. The step must be judged without overflowing, and the result is the exact end of
    // the range, not a remainder.
    wide.SetValue(INT32_MAX - 1);
    wide.Increment();
    EXPECT_EQ(wide.GetInt(), INT32_MIN + 1);
    wide.Decrement();
    EXPECT_EQ(wide.GetInt(), INT32_MAX);

    // A reset keeps the typed digits: the next digit extends them.
    CGCIntegerField minutes(0, 59, 1);
    // The shown value and the typed digits are separate state. Reset changes the value to 0 but
    // leaves the 2, so a 3 makes 23; had the digits been dropped as well, it would make 3.
    minutes.OnChar('2');
    minutes.Reset();
    EXPECT_EQ(minutes.GetInt(), 0);
    minutes.OnChar('3');
    EXPECT_EQ(minutes.GetInt(), 23);
}

TEST(GCIntegerField, MinusWorksOnlyWithANegativeMinimum)
{
    CGCIntegerField unsignedField(0, 99, 1);
    unsignedField.OnChar('5');
    // With a minimum of 0 the minus is refused, and the refusal leaves the typed 5 as it was.
    EXPECT_FALSE(unsignedField.OnChar('-'));
    EXPECT_EQ(unsignedField.GetInt(), 5);

    CGCIntegerField signedField(-99, 99, 1);
    // The minus may follow the digits: it negates the number typed so far, and the next digit is
    // appended to that, so 5, minus, 2 reads -5 and then -52.
    signedField.OnChar('5');
    EXPECT_TRUE(signedField.OnChar('-'));
    EXPECT_EQ(signedField.GetInt(), -5);
    signedField.OnChar('2');
    EXPECT_EQ(signedField.GetInt(), -52) << "later digits keep the sign";
    signedField.SetValue(0);
    signedField.OnChar('7');
    EXPECT_EQ(signedField.GetInt(), 7) << "a value set to 0 clears the sign";

    // Control characters count as ignored too, including backspace. The message prints each as a
    // number because some have no visible form.
    for (const char ignored : {'a', ' ', '.', '\x16', '\b'})
        EXPECT_FALSE(signedField.OnChar(ignored)) << static_cast<int>(ignored);
    EXPECT_EQ(signedField.GetInt(), 7);
}

TEST(GCDoubleField, TypingRoundsToThePrecisionAndRestartsOnTooManyDecimals)
{
    // The field allows three decimals. In 1.2507 the 0 still fits as the third, leaving 1.25, but
    // the 7 would be a fourth, so it starts a new number. A leading point reads as 0 until a digit
    // follows, and 61 passes the maximum, so the 1 starts over.
    struct Case {
        const char* keys;
        std::vector<double> values;
    } cases[] = {
        {"1.2507", {1, 1, 1.2, 1.25, 1.25, 7}},
        {".5", {0, 0.5}},
        {"61", {6, 1}}, // 61 is above 59.999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CGCDoubleField field(0.0, 59.999, 3, 0.001);
        std::vector<double> values;
        for (const char* k = c.keys; *k != '\0'; ++k) {
            field.OnChar(*k);
            values.push_back(field.GetValue());
        }
        EXPECT_EQ(values, c.values);
    }
    CGCDoubleField field(0.0, 59.999, 3, 0.001);
    field.OnChar('1');
    field.OnChar('.');
    EXPECT_FALSE(field.OnChar('.')) << "a second point";
    EXPECT_FALSE(field.OnChar('-')) << "no negative minimum";
}

TEST(GCDoubleField, StepsWrapAndOutsideValuesAreIgnored)
{
    CGCDoubleField field(0.0, 59.999, 3, 0.001);
    // 59.999 plus the step of 0.001 passes the maximum and wraps to 0; stepping down from 0
    // returns to 59.999.
    field.SetValue(59.999);
    field.Increment();
    EXPECT_EQ(field.GetValue(), 0.0);
    field.Decrement();
    EXPECT_EQ(field.GetValue(), 59.999);
    field.SetValue(60.0);
    EXPECT_EQ(field.GetValue(), 59.999);
    field.SetValue(-0.5);
    EXPECT_EQ(field.GetValue(), 59.999);
    // Comparisons with NaN are false, so a test of the form "below minimum or above maximum" would
    // let it in. It has to be ignored like a value out of range.
    field.SetValue(std::nan(""));
    EXPECT_EQ(field.GetValue(), 59.999) << "no number";
    // A value inside the range is rounded to the three decimals of the field, not cut, so 12.34567
    // becomes 12.346.
    field.SetValue(12.34567);
    EXPECT_EQ(field.GetValue(), 12.346);
}

TEST(GCStringListField, TypedStartPicksAnItemIgnoringCase)
{
    CGCStringListField hemisphere;
    EXPECT_FALSE(hemisphere.OnChar('n')) << "no items yet";
    // AddItem returns the current text. The first item becomes current, and adding "S" does not
    // move the selection away from it.
    EXPECT_EQ(hemisphere.AddItem("N"), "N");
    EXPECT_EQ(hemisphere.AddItem("S"), "N");
    struct Step {
        char key;
        bool taken;
        const char* current;
    } steps[] = {{'s', true, "S"}, {'n', true, "N"}, {'x', false, "N"}, {'S', true, "S"}};
    // The steps build on each other: 'x' starts no item, so it is refused and the "N" picked just
    // before stays.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(hemisphere.OnChar(s.key), s.taken);
        EXPECT_EQ(hemisphere.GetText(), s.current);
    }
    EXPECT_EQ(hemisphere.NextItem(), "N") << "after the last, the first";
    EXPECT_EQ(hemisphere.PreviousItem(), "S") << "before the first, the last";
    hemisphere.Reset();
    EXPECT_EQ(hemisphere.GetText(), "N");
    // FindItem ignores case and returns the index, while SelectItem finds no exact "s" and so
    // leaves the current item alone.
    EXPECT_EQ(hemisphere.FindItem("s"), 1);
    hemisphere.SelectItem("s");
    EXPECT_EQ(hemisphere.GetText(), "N") << "selecting compares with case";
    // Removing the current first item makes the one that takes its place current. An index past
    // the end is refused, and once the list is empty, stepping yields an empty text.
    EXPECT_TRUE(hemisphere.RemoveItem(0));
    EXPECT_EQ(hemisphere.GetText(), "S");
    EXPECT_FALSE(hemisphere.RemoveItem(5));
    EXPECT_TRUE(hemisphere.RemoveItem(0));
    EXPECT_EQ(hemisphere.GetText(), "");
    EXPECT_EQ(hemisphere.NextItem(), "");
}

TEST(GCTextField, KeepsItsMaximumLengthAndTakesBackspace)
{
    CGCTextField text(3, std::string());
    // The first three characters fill the field, and the fourth replaces them all, leaving "d".
    for (const char c : std::string("abcd"))
        text.OnChar(c);
    EXPECT_EQ(text.GetText(), "d") << "a full text starts again";
    text.OnChar('\b');
    // The second backspace meets an empty text, which must stay empty.
    text.OnChar('\b');
    EXPECT_EQ(text.GetText(), "");
    // Setting a text that is too long cuts it, unlike typing, which starts again. Index 3 then
    // lies just past "wxy" and reads as 0.
    text.SetText("wxyz");
    EXPECT_EQ(text.GetText(), "wxy");
    EXPECT_EQ(text.GetCharAt(2), 'y');
    EXPECT_EQ(text.GetCharAt(3), 0);

    // The second argument lists the characters the field takes, so a letter is refused and a digit
    // kept.
    CGCTextField digits(5, "0123456789");
    EXPECT_FALSE(digits.OnChar('a'));
    EXPECT_TRUE(digits.OnChar('4'));
    EXPECT_EQ(digits.GetText(), "4");
}

} // namespace
