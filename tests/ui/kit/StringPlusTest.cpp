/*
 * Checks the conversions between numbers and text, the unique-name helper and the rounded
 * rectangle added to a painter path. The text tests are mostly tables of input and expected
 * output, so a new edge case is one more row. Formatting, rounding and reading back are expected
 * to agree on ties and on the decimal point. The path tests probe single points and the bounding
 * box instead of comparing the path's elements in full.
 */
#include <gtest/gtest.h>

#include <QPainterPath>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "ui/kit/RoundRectPath.h"
#include "ui/kit/StringPlus.h"

using namespace StringPlus;

TEST(StringPlus, DoubleToStringShowsExactlyTheDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 0.125 is held exactly, so it is a true tie and goes to the even digit, "0.12". With no
    // decimals the point goes too, and a count of -1 gives "3" in the same way.
    const Case cases[] = {
        {2.0, 3, "2.000"},   {1.23456, 2, "1.23"}, {-0.5, 1, "-0.5"}, {1.005, 2, "1.00"}, // 1.005 lies below the half
        {0.125, 2, "0.12"},  {7.6, 0, "8"},        {3.0, -1, "3"},    {1e6, 1, "1000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleToString(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(StringPlus, NumbersUseAPointUnderAnyLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // German writes a decimal comma, which would show up in any conversion that follows the
    // locale. Where that locale is not installed, the fallback uses a point.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(DoubleToString(1.5, 2), "1.50");
    EXPECT_DOUBLE_EQ(StringToDouble("1.5"), 1.5);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(StringPlus, SignificantDigitsUseFixedDecimalsNearOneAndTheCompactFormFarFromIt)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // Fixed form spends the digits left after the integer part: 12.345 with 3 digits has two
    // before the point and keeps one decimal. 99999 is still shown whole although it has more than
    // 3 digits, while 123456 turns compact. At the small end 0.00012345 stays fixed and 0.0000123
    // does not.
    const Case cases[] = {
        {12.345, 3, "12.3"},        {1234567.0, 3, "1.23e+06"}, {0.0012345, 3, "0.00123"}, {99999.0, 3, "99999"},
        {123456.0, 3, "1.23e+05"},  {0.00012345, 2, "0.00012"}, {0.0000123, 2, "1.2e-05"}, {0.5, 2, "0.50"},
        {0.0, 3, "0.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleToSignificantString(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

TEST(StringPlus, RoundToDecimalsReadsBackTheShownText)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.236, 2), 1.24);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.005, 2), 1.0);
    // -2.5 is an exact tie and goes to the even neighbour, -2.
    EXPECT_DOUBLE_EQ(RoundToDecimals(-2.5, 0), -2.0);
}

TEST(StringPlus, TextsReadTheirLeadingNumber)
{
    struct Case {
        const char* text;
        double asDouble;
        int asInt;
        unsigned asUInt;
    };
    // Reading stops at the first character that does not fit, and no number at all gives 0. A
    // small negative wraps as unsigned: 4294967296 - 42 = 4294967254. Values beyond the range are
    // clamped to its end, and -99999999999 also gives the unsigned maximum.
    const Case cases[] = {
        {"1.5", 1.5, 1, 1u},
        {"  -42xyz", -42.0, -42, 4294967254u},
        {"abc", 0.0, 0, 0u},
        {"", 0.0, 0, 0u},
        {"+-3", 0.0, 0, 0u},
        {"1.2.3", 1.2, 1, 1u},
        {"-1", -1.0, -1, 4294967295u},
        {"99999999999", 99999999999.0, 2147483647, 4294967295u},
        {"-99999999999", -99999999999.0, -2147483647 - 1, 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.asDouble) << c.text;
        EXPECT_EQ(StringToInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(StringToUInt(c.text), c.asUInt) << c.text;
    }
}

TEST(StringPlus, SmallTexts)
{
    const int i = -17;
    const double d = 0.1;
    EXPECT_EQ(IntToString(2024), "2024");
    EXPECT_EQ(IntPtrToString(&i), "-17");
    // Twenty decimals expose the binary value nearest to 0.1.
    EXPECT_EQ(DoubleToLongString(&d), "0.10000000000000000555");
    EXPECT_EQ(BoolToString(true), "true");
    EXPECT_EQ(BoolToString(false), "false");
    // Two hexadecimal digits for each byte, padded with zeros, so the width is fixed for a
    // platform.
    EXPECT_EQ(PointerToString(nullptr), std::string(2 * sizeof(void*), '0'));
    EXPECT_EQ(PointerToString(reinterpret_cast<const void*>(0xABCDEF)).substr(2 * sizeof(void*) - 6), "ABCDEF");
}

TEST(StringPlus, NullPointersAreReportedAndGiveNeutralAnswers)
{
    // Capturing starts before the calls; each of the three must then log one assert line.
    CaptureLog();
    EXPECT_EQ(IntPtrToString(nullptr), "");
    EXPECT_EQ(DoubleToLongString(nullptr), "");
    EXPECT_EQ(CountSignificantDecimals(nullptr), 1);
    EXPECT_EQ(LinesContaining("Assert in file StringPlus").size(), 3u);
}

TEST(StringPlus, CountSignificantDecimalsCountsTheFractionsDigits)
{
    struct Case {
        double value;
        int decimals;
    };
    // A whole number still counts as one decimal. Zeros after the point count, so 0.05 has 2. The
    // count stops at 8 for 0.123456789, and 1e-9 vanishes at that precision and gives 1.
    const Case cases[] = {
        {0.0, 1},  {3.0, 1}, {0.5, 1},  {0.25, 2},       {0.125, 3}, {12.5, 1},
        {0.05, 2}, {-0.75, 2}, {0.123456789, 8}, {1e-9, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountSignificantDecimals(&c.value), c.decimals) << c.value;
}

TEST(StringPlus, MakeUniqueNameTakesTheSmallestFreeNumber)
{
    struct Case {
        std::vector<std::string> names;
        const char* name;
        const char* unique;
    };
    // A free name comes back unchanged even when "A(0)" is taken, and a gap in the numbers is
    // filled first.
    const Case cases[] = {
        {{}, "A", "A"},
        {{"A"}, "A", "A(0)"},
        {{"A", "A(0)"}, "A", "A(1)"},
        {{"A", "A(1)"}, "A", "A(0)"},
        {{"B", "A(0)"}, "A", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeUniqueName(c.names, c.name), c.unique) << c.name;
}

TEST(RoundRectPath, OutlineFillsTheRectangleLessItsCorners)
{
    QPainterPath path;
    // This stray point must vanish through the reset; otherwise it would be element 0 below.
    path.moveTo(500, 500);
    AddRoundRectToPath(path, QRectF(10, 20, 100, 50), 10, true);
    EXPECT_EQ(path.boundingRect(), QRectF(10, 20, 100, 50));
    EXPECT_TRUE(path.contains(QPointF(60, 45)));
    EXPECT_TRUE(path.contains(QPointF(15, 45)));
    // The arc's centre is (20, 30) and this point is about 12.7 away, beyond the radius of 10.
    EXPECT_FALSE(path.contains(QPointF(11, 21))); // cut off by the top-left arc
    EXPECT_FALSE(path.contains(QPointF(109, 69)));
    EXPECT_EQ(path.elementAt(0).x, 10.0);
    // The outline starts on the left edge one radius below the top, 20 + 10 = 30, and ends there
    // again.
    EXPECT_EQ(path.elementAt(0).y, 30.0);
    EXPECT_EQ(path.currentPosition(), QPointF(10, 30));
}

TEST(RoundRectPath, RadiusZeroGivesAPlainRectangle)
{
    QPainterPath path;
    AddRoundRectToPath(path, QRectF(0, 0, 40, 30), 0, false);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 30));
    EXPECT_TRUE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(39.5, 29.5)));
}

TEST(RoundRectPath, WithoutResetTheOutlineIsAppended)
{
    QPainterPath path;
    path.addRect(QRectF(200, 200, 10, 10));
    AddRoundRectToPath(path, QRectF(0, 0, 40, 30), 5, false);
    // The box spans both shapes, from 0 to 200 + 10; a reset would have left 40 by 30.
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 210, 210));
}
