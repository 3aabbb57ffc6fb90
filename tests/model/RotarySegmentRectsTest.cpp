/*
 * Checks the eight segment rectangles around the rotary knob and the hit test that turns a point
 * into a segment index. Expected positions are written as the knob's origin, 13 and 40, plus an
 * offset. A point that hits no segment must give -1.
 */
#include "model/RotarySegmentRects.h"

#include <gtest/gtest.h>

TEST(RotarySegmentRects, PlacedAroundTheKnobOrigin)
{
    ASSERT_EQ(RotarySegmentRects.size(), 8u);
    const PanelRect& first = RotarySegmentRects[0];
    EXPECT_EQ(first.left, 13 + 27);
    EXPECT_EQ(first.top, 40 + 4);
    EXPECT_EQ(first.right, 13 + 31);
    EXPECT_EQ(first.bottom, 40 + 7);
    const PanelRect& last = RotarySegmentRects[7];
    EXPECT_EQ(last.left, 13 + 49);
    EXPECT_EQ(last.top, 40 + 15);
    EXPECT_EQ(last.right, 13 + 56);
    EXPECT_EQ(last.bottom, 40 + 21);

    // The left set ends at the knob's centre line and the right set starts after it.
    const int32_t centreLine = kRotaryKnobOriginX + 32;
    // A right edge may equal the centre line because it is exclusive; a left edge is inclusive, so
    // it has to lie beyond the line.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LE(RotarySegmentRects[i].right, centreLine) << i;
        EXPECT_GT(RotarySegmentRects[i + 4].left, centreLine) << i + 4;
    }
}

TEST(RotarySegmentRects, LeftAndTopEdgesHitRightAndBottomEdgesMiss)
{
    for (size_t i = 0; i < RotarySegmentRects.size(); ++i) {
        const PanelRect& r = RotarySegmentRects[i];
        const int segment = static_cast<int>(i);
        EXPECT_EQ(FindRotarySegment(r.left, r.top), segment) << i;
        EXPECT_EQ(FindRotarySegment(r.right - 1, r.bottom - 1), segment) << i;
        // Compared with the segment itself and not with -1, because a point just outside one
        // rectangle may lie in another.
        EXPECT_NE(FindRotarySegment(r.right, r.top), segment) << i;
        EXPECT_NE(FindRotarySegment(r.left, r.bottom), segment) << i;
        EXPECT_NE(FindRotarySegment(r.left - 1, r.top), segment) << i;
        EXPECT_NE(FindRotarySegment(r.left, r.top - 1), segment) << i;
    }
}

TEST(RotarySegmentRects, PointsBetweenSegmentsHitNone)
{
    struct Point {
        int32_t x;
        int32_t y;
    };
    // Segment 0 covers x 40 to 43 and y 44 to 46, so the points (45, 45) and (44, 44) both miss it
    // on the right.
    const Point outside[] = {
        {13 + 32, 40 + 5},  // on the centre line, between segments 0 and 4
        {13 + 26, 40 + 6},  // between segments 1 and 0
        {13 + 32, 40 + 32}, // the knob's centre
        {13 + 31, 40 + 4},  // segment 0's right edge
        {0, 0},
        {-5, 50},
    };
    for (const Point& p : outside)
        EXPECT_EQ(FindRotarySegment(p.x, p.y), -1) << p.x << "," << p.y;
}
