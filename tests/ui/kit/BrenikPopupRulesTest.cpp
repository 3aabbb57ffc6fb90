/*
 * Tests the pop-up rules as plain calculations, without windows or an event loop. ContentOf
 * decides whether a notification pops up and with what title and show time, LayoutItems places the
 * parts inside the pop-up, Stack finds its place among the open ones, and TurnTypeOff does the
 * work of the link. Stack only returns a place, so the caller has to add it to the open ones
 * before asking for the next.
 */
#include "ui/kit/BrenikPopupRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "settings/UserProfile.h"

namespace {

using Rules = CBrenikPopupRules;

TEST(BrenikPopupRulesTest, WhatPopsUpAndForHowLong)
{
    // The expected title and show time count only in rows that pop up. A show time of -1 means
    // that the pop-up stays until it is closed.
    struct Case {
        const char* label;
        int32_t severity;
        bool closesByItself;
        const char* title;
        bool popupsShown;
        bool typeEnabled;
        bool pops;
        const char* shownTitle;
        int showTime;
    };
    const Case cases[] = {
        {"severity 1 never", 1, true, "", true, true, false, "", 0},
        {"new: 8 s, default title", 2, true, "", true, true, true, "Default", 8000},
        {"not new: stays", 3, false, "", true, true, true, "Default", -1},
        {"its own title", 4, true, "Own", true, true, true, "Own", 8000},
        {"pop-ups off", 4, true, "", false, true, false, "", 0},
        {"type off", 4, true, "", true, false, false, "", 0},
    };
    for (const Case& c : cases) {
        UserNotification notification("text", 7, c.severity);
        notification.ClosesByItself = c.closesByItself;
        notification.Title = c.title;
        const auto content = Rules::ContentOf("Default", notification, c.popupsShown, c.typeEnabled);
        // This stops the test on a mismatch, so below it content is either rightly absent and
        // skipped or safe to read.
        ASSERT_EQ(content.has_value(), c.pops) << c.label;
        if (!content)
            continue;
        EXPECT_EQ(content->title, c.shownTitle) << c.label;
        EXPECT_EQ(content->message, "text") << c.label;
        EXPECT_EQ(content->type, 7) << c.label;
        EXPECT_EQ(content->showTimeMs, c.showTime) << c.label;
    }
}

TEST(BrenikPopupRulesTest, ItemsFollowTheFittedHeights)
{
    // The link is 16 high and runs from 30 to 46, the message is 40 high. So Y = 16 + 55 = 71, the
    // message ends at 111, F = 111 + 25 = 136, and the height is 136 + 36 = 172.
    const Rules::Items linked = Rules::LayoutItems(7, 16, 40);
    ASSERT_TRUE(linked.link.has_value());
    EXPECT_EQ(linked.title, (PopupRect{5, 0, 329, 25}));
    EXPECT_EQ(*linked.link, (PopupRect{15, 30, 314, 46}));
    // Y = link height + 55; F = Y + message height + 25; height F + 36
    EXPECT_EQ(linked.message, (PopupRect{15, 71, 314, 111}));
    EXPECT_EQ(linked.band, (PopupRect{10, 136, 319, 162}));
    EXPECT_EQ(linked.close, (PopupRect{247, 138, 319, 158}));
    EXPECT_EQ(linked.height, 172);

    // Type 0: no link; Y follows the title's 25 pixels.
    const Rules::Items plain = Rules::LayoutItems(0, 16, 14);
    // Without a link the 16 passed for it is ignored: Y = 25 + 55 = 80, the message ends at 94 and
    // F is 119. The close item starts 2 below F at 121, and the height is 119 + 36 = 155.
    EXPECT_FALSE(plain.link.has_value());
    EXPECT_EQ(plain.message, (PopupRect{15, 80, 314, 94}));
    EXPECT_EQ(plain.close, (PopupRect{247, 121, 319, 141}));
    EXPECT_EQ(plain.height, 155);
}

TEST(BrenikPopupRulesTest, PopupsStackUpwardsWithoutOverlap)
{
    const PopupRect screen{0, 0, 1920, 1080};
    std::vector<PopupPlace> open;
    // A place's y is its bottom edge. The first covers 920 to 1040, so the second has its bottom
    // at 920 and, being 90 high, the third at 830.
    const int heights[] = {120, 90, 150};
    for (int h : heights)
        open.push_back(Rules::Stack(1920, 1040, 329, h, open, screen));
    EXPECT_EQ(open[0].y, 1040);
    EXPECT_EQ(open[1].y, 920);
    EXPECT_EQ(open[2].y, 830);
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j)
            EXPECT_FALSE(open[i].Rect().Intersects(open[j].Rect())) << i << " / " << j;

    // A gap left by a closed one is filled; one that does not fit goes above.
    const std::vector<PopupPlace> gap = {open[0], open[2]};
    // With the middle one gone, the free space from 830 to 920 is exactly 90. A height of 90 fits;
    // 91 does not and goes above the top one, at 830 - 150 = 680.
    EXPECT_EQ(Rules::Stack(1920, 1040, 329, 90, gap, screen).y, 920);
    EXPECT_EQ(Rules::Stack(1920, 1040, 329, 91, gap, screen).y, 680);
    // One beside the stack is not moved.
    EXPECT_EQ(Rules::Stack(1500, 1040, 329, 90, open, screen).y, 1040);
}

TEST(BrenikPopupRulesTest, AStackAboveTheWorkAreaStartsAgainInsideIt)
{
    struct Case {
        const char* label;
        PopupRect workArea;
        // The bottom edge expected once the stack has run out of room. The new pop-up then covers
        // older ones.
        int restartY;
    };
    // The restart is at 1020 if that lies inside the work area. In the second row it would be
    // below the bottom of 770, in the third above the top of 1080, so the bottom of the area is
    // used in both.
    const Case cases[] = {
        {"1020 inside the work area", {0, 0, 1920, 1050}, 1020},
        {"1020 below an 800-pixel screen: its bottom", {0, 0, 1280, 770}, 770},
        {"a screen below another", {0, 1080, 1280, 1880}, 1880},
    };
    for (const Case& c : cases) {
        std::vector<PopupPlace> open;
        // For the first row the loop places bottoms at 1050, 750, 450 and 150. The last one
        // already reaches up to -150, so no place is left above it inside the area.
        const int bottom = c.workArea.bottom;
        // Tall pop-ups until the stack runs above the work area's top.
        for (int y = bottom; y - 300 >= c.workArea.top - 300; y -= 300)
            open.push_back({c.workArea.right, y, 329, 300});
        const PopupPlace next = Rules::Stack(c.workArea.right, bottom, 329, 300, open, c.workArea);
        EXPECT_EQ(next.y, c.restartY) << c.label;
    }
}

TEST(BrenikPopupRulesTest, TheLinkAlwaysTurnsItsTypeOffAndSavesIt)
{
    CUserNotification store;
    store.ApplyPreferencesText(""); // every type on
    // True is returned only when the call really switched the type off; a repeated call gives
    // false and changes nothing.
    EXPECT_TRUE(Rules::TurnTypeOff(store, 7));
    EXPECT_FALSE(store.IsTypeEnabled(7));
    EXPECT_NE(GetUserProfile().GetString("Notifications user preferences", "").find("7:false"), std::string::npos);
    // Turned off meanwhile (a second pop-up of the type): it stays off.
    EXPECT_FALSE(Rules::TurnTypeOff(store, 7));
    EXPECT_FALSE(store.IsTypeEnabled(7));
    // Turning off one type must leave the others on.
    EXPECT_TRUE(store.IsTypeEnabled(8));
    // Type 0, whose pop-up has no link, is refused with false, and so is 44.
    EXPECT_FALSE(Rules::TurnTypeOff(store, 0));
    EXPECT_FALSE(Rules::TurnTypeOff(store, 44));
}

} // namespace
