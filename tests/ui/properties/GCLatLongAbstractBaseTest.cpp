// The latitude and longitude controls: the texts of an angle in their
// formats, the limits of the values they take, and what keys and characters
// do to the hemisphere, degrees, minutes and seconds.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "tests/ui/properties/MultiFieldWindowFake.h"
#include "ui/properties/GCLatitudeCtrl.h"
#include "ui/properties/GCLongitudeCtrl.h"

namespace {

constexpr const char* kDegreeSign = "\xC2\xB0";

// Feeds a control the way a user's typing would. Both halves matter: Space moves to the next field
// on its key-down, and the blank that follows must do nothing there.
void Type(CGCMultiFieldEdit& edit, const std::string& keys)
{
    for (const char c : keys) {
        // The key-down first, then its character, as the window hands them on.
        // Only letters, digits and Space have key codes of their character.
        uint32_t key = 0;
        // Lower-case letters get the code of their capital, so 's' goes down as 'S' but arrives as
        // the character 's'. A point keeps key 0, because its character code 0x2E is the Windows
        // key code of Delete.
        if (c >= 'a' && c <= 'z')
            key = static_cast<uint32_t>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
            key = static_cast<uint32_t>(c);
        edit.OnKeyDown(key);
        edit.OnChar(c);
    }
}

TEST(GCLatLongAbstractBase, AnAngleShowsInTheFormatAndReadsBack)
{
    // For 151.2093, the fraction 0.2093 * 60 gives 12.558 minutes and 0.558 * 60 gives 33.48
    // seconds. The sign is shown only by the hemisphere, so -0.1275 is W with 0 degrees, 7 minutes
    // and 39 seconds.
    struct Case {
        bool latitude;
        uint32_t format; // 0: the initial one
        double angle;
        std::string text;
    } cases[] = {
        {true, 0, 0.0, "N:00:00:00.000"},
        {false, 0, 0.0, "E:000:00:00.000"},
        {true, 0, -33.5, "S:33:30:00.000"},
        {false, 0, 151.2093, "E:151:12:33.480"},
        {false, 0, -0.1275, "W:000:07:39.000"},
        {true, LLF_SEP_SPACE, 51.5, "N 51 30 00.000"},
        {true, LLF_HEMI_SIGNS, -10.25, "-:10:15:00.000"},
        {true, LLF_SPACE_PADDED, 5.0, "N: 5: 0: 0.000"},
        {true, LLF_SEP_LETTERS, 1.5, "Nh01d30m00.000s"},
        {true, LLF_HEMI_LAST | LLF_SEP_LETTERS, 1.5, "01d30m00.000sNh"},
        {true, LLF_HEMI_LAST | LLF_SEP_SYMBOLS, -1.5, std::string("01") + kDegreeSign + "30'00.000\" S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " format " + std::to_string(c.format));
        CGCLatitudeCtrl latitude;
        CGCLongitudeCtrl longitude;
        // The cast gives both branches of the conditional one common type; two sibling classes
        // have none by themselves.
        CGCLatLongAbstractBase& control = c.latitude ? static_cast<CGCLatLongAbstractBase&>(latitude) : longitude;
        // The format has to precede the value, since setting a format resets the angle to zero.
        if (c.format != 0)
            control.SetFormat(c.format);
        ASSERT_TRUE(control.SetValue(c.angle));
        EXPECT_EQ(control.GetText(), c.text);
        // Seconds keep three decimals, so reading back may be off by half a thousandth of a second
        // of arc, about 1.4e-7 degrees.
        EXPECT_NEAR(control.GetValue(), c.angle, 0.5 / 3600 / 1000);
    }
    CGCLatitudeCtrl latitude;
    // 33 degrees and 30 minutes lose nothing to rounding, so this angle must come back as exactly
    // the same number.
    ASSERT_TRUE(latitude.SetValue(-33.5));
    EXPECT_EQ(latitude.GetValue(), -33.5);
}

// The in-place editors' format: symbols and whole seconds.
TEST(GCLatLongAbstractBase, WholeSecondsAreRoundedNotCut)
{
    CGCLatitudeCtrl latitude;
    latitude.SetFormat(LLF_SEP_SYMBOLS);
    EXPECT_EQ(latitude.GetText(), std::string("N 00") + kDegreeSign + "00'00.000\" ");
    // Only the seconds change: the symbols chosen by the call before remain although this call
    // does not name them.
    latitude.SetFormat(LLF_SEC_WHOLE);
    EXPECT_EQ(latitude.GetText(), std::string("N 00") + kDegreeSign + "00'00\" ");
    struct Case {
        int arcSeconds;
        const char* shown;
    } cases[] = {
        {5 * 3600 + 3 * 60 + 2, "N 05\xC2\xB0" "03'02\" "},
        {5 * 3600 + 4 * 60, "N 05\xC2\xB0" "04'00\" "},
        {51 * 3600 + 30 * 60 + 15, "N 51\xC2\xB0" "30'15\" "},
        {-(33 * 3600 + 52 * 60 + 59), "S 33\xC2\xB0" "52'59\" "},
        {89 * 3600 + 59 * 60 + 59, "N 89\xC2\xB0" "59'59\" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arcSeconds);
        // Dividing by 3600 rarely gives an exact binary fraction. An angle of 18182 seconds may
        // come out a hair below 5 degrees, 3 minutes and 2 seconds, and cutting would then show 01
        // instead of 02.
        ASSERT_TRUE(latitude.SetValue(c.arcSeconds / 3600.0));
        EXPECT_EQ(latitude.GetText(), c.shown);
    }
    // Seconds that round up to a whole minute carry into the minutes.
    CGCLatitudeCtrl decimals;
    // The missing 1e-10 degrees are 3.6e-7 seconds, so the seconds round to 60.000. That must
    // carry on through 60 minutes into 11 degrees and never show as 10:59:60.000.
    ASSERT_TRUE(decimals.SetValue(10.9999999999));
    EXPECT_EQ(decimals.GetText(), "N:11:00:00.000");
}

TEST(GCLatLongAbstractBase, AnglesBeyondTheLimitsOrNoNumberAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The limits themselves are taken, 90 for a latitude and 180 for a longitude, so 90.5 is
    // refused by the one and accepted by the other. Neither takes NaN or an infinity.
    struct Case {
        bool latitude;
        double angle;
        bool taken;
    } cases[] = {
        {true, 90.0, true},      {true, -90.0, true},     {true, 90.5, false},    {true, -90.5, false},
        {false, 180.0, true},    {false, -180.0, true},   {false, 180.5, false},  {false, 90.5, true},
        {true, nan, false},      {false, nan, false},     {true, infinity, false}, {false, -infinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.latitude ? " latitude" : " longitude"));
        CGCLatitudeCtrl latitude;
        CGCLongitudeCtrl longitude;
        CGCLatLongAbstractBase& control = c.latitude ? static_cast<CGCLatLongAbstractBase&>(latitude) : longitude;
        // Starting from 1.25 instead of 0 shows the difference between a refusal that keeps the
        // value and one that resets it.
        ASSERT_TRUE(control.SetValue(1.25));
        const std::string before = control.GetText();
        EXPECT_EQ(control.SetValue(c.angle), c.taken);
        if (!c.taken) {
            EXPECT_EQ(control.GetText(), before);
            EXPECT_EQ(control.GetValue(), 1.25);
        }
    }
}

TEST(GCLatLongAbstractBase, SetDMSTakesAHemisphereOfTheControlAndNumbersInRange)
{
    // Degrees, minutes and seconds are checked singly and also together: 90 degrees pass alone,
    // but not with a further minute or half a second. Minutes and seconds must stay below 60, and
    // the hemisphere letter may be of either case.
    struct Case {
        const char* hemisphere;
        unsigned degrees;
        unsigned minutes;
        float seconds;
        bool taken;
    } cases[] = {
        {"n", 51, 30, 15.5F, true},
        {"X", 51, 30, 15.5F, false},
        {"E", 51, 30, 15.5F, false}, // a longitude's
        {"N", 51, 60, 0.0F, false},
        {"N", 91, 0, 0.0F, false},
        {"N", 51, 30, 60.0F, false},
        {"N", 51, 30, -1.0F, false},
        {"N", 51, 30, std::numeric_limits<float>::quiet_NaN(), false},
        {"s", 90, 0, 0.0F, true},
        {"S", 90, 1, 0.0F, false}, // beyond the pole
        {"N", 90, 0, 0.5F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hemisphere) + " " + std::to_string(c.degrees) + " " + std::to_string(c.minutes) +
                     " " + std::to_string(c.seconds));
        CGCLatitudeCtrl latitude;
        EXPECT_EQ(latitude.SetDMS(c.hemisphere, c.degrees, c.minutes, c.seconds), c.taken);
        if (!c.taken) {
            // The control is new for each case, so an untouched one still shows the zero angle,
            // even if only the last number was bad.
            EXPECT_EQ(latitude.GetText(), "N:00:00:00.000");
            continue;
        }
        std::string hemisphere;
        int degrees = 0;
        int minutes = 0;
        double seconds = 0;
        latitude.GetDMS(hemisphere, degrees, minutes, seconds);
        // The hemisphere reads back as a capital, whichever case was passed in.
        EXPECT_EQ(hemisphere, std::string(1, static_cast<char>(std::toupper(c.hemisphere[0]))));
        EXPECT_EQ(degrees, static_cast<int>(c.degrees));
        EXPECT_EQ(minutes, static_cast<int>(c.minutes));
        // An exact comparison works here because the accepted seconds, 15.5 and 0, have exact
        // values both as float and as double.
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST(GCLatLongAbstractBase, KeysAndCharactersActOnTheCurrentField)
{
    // The current field starts at the hemisphere, and each Space moves one further, so two lead to
    // the minutes and three to the seconds. Reaching 90 degrees clears the minutes and seconds:
    // from 0.5 the 9 leaves 30 minutes standing, the 0 does not. Steps wrap within their own field
    // and neither borrow nor carry, so Down on 0 minutes gives 59 with the degrees still 0.
    struct Case {
        const char* name;
        bool latitude;
        double start;
        const char* keys; // characters; U and D below step up and down
        const char* text;
    } cases[] = {
        {"hemisphere letters", true, 10.0, "s", "S:10:00:00.000"},
        {"typed numbers, Space moves on", true, 0.0, "s 33 30", "S:33:30:00.000"},
        {"a letter that is no hemisphere", true, 10.0, "e", "N:10:00:00.000"},
        {"typed 9", true, 0.0, " 9", "N:09:00:00.000"},
        {"typed 90 resets minutes and seconds", true, 0.5, " 90", "N:90:00:00.000"},
        {"at 90 the minutes take nothing", true, 90.0, "  5 5", "N:90:00:00.000"},
        {"Down at 0 degrees", true, 0.0, " D", "N:90:00:00.000"},
        {"Down at 0 degrees of a longitude", false, 0.0, " D", "E:180:00:00.000"},
        {"Up at 90 degrees", true, 90.0, " U", "N:00:00:00.000"},
        {"Up and Down at 90 degrees in the minutes", true, 90.0, "  UD", "N:90:00:00.000"},
        {"Up on the hemisphere", true, 1.0, "U", "S:01:00:00.000"},
        {"Down on 0 minutes", true, 0.0, "  D", "N:00:59:00.000"},
        {"Down on 0 seconds", true, 0.0, "   D", "N:00:00:59.999"},
        {"Up wraps the seconds", true, 59.999 / 3600, "   U", "N:00:00:00.000"},
        {"typed seconds", true, 0.0, "   1.25", "N:00:00:01.250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGCLatitudeCtrl latitude;
        CGCLongitudeCtrl longitude;
        CGCLatLongAbstractBase& control = c.latitude ? static_cast<CGCLatLongAbstractBase&>(latitude) : longitude;
        ASSERT_TRUE(control.SetValue(c.start));
        for (const char* k = c.keys; *k != '\0'; ++k) {
            // Steps are sent as a key-down without a character. U and D are therefore not
            // available as typed letters in the table.
            if (*k == 'U' || *k == 'D') {
                control.OnKeyDown(*k == 'U' ? CGCMultiFieldEdit::kKeyUp : CGCMultiFieldEdit::kKeyDown);
                continue;
            }
            Type(control, std::string(1, *k));
        }
        EXPECT_EQ(control.GetText(), c.text);
    }
}

TEST(GCLatLongAbstractBase, LetterKeysSelectTheirFieldInTheDisplayOrder)
{
    // Positions count in display order. With the hemisphere last, the degrees move from 1 to 0 and
    // the hemisphere from 0 to 3, so a letter key must look up where its field now stands.
    struct Case {
        uint32_t format;
        uint32_t key;
        int position;
    } cases[] = {
        {LLF_HEMI_FIRST, 'H', 0}, {LLF_HEMI_FIRST, 'D', 1}, {LLF_HEMI_FIRST, 'M', 2}, {LLF_HEMI_FIRST, 'X', 3},
        {LLF_HEMI_LAST, 'H', 3},  {LLF_HEMI_LAST, 'D', 0},  {LLF_HEMI_LAST, 'M', 1},  {LLF_HEMI_LAST, 'X', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + (c.format == LLF_HEMI_LAST ? " last" : " first"));
        CGCLatitudeCtrl latitude;
        MultiFieldWindowFake window;
        latitude.SetWindow(&window);
        latitude.SetFormat(c.format);
        // Begins on a field other than the expected one, 2 if that is 1 and otherwise 1, so the
        // key has to cause a move.
        latitude.SelectField(c.position == 1 ? 2 : 1);
        latitude.OnKeyDown(c.key);
        EXPECT_EQ(latitude.GetCurrentField(), c.position);
        // The window must have been told as well: its selection has to cover the field that became
        // current.
        EXPECT_EQ(std::make_pair(window.start, window.end), latitude.GetFieldRange(c.position));
    }
    // With the hemisphere last, Up there alternates it.
    CGCLatitudeCtrl latitude;
    latitude.SetFormat(LLF_HEMI_LAST);
    // H leads to the last field, where Up changes N to S, and the text then ends in the
    // hemisphere.
    latitude.OnKeyDown('H');
    latitude.OnKeyDown(CGCMultiFieldEdit::kKeyUp);
    EXPECT_EQ(latitude.GetText(), "00:00:00.000:S");
}

TEST(GCLatLongAbstractBase, ResetsPutTheFieldsBackToTheirStart)
{
    CGCLatitudeCtrl latitude;
    ASSERT_TRUE(latitude.SetValue(-12.5));
    latitude.OnKeyDown(CGCMultiFieldEdit::kKeyRight);
    // Delete clears just the current field: the 12 degrees go, while the hemisphere and the 30
    // minutes stay.
    latitude.OnKeyDown(CGCMultiFieldEdit::kKeyDelete);
    EXPECT_EQ(latitude.GetText(), "S:00:30:00.000");
    // The command resets every field, including the hemisphere, which goes from S back to N.
    latitude.OnCommand(CGCLatLongAbstractBase::kCommandResetAll);
    EXPECT_EQ(latitude.GetText(), "N:00:00:00.000");
    EXPECT_TRUE(latitude.IsZero());
    ASSERT_TRUE(latitude.SetValue(-12.5));
    latitude.SetFormat(LLF_SEP_SPACE);
    EXPECT_EQ(latitude.GetText(), "N 00 00 00.000") << "a new format resets the value";
}

} // namespace
