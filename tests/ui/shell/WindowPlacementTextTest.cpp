/*
 * Checks how a main window's placement is written as one line of ten comma-separated numbers, read
 * back, and corrected for the screens present at restore time. The text functions work on plain
 * integers and need no window, so most tests run them over tables of cases, with edges out to the
 * ends of the 32-bit range. The second number carries two values: the show command in its low 16
 * bits and the count of monitors at saving in its high 16 bits. That count decides whether
 * restoring moves the rectangle. The last two tests go through real widgets and the user profile,
 * and both use the same profile entry, so each writes it before reading it.
 */
#include "ui/shell/WindowPlacementText.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <limits>

#include "settings/UserProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "ui/shell/FramePlacement.h"

namespace {

// Leaves the minimised and maximised positions at the struct's own defaults, which the round-trip
// cases show being written as four times -1.
WindowPlacementFields Fields(uint32_t flags, uint32_t show, PlacementRect normal)
{
    WindowPlacementFields f;
    f.flags = flags;
    f.showCommand = show;
    f.normal = normal;
    return f;
}

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// The outermost coordinate restoring accepts, in either direction: an edge at exactly this value
// is kept, one a single unit further is refused.
constexpr int32_t kReach = CWindowPlacementText::kMostCoordinate;

std::string Text(uint32_t monitors, PlacementRect r)
{
    // Packs the monitor count above the show command 1: two monitors give 2 * 65536 + 1 = 131073.
    return CWindowPlacementText::Format(Fields(0, monitors * 65536 + 1, r));
}

// Edges may touch the area's edges and an empty rectangle passes, but an inverted one fails even
// when its corners lie within the area.
bool Inside(const PlacementRect& r, const PlacementRect& area)
{
    return r.left <= r.right && r.top <= r.bottom && r.left >= area.left && r.top >= area.top &&
           r.right <= area.right && r.bottom <= area.bottom;
}

} // namespace

// Pins the order of the numbers, in which bottom comes before right: the rectangle {0, 0, 800,
// 600} ends in "600,800". Swapping the two in both directions would still round-trip, so the
// literal text is compared as well.
TEST(WindowPlacementText, FormatAndParseRoundTrip)
{
    struct Case {
        WindowPlacementFields fields;
        const char* text;
    };
    // Negative edges, as on a screen left of the primary one, and different maxX and maxY values,
    // so that two exchanged fields would show.
    WindowPlacementFields odd = Fields(0, 131073, {-1900, -20, -100, 1000});
    odd.minX = -32000;
    odd.minY = -32000;
    odd.maxX = 7;
    odd.maxY = 8;
    const Case cases[] = {
        {Fields(2, 65537, {0, 0, 800, 600}), "2,65537,-1,-1,-1,-1,0,0,600,800"},
        {odd, "0,131073,-32000,-32000,7,8,-1900,-20,1000,-100"},
        {Fields(4294967295u, 4294967295u, {0, 0, 0, 0}), "4294967295,4294967295,-1,-1,-1,-1,0,0,0,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CWindowPlacementText::Format(c.fields), c.text);
        EXPECT_EQ(CWindowPlacementText::Parse(c.text), c.fields) << c.text;
    }
}

TEST(WindowPlacementText, FewerThanTenNumbersAreRefused)
{
    for (const char* text : {"", "2,65537,-1,-1,-1,-1,0,0,600", "garbage", "2;65537;-1;-1;-1;-1;0;0;600;800",
                             "2,65537,-1,-1,x,-1,0,0,600,800"})
        EXPECT_FALSE(CWindowPlacementText::Parse(text).has_value()) << text;
    // Restoring passes the parser's refusal on as an empty result rather than falling back to a
    // default.
    EXPECT_FALSE(CWindowPlacementText::ForRestoring("1,2,3", {{0, 0, 1920, 1080}}).has_value());
}

TEST(WindowPlacementText, ANumberBeyondItsFieldMakesTheTextMalformed)
{
    // Each text has ten numbers with one out of range: one above the signed maximum, one below the
    // signed minimum, 2^32 in the unsigned flags, and a value too long even for 64 bits.
    for (const char* text : {"2,65537,-1,-1,-1,-1,0,0,600,2147483648", "2,65537,-1,-1,-1,-1,-2147483649,0,600,800",
                             "4294967296,65537,-1,-1,-1,-1,0,0,600,800",
                             "2,65537,-1,-1,-1,-1,0,0,600,99999999999999999999999"})
        EXPECT_FALSE(CWindowPlacementText::Parse(text).has_value()) << text;
    // The far ends of each field still read, and blanks before a number are skipped as before.
    const auto far = CWindowPlacementText::Parse("4294967295,-1,-2147483648,2147483647,0,0, -5,+6,7,8");
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(far->flags, 4294967295u);
    EXPECT_EQ(far->showCommand, 4294967295u) << "a minus sign wraps an unsigned field";
    EXPECT_EQ(far->minX, kMin);
    EXPECT_EQ(far->minY, kMax);
    // The text ends in 7,8, which is bottom then right, so the rectangle reads right 8 and bottom
    // 7.
    EXPECT_EQ(far->normal, (PlacementRect{-5, 6, 8, 7}));
}

TEST(WindowPlacementText, DefaultTextNearlyFillsThePrimaryWorkArea)
{
    // Each edge is drawn in by 50: right is 1920 - 50 = 1870 and bottom 1040 - 50 = 990. The show
    // command is a bare 1, with no monitor count above it.
    EXPECT_EQ(CWindowPlacementText::DefaultText({0, 0, 1920, 1040}), "2,1,-1,-1,-1,-1,50,50,990,1870");
    const auto fields = CWindowPlacementText::Parse(CWindowPlacementText::DefaultText({100, 20, 1380, 1024}));
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->normal, (PlacementRect{150, 70, 1330, 974}));
    EXPECT_EQ(fields->flags, 2u);
}

// The maximised state is added as flag 2, while flags already set and the rectangle stay as given.
// Show command 3 on two monitors becomes 2 * 65536 + 3 = 131075.
TEST(WindowPlacementText, SavingAddsTheMonitorsAndTheMaximisedFlag)
{
    struct Case {
        uint32_t flags, show, monitors;
        bool maximised;
        uint32_t wantFlags, wantShow;
    };
    const Case cases[] = {
        {0, 1, 1, false, 0, 65537},
        {0, 3, 2, true, 2, 131075},
        {1, 1, 3, false, 1, 196609},
    };
    for (const Case& c : cases) {
        const WindowPlacementFields saved =
            CWindowPlacementText::ForSaving(Fields(c.flags, c.show, {1, 2, 3, 4}), c.monitors, c.maximised);
        EXPECT_EQ(saved.flags, c.wantFlags);
        EXPECT_EQ(saved.showCommand, c.wantShow);
        EXPECT_EQ(saved.normal, (PlacementRect{1, 2, 3, 4}));
    }
}

// Fitting happens only if the text records more monitors than there are screens now. The rectangle
// is first shifted with its size kept and clipped only if still too large: left 2000 and right
// 2800 on a screen ending at 1920 become 1120 and 1920.
TEST(WindowPlacementText, RestoringFitsTheRectangleOnlyWhenMonitorsWentAway)
{
    const std::vector<PlacementRect> one = {{0, 0, 1920, 1040}};
    const std::vector<PlacementRect> two = {{0, 0, 1920, 1040}, {1920, 0, 3840, 1040}};
    struct Case {
        const char* name;
        std::string text;
        std::vector<PlacementRect> screens;
        PlacementRect want;
    };
    const Case cases[] = {
        {"on the lost second monitor: moved onto the first", "0,131073,-1,-1,-1,-1,2000,100,700,2800", one,
         {1120, 100, 1920, 700}},
        {"larger than the work area: shifted, then clipped", "0,131073,-1,-1,-1,-1,-300,-200,1500,2500", one,
         {0, 0, 1920, 1040}},
        {"above and left: shifted down and right", "0,131073,-1,-1,-1,-1,-50,-30,400,500", one,
         {0, 0, 550, 430}},
        {"as many monitors: unchanged even off-screen", "0,131073,-1,-1,-1,-1,5000,5000,5600,5800", two,
         {5000, 5000, 5800, 5600}},
        {"more monitors now: unchanged", "0,65537,-1,-1,-1,-1,-500,-500,100,100", two, {-500, -500, 100, 100}},
        {"far off-screen, fewer monitors: the nearest one", "0,196609,-1,-1,-1,-1,4000,100,500,4400", two,
         {3440, 100, 3840, 500}},
        {"the edge-case text on one monitor", "2,65537,-1,-1,-1,-1,0,0,600,800", one, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const auto fields = CWindowPlacementText::ForRestoring(c.text, c.screens);
        ASSERT_TRUE(fields.has_value()) << c.name;
        EXPECT_EQ(fields->normal, c.want) << c.name;
    }
}

// The range and order checks apply whatever the monitor count, so a bad rectangle is refused even
// where no fitting would follow. A kept one comes back untouched when written with one monitor and
// fitted when written with two.
TEST(WindowPlacementText, RestoringRefusesARectangleNoScreenCanHold)
{
    CaptureLog();
    const std::vector<PlacementRect> one = {{0, 0, 1920, 1040}};
    struct Case {
        const char* name;
        PlacementRect normal;
        bool kept;
        PlacementRect want; // fitted onto the one screen (written with two)
    };
    const Case cases[] = {
        {"the whole 32-bit range", {kMin, kMin, kMax, kMax}, false, {}},
        {"the lowest edges", {kMin, kMin, kMin + 100, kMin + 100}, false, {}},
        {"the highest edges", {kMax - 100, kMax - 100, kMax, kMax}, false, {}},
        {"one edge just past the reach", {0, 0, kReach + 1, 600}, false, {}},
        {"inverted across", {800, 0, 0, 600}, false, {}},
        {"inverted down", {0, 600, 800, 0}, false, {}},
        {"inverted at the far ends", {kMax, kMax, kMin, kMin}, false, {}},
        {"huge width at the reach", {-kReach, 100, kReach, 700}, true, {0, 100, 1920, 700}},
        {"far right at the reach", {kReach - 300, kReach - 200, kReach, kReach}, true, {1620, 840, 1920, 1040}},
        {"far left at the reach", {-kReach, -kReach, -kReach + 300, -kReach + 200}, true, {0, 0, 300, 200}},
        {"empty", {10, 10, 10, 10}, true, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        for (uint32_t monitors : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", written with " << monitors);
            // Counted anew before each call, so that exactly one new log line is required however
            // many earlier cases have logged.
            const size_t before = LinesContaining("Main Frame Placement refused").size();
            const auto fields = CWindowPlacementText::ForRestoring(Text(monitors, c.normal), one);
            EXPECT_EQ(fields.has_value(), c.kept);
            if (!c.kept) {
                EXPECT_EQ(LinesContaining("Main Frame Placement refused").size(), before + 1);
                continue;
            }
            ASSERT_TRUE(fields.has_value());
            EXPECT_EQ(fields->normal, monitors == 1 ? c.normal : c.want);
        }
    }
}

// Calls the fitting directly, with coordinates that restoring would already have refused, so its
// arithmetic must hold without that check.
TEST(WindowPlacementText, FittingHoldsAtTheFarEndsOfTheRange)
{
    const PlacementRect areas[] = {{0, 0, 1920, 1040}, {kMin, kMin, kMin + 1920, kMin + 1040},
                                   {kMax - 1920, kMax - 1040, kMax, kMax}, {-2560, -1440, 0, 0}};
    const PlacementRect rects[] = {
        {kMin, kMin, kMax, kMax},         {kMin, kMin, kMin + 800, kMin + 600}, {kMax - 800, kMax - 600, kMax, kMax},
        {kMin, 0, kMax, 600},             {0, kMin, 800, kMax},                 {kMin, kMin, kMin, kMin},
        {kMax, kMax, kMax, kMax},         {100, 100, 900, 700},                 {kMin, kMax - 10, kMin + 10, kMax},
    };
    for (const PlacementRect& area : areas) {
        for (const PlacementRect& rect : rects) {
            const PlacementRect fitted = CWindowPlacementText::FitInto(rect, area);
            EXPECT_TRUE(Inside(fitted, area)) << rect.left << "," << rect.top << "," << rect.right << ","
                                              << rect.bottom << " into " << area.left << "," << area.top;
            // Widened before subtracting: kMax - kMin is 4294967295, which overflows a 32-bit int.
            const int64_t width = int64_t{rect.right} - rect.left;
            const int64_t areaWidth = int64_t{area.right} - area.left;
            EXPECT_EQ(int64_t{fitted.right} - fitted.left, std::min(width, areaWidth)) << "the width is kept or clipped";
        }
    }
}

TEST(WindowPlacementText, TheNearestWorkAreaIsFoundAcrossTheWholeRange)
{
    // Gaps close to 2^32 square beyond 64 bits: the far screen must not win by a wrapped distance.
    const std::vector<PlacementRect> areas = {{kMax - 1, 0, kMax, 1}, {0, 0, 1, 1}};
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({kMin, 0, kMin + 1, 1}, areas), 1);
    // Squared gaps summed in 64 unsigned bits would wrap to about 2^62 for the far screen, below
    // the near one's true 2^63 or so, and pick index 0.
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({kMin, kMin, kMin + 1, kMin + 1}, areas), 1);
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({kMax - 5, 5, kMax - 4, 6}, areas), 0);
    // Two screens as large as the range: their overlaps compare without wrapping.
    const std::vector<PlacementRect> large = {{kMin, kMin, 0, kMax}, {kMin, kMin, kMax, kMax}};
    // The second overlap is (2^32 - 1) squared, which as a signed 64-bit value would turn negative
    // and lose to the first, just under 2^63.
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({kMin, kMin, kMax, kMax}, large), 1);
}

TEST(WindowPlacementText, NearestWorkAreaPrefersTheLargestOverlap)
{
    const std::vector<PlacementRect> areas = {{0, 0, 100, 100}, {100, 0, 200, 100}, {0, 100, 200, 200}};
    // Overlaps the first area by 40 x 40 = 1600 and the second by 60 x 40 = 2400.
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({60, 10, 160, 50}, areas), 1);
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({10, 10, 20, 20}, areas), 0);
    // Touches no area, so distance decides; with no areas at all the index is -1.
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({50, 500, 60, 510}, areas), 2);
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({0, 0, 1, 1}, {}), -1);
}

TEST(FramePlacement, AFrameRoundTripsThroughTheUserProfile)
{
    // Qt needs its application object before any widget is constructed.
    TestQtApp();
    const std::vector<PlacementRect> areas = CFramePlacement::ScreenWorkAreas();
    ASSERT_FALSE(areas.empty());
    QWidget frame;
    const PlacementRect area = areas.front();
    frame.setGeometry(area.left + 10, area.top + 20, 300, 200);
    ASSERT_TRUE(CFramePlacement::SaveWindowPlacement(frame));
    const auto stored = CWindowPlacementText::Parse(GetUserProfile().GetString(CWindowPlacementText::kProfileEntry));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->showCommand & 0xFFFF, CWindowPlacementText::kShowNormal);
    EXPECT_EQ(stored->showCommand >> 16, areas.size());

    QWidget next;
    // The result is false although the geometry is applied, and a malformed entry gives false too,
    // so the return value alone does not tell whether the frame was placed.
    EXPECT_FALSE(CFramePlacement::RestoreWindowPlacement(next));
    EXPECT_EQ(next.geometry(), frame.geometry());
}

TEST(FramePlacement, AMalformedEntryLeavesTheFrameAlone)
{
    TestQtApp();
    // Three numbers instead of ten, so parsing refuses the entry and the geometry set below must
    // survive.
    ASSERT_TRUE(GetUserProfile().SetString(CWindowPlacementText::kProfileEntry, "2,1,0"));
    QWidget frame;
    frame.setGeometry(11, 12, 130, 140);
    EXPECT_FALSE(CFramePlacement::RestoreWindowPlacement(frame));
    EXPECT_EQ(frame.geometry(), QRect(11, 12, 130, 140));
}
