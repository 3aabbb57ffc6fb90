/*
 * Checks the filter for notification rows, which is a single word of hide bits. Bit 0 hides
 * handled rows and bits 1 to 4 hide severities 1 to 4, so 0 shows everything. Button commands
 * toggle these bits, and the word is saved to and loaded from the user profile.
 */
#include "ui/kit/NotificationFilter.h"

#include <gtest/gtest.h>

#include "settings/UserProfile.h"

namespace {

TEST(NotificationFilterTest, EachBitHidesExactlyItsRows)
{
    struct Row {
        bool handled;
        int32_t severity;
    };
    const Row rows[] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {true, 1}, {true, 2}, {true, 4},
                        {false, 0}, {false, 5}};
    struct Case {
        uint32_t word;
        // one per row above
        bool hidden[9];
    };
    // The loop below runs over rows, so hidden needs one entry per row. A list left too short is
    // silently filled with false.
    const Case cases[] = {
        {0x00, {false, false, false, false, false, false, false, false, false}},
        {0x01, {false, false, false, false, true, true, true, false, false}},
        {0x02, {true, false, false, false, true, false, false, false, false}},
        {0x04, {false, true, false, false, false, true, false, false, false}},
        {0x08, {false, false, true, false, false, false, false, false, false}},
        {0x10, {false, false, false, true, false, false, true, false, false}},
        // bits 1-4 hide every severity 1..4, handled or not; others still show
        {0x1E, {true, true, true, true, true, true, true, false, false}},
        // a handled severity-2 row goes under bit 0 with its severity's bit clear
        {0x1B, {true, false, true, true, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        const NotificationFilter filter(c.word);
        for (size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(filter.Hides(rows[i].handled, rows[i].severity), c.hidden[i])
                << "word " << c.word << ", row " << i;
    }
}

TEST(NotificationFilterTest, ButtonsAreCheckedExactlyWhileTheirKindShows)
{
    struct Case {
        int32_t command;
        int bit;
    };
    // The commands do not follow bit order: the highest, 51957, is bit 0, while 51953 to 51956 are
    // bits 1 to 4.
    const Case cases[] = {{51957, 0}, {51953, 1}, {51954, 2}, {51955, 3}, {51956, 4}};
    for (const Case& c : cases) {
        NotificationFilter filter;
        EXPECT_TRUE(filter.IsChecked(c.command)) << c.command;
        ASSERT_TRUE(filter.Toggle(c.command));
        EXPECT_EQ(filter.Word(), 1u << c.bit) << c.command;
        EXPECT_FALSE(filter.IsChecked(c.command)) << c.command;
        for (const Case& other : cases) {
            if (other.command != c.command) {
                EXPECT_TRUE(filter.IsChecked(other.command)) << c.command << " / " << other.command;
            }
        }
        ASSERT_TRUE(filter.Toggle(c.command));
        EXPECT_EQ(filter.Word(), 0u);
    }
    // Neighbouring numbers that are no filter commands must be refused and leave the full word
    // 0x1F as it was.
    NotificationFilter filter(0x1F);
    for (int32_t other : {51949, 51950, 51951, 51952, 51958})
        EXPECT_FALSE(filter.Toggle(other)) << other;
    EXPECT_EQ(filter.Word(), 0x1Fu);
}

TEST(NotificationFilterTest, TheWordIsKeptInTheUserProfile)
{
    // Starts from a known value, since the profile is shared by the tests of this process.
    GetUserProfile().SetUInt("User notification filter", 0, false);
    EXPECT_EQ(NotificationFilter::Load().Word(), 0u);
    NotificationFilter filter;
    filter.Toggle(51955);
    filter.Toggle(51957);
    filter.Save();
    // 51955 sets bit 3 and 51957 sets bit 0, so 8 + 1 = 9. The default 99 would reveal a value
    // that was not stored.
    EXPECT_EQ(GetUserProfile().GetUInt("User notification filter", 99), 0x9u);
    EXPECT_EQ(NotificationFilter::Load().Word(), 0x9u);
}

} // namespace
