// The kept cell-text widths: measured once per text and font, dropped when
// the font changes, and bounded however many texts pass through.
#include "ui/grids/GridTextWidthCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Widths of perPixel pixels a byte, counting how often it was asked.
struct CountingMeasurer : GridTextMeasurer {
    explicit CountingMeasurer(int32_t perByte) : perByte(perByte) {}
    int32_t TextWidth(const std::string& text) const override
    {
        ++measured;
        return static_cast<int32_t>(text.size()) * perByte;
    }
    int32_t TextHeight(const std::string&) const override { return 13; }
    int32_t perByte;
    mutable int measured = 0;
};

TEST(GridTextWidthCacheTest, EachTextMeasuredOncePerFont)
{
    CountingMeasurer small(6);
    CountingMeasurer large(11);
    GridTextWidthCache cache;
    cache.Use(&small, "Sans,9");
    EXPECT_EQ(cache.TextWidth("100"), 18);
    EXPECT_EQ(cache.TextWidth("100"), 18);
    EXPECT_EQ(cache.TextWidth("37.5"), 24);
    EXPECT_EQ(small.measured, 2);
    EXPECT_EQ(cache.TextHeight("100"), 13);

    // Another font: nothing measured in the old one is answered.
    cache.Use(&large, "Sans,14");
    EXPECT_EQ(cache.TextWidth("100"), 33);
    EXPECT_EQ(large.measured, 1);
    // The same font named again keeps what it holds.
    cache.Use(&large, "Sans,14");
    EXPECT_EQ(cache.TextWidth("100"), 33);
    EXPECT_EQ(large.measured, 1);
    // Back to the first font: measured again, in that font.
    cache.Use(&small, "Sans,9");
    EXPECT_EQ(cache.TextWidth("100"), 18);
    EXPECT_EQ(small.measured, 3);
}

TEST(GridTextWidthCacheTest, StaysWithinItsCapacityAndKeepsAnsweringRight)
{
    CountingMeasurer measurer(5);
    GridTextWidthCache cache(16);
    cache.Use(&measurer, "f");
    for (int i = 0; i < 1000; ++i) {
        const std::string text(static_cast<size_t>(i % 40 + 1), 'x');
        ASSERT_EQ(cache.TextWidth(text + std::to_string(i)),
                  static_cast<int32_t>(text.size() + std::to_string(i).size()) * 5);
        ASSERT_LE(cache.Size(), 16u);
    }
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(GridTextWidthCacheTest, NoMeasurerAnswersZero)
{
    GridTextWidthCache cache;
    EXPECT_EQ(cache.TextWidth("100"), 0);
    EXPECT_EQ(cache.TextHeight("100"), 0);
    EXPECT_EQ(cache.Size(), 0u);
}

} // namespace
