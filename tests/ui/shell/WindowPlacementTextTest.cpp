#include "ui/shell/WindowPlacementText.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "settings/UserProfile.h"
#include "tests/support/QtApp.h"
#include "ui/shell/FramePlacement.h"

namespace {

WindowPlacementFields Fields(uint32_t flags, uint32_t show, PlacementRect normal)
{
    WindowPlacementFields f;
    f.flags = flags;
    f.showCommand = show;
    f.normal = normal;
    return f;
}

} // namespace

TEST(WindowPlacementText, FormatAndParseRoundTrip)
{
    struct Case {
        WindowPlacementFields fields;
        const char* text;
    };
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
    EXPECT_FALSE(CWindowPlacementText::ForRestoring("1,2,3", {{0, 0, 1920, 1080}}).has_value());
}

TEST(WindowPlacementText, DefaultTextNearlyFillsThePrimaryWorkArea)
{
    EXPECT_EQ(CWindowPlacementText::DefaultText({0, 0, 1920, 1040}), "2,1,-1,-1,-1,-1,50,50,990,1870");
    const auto fields = CWindowPlacementText::Parse(CWindowPlacementText::DefaultText({100, 20, 1380, 1024}));
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->normal, (PlacementRect{150, 70, 1330, 974}));
    EXPECT_EQ(fields->flags, 2u);
}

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

TEST(WindowPlacementText, NearestWorkAreaPrefersTheLargestOverlap)
{
    const std::vector<PlacementRect> areas = {{0, 0, 100, 100}, {100, 0, 200, 100}, {0, 100, 200, 200}};
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({60, 10, 160, 50}, areas), 1);
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({10, 10, 20, 20}, areas), 0);
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({50, 500, 60, 510}, areas), 2);
    EXPECT_EQ(CWindowPlacementText::NearestWorkArea({0, 0, 1, 1}, {}), -1);
}

TEST(FramePlacement, AFrameRoundTripsThroughTheUserProfile)
{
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
    EXPECT_FALSE(CFramePlacement::RestoreWindowPlacement(next));
    EXPECT_EQ(next.geometry(), frame.geometry());
}

TEST(FramePlacement, AMalformedEntryLeavesTheFrameAlone)
{
    TestQtApp();
    ASSERT_TRUE(GetUserProfile().SetString(CWindowPlacementText::kProfileEntry, "2,1,0"));
    QWidget frame;
    frame.setGeometry(11, 12, 130, 140);
    EXPECT_FALSE(CFramePlacement::RestoreWindowPlacement(frame));
    EXPECT_EQ(frame.geometry(), QRect(11, 12, 130, 140));
}
