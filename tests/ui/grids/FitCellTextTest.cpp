// Fitting a cell text: the widest prefix before "..." in whole UTF-8
// characters with the truncated flag, the offsets by vertical alignment, and
// when a header's 666 angle turns its text.
#include "ui/grids/FitCellText.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

// Every whole character 10 pixels wide, whatever its byte count; a cut
// character draws nothing, as a renderer skips a broken sequence. 12 tall.
struct CharacterMeasurer : GridTextMeasurer {
    int32_t TextWidth(const std::string& text) const override
    {
        int32_t width = 0;
        for (size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (i + length <= text.size())
                width += 10;
            i += length;
        }
        return width;
    }
    int32_t TextHeight(const std::string&) const override { return 12; }
};

constexpr int32_t kEllipsis = 12;

TEST(FitCellTextTest, WidestPrefixBeforeTheEllipsis)
{
    const struct {
        const char* text;
        int32_t width;
        const char* fitted;
        bool truncated;
    } cases[] = {
        {"abc", 40, "abc", false},
        {"abcd", 44, "abcd", false},       // exactly fills the room after the offset
        {"abcdef", 50, "abc...", true},    // room 46 holds 30 + 12
        {"abcdef", 56, "abcd...", true},   // 40 + 12 is the widest that fits 52
        {"abcdef", 10, "...", true},       // no prefix fits
        {"abcdef", 4, "abcdef", false},    // no room at all after the offset: left alone
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 40, "\xC3\xA4\xC3\xB6...", true},
        {"a\xE2\x82\xAC\xF0\x9F\x92\xA1z", 40, "a\xE2\x82\xAC...", true},
    };
    const CharacterMeasurer measurer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FittedCellText fitted = FitCellText(measurer, c.text, c.width, 20, 0, kEllipsis);
        EXPECT_EQ(fitted.text, c.fitted);
        EXPECT_EQ(fitted.truncated, c.truncated);
        EXPECT_EQ(fitted.dx, 4);
    }
}

TEST(FitCellTextTest, VerticalOffsetByAlignment)
{
    const struct {
        int32_t alignment, height, dy;
    } cases[] = {
        {0, 30, 4}, {0, 16, 4}, {0, 15, 3}, {0, 10, -2}, // top: 4 while the cell is taller than text + 4
        {1, 30, 9}, {1, 13, 0},                              // centre
        {2, 30, 14}, {2, 17, 1}, {2, 16, 0},                 // bottom
    };
    const CharacterMeasurer measurer;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignment << " " << c.height);
        EXPECT_EQ(FitCellText(measurer, "ab", 100, c.height, c.alignment, kEllipsis).dy, c.dy);
    }
}

TEST(FitCellTextTest, UnknownAlignmentIsReportedAndOffsetZero)
{
    CaptureLog();
    const CharacterMeasurer measurer;
    EXPECT_EQ(FitCellText(measurer, "ab", 100, 30, 7, kEllipsis).dy, 0);
    EXPECT_EQ(standin::AssertsIn("GridViewBase"), 1u);
}

TEST(FitCellTextTest, TurnedHeaderOnlyWhenTallerThanWideAndThirty)
{
    const struct {
        int32_t stored, width, height, angle;
    } cases[] = {
        {666, 20, 40, 270}, {666, 10, 31, 270}, {666, 20, 30, 0}, {666, 40, 40, 0},
        {666, 50, 40, 0},   {0, 10, 100, 0},    {90, 100, 10, 90}, {270, 100, 10, 270},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderTextAngle(c.stored, c.width, c.height), c.angle)
            << c.stored << " " << c.width << "x" << c.height;
}

} // namespace

TEST(FitCellTextTest, PictureTopByAlignment)
{
    struct Case {
        int32_t align;
        int32_t top;
    } const cases[] = {{0, 10}, {1, 10 + (30 - 8) / 2}, {2, 40 - 8}, {7, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(CellBitmapTop(c.align, 10, 40, 8), c.top) << c.align;
}
