/*
 * Checks how one notification becomes a row of the report: its cell texts, sort keys, icon and
 * bold face, and whether it may be edited. Each test fills a UserNotification, builds a record
 * from it and reads the record back. The record's second argument tells a row loaded from a file
 * from a live one. Time texts depend on the time zone, so the fixture fixes it before each test.
 */
#include "ui/kit/UserNotificationRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "foundation/Lang.h"

namespace {

using Record = CUserNotificationRecord;

class UserNotificationRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Record times are shown as local time. The C library picks up the changed variable
        // through tzset, so both calls are needed for the fixed texts below.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
};

TEST_F(UserNotificationRecordTest, RowTextsFollowTheNotification)
{
    UserNotification notification("first line\nsecond\nthird", 36, 3);
    notification.Sequence = 7;
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    notification.Timestamp = 1767225600 + 3723; // 2026-01-01 01:02:03 UTC
    notification.Source = "Router <A>";

    const Record unhandled(notification, false);
    EXPECT_EQ(unhandled.Text(Record::kTime), "01:02:03 01/01/2026");
    EXPECT_EQ(unhandled.Text(Record::kHandledTime), GetLang().GetText(Record::kNeverHandledText));
    // Line breaks become spaces, so the message fits on one row.
    EXPECT_EQ(unhandled.Text(Record::kMessage), "first line second third");
    EXPECT_EQ(unhandled.Preview(), "first line second third");
    EXPECT_EQ(unhandled.Text(Record::kSource), "Router <A>");
    EXPECT_EQ(unhandled.Sequence(), 7);
    EXPECT_TRUE(unhandled.IsEditable());
    EXPECT_FALSE(unhandled.IsHandled());

    notification.Handled = 1;
    notification.HandledTimestamp = 1767225600 + 86400 + 59; // the next day
    const Record handled(notification, false);
    EXPECT_TRUE(handled.IsHandled());
    // The day comes before the month: this is 2 January.
    EXPECT_EQ(handled.Text(Record::kHandledTime), "00:00:59 02/01/2026");

    const Record loaded(notification, true);
    // A loaded row drops the notification's own sequence, 7, for the common marker.
    EXPECT_EQ(loaded.Sequence(), Record::kLoadedSequence);
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_FALSE(loaded.IsEditable());
}

TEST_F(UserNotificationRecordTest, SeverityGivesIconAndKeySoTheMostSevereSortFirst)
{
    struct Case {
        int32_t severity;
        int icon;
        uint32_t key;
        bool bold;
    };
    // The key is 4010 less the severity, so ascending order puts 4 (4006) before 1 (4009).
    // Severity 0 shares the key and the missing icon of 1, and only 4 is bold.
    const Case cases[] = {
        {1, CRecordItemSeverity::kNoIcon, 4009, false}, {2, 5, 4008, false}, {3, 1, 4007, false},
        {4, 6, 4006, true},  {0, CRecordItemSeverity::kNoIcon, 4009, false},
    };
    for (const Case& c : cases) {
        const Record row(UserNotification("m", 36, c.severity), false);
        EXPECT_EQ(row.SeverityItem().Icon(), c.icon) << c.severity;
        EXPECT_EQ(row.SeverityItem().Key(), c.key) << c.severity;
        EXPECT_EQ(row.SortKey(Record::kSeverity), c.key) << c.severity;
        EXPECT_EQ(row.IsBold(), c.bold) << c.severity;
    }
}

TEST_F(UserNotificationRecordTest, ABoldMessageStaysPlainText)
{
    // A router's name may hold what markup would read.
    const Record row(UserNotification("Router <b>R&amp;1</b> & <TextBlock>\nlost", 36, 4), false);
    EXPECT_TRUE(row.IsBold());
    // Tags and "&amp;" stay as typed; only the line break is replaced.
    EXPECT_EQ(row.Text(Record::kMessage), "Router <b>R&amp;1</b> & <TextBlock> lost");
}

TEST_F(UserNotificationRecordTest, TimesSortAsTimesNotAsTheirTexts)
{
    UserNotification early("m", 36, 2);
    early.Timestamp = 1767225600 + 23 * 3600; // 23:00 on the first day
    UserNotification late("m", 36, 2);
    late.Timestamp = 1767225600 + 86400 + 3600; // 01:00 on the next
    const Record a(early, false);
    const Record b(late, false);
    // The text starts with the hour, so "23:00:00" of the first day sorts after "01:00:00" of the
    // next. The key keeps the true order.
    EXPECT_GT(a.Text(Record::kTime), b.Text(Record::kTime));
    EXPECT_LT(a.SortKey(Record::kTime), b.SortKey(Record::kTime));
}

} // namespace
