/*
 * Tests the logic that turns the notification store into the rows of the view, without any widget.
 * FullRows rebuilds the whole list, stored rows first and live ones after, while NewLiveRows
 * returns only what was pushed since the position that the last refresh reached. The filter is a
 * word of bits that hide rows, and both calls apply it. Toggling a row's handled box goes back to
 * the store, so the tests read the store or ask for new rows to see the change.
 */
#include "ui/kit/UserNotificationsViewState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/UserProfile.h"
#include "tests/ui/kit/NotificationStoreFixture.h"

namespace {

std::vector<std::string> Messages(const std::vector<CUserNotificationRecord>& rows)
{
    std::vector<std::string> messages;
    for (const CUserNotificationRecord& row : rows)
        messages.push_back(row.Text(CUserNotificationRecord::kMessage));
    return messages;
}

class UserNotificationsViewStateTest : public ::testing::Test {
protected:
    TempFolder folder{"notif-view"};
    // Declared before the state, which is built on it and is destroyed first.
    CUserNotification store;
    CUserNotificationsViewState state{store};
};

TEST_F(UserNotificationsViewStateTest, HiddenTypesNeverGetARowWhateverTheFilter)
{
    // The last argument is the type. The types 39 and 40 stay out even with the word 0, under
    // which "plain" is shown.
    store.Push(MakeNotification("routing", 2, 39));
    store.Push(MakeNotification("paste", 3, 40));
    store.Push(MakeNotification("plain", 2));
    for (uint32_t word : {0u, 0x1Eu}) {
        state.SetFilter(NotificationFilter(word));
        EXPECT_EQ(Messages(state.FullRows()), (word == 0 ? std::vector<std::string>{"plain"} : std::vector<std::string>{}))
            << word;
    }
}

TEST_F(UserNotificationsViewStateTest, AStoredFileComesFirstNotEditableThenTheLiveRows)
{
    store.Push(MakeNotification("live one", 2));
    store.Push(MakeNotification("live two", 4));
    ASSERT_TRUE(store.LoadFile(WriteStoredFile(folder, {{"old one", 3, 0}, {"old handled", 2, 1}})));

    std::vector<CUserNotificationRecord> rows = state.FullRows();
    EXPECT_EQ(Messages(rows), (std::vector<std::string>{"old one", "old handled", "live one", "live two"}));
    EXPECT_FALSE(rows[0].IsEditable());
    EXPECT_FALSE(rows[1].IsEditable());
    EXPECT_TRUE(rows[1].IsHandled());
    EXPECT_TRUE(rows[2].IsEditable());
    // The position counts live notifications only; the two stored rows do not move it.
    EXPECT_EQ(state.NextLiveIndex(), 2u);

    // The filter applies to a stored file's rows too.
    state.SetFilter(NotificationFilter(0x1));
    EXPECT_EQ(Messages(state.FullRows()), (std::vector<std::string>{"old one", "live one", "live two"}));

    store.ClearLoadedNotifications();
    EXPECT_EQ(Messages(state.FullRows()), (std::vector<std::string>{"live one", "live two"}));
}

TEST_F(UserNotificationsViewStateTest, AnIncrementalRefreshAppendsOnlyWhatCameSinceInSequenceOrder)
{
    store.Push(MakeNotification("first", 2));
    EXPECT_EQ(Messages(state.FullRows()), std::vector<std::string>{"first"});
    // FullRows has already moved the position past "first", so nothing is new.
    EXPECT_TRUE(state.NewLiveRows().empty());

    state.SetFilter(NotificationFilter(0x8)); // hides severity 3
    store.Push(MakeNotification("second", 2));
    store.Push(MakeNotification("hidden", 3));
    store.Push(MakeNotification("third", 4));
    const std::vector<CUserNotificationRecord> added = state.NewLiveRows();
    EXPECT_EQ(Messages(added), (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(added[0].Sequence(), 1);
    // Sequences start at 0 and the hidden notification uses up 2, so "third" has 3.
    EXPECT_EQ(added[1].Sequence(), 3);
    // The position moves past hidden notifications as well: all four are counted, although only
    // two rows were added.
    EXPECT_EQ(state.NextLiveIndex(), 4u);
    // A filtered notification is not brought back by the next incremental refresh.
    state.SetFilter(NotificationFilter(0));
    EXPECT_TRUE(state.NewLiveRows().empty());
    // Only a full rebuild brings the hidden row back once the filter is cleared.
    EXPECT_EQ(Messages(state.FullRows()), (std::vector<std::string>{"first", "second", "hidden", "third"}));
}

TEST_F(UserNotificationsViewStateTest, TheHandledBoxFlipsTheStoreAndAStoredRowChangesNothing)
{
    store.Push(MakeNotification("zero", 2));
    store.Push(MakeNotification("one", 3));
    ASSERT_TRUE(store.LoadFile(WriteStoredFile(folder, {{"old", 3, 0}})));
    std::vector<CUserNotificationRecord> rows = state.FullRows();
    ASSERT_EQ(rows.size(), 3u);

    // A stored row is refused, and neither its own flag nor that of a live notification changes.
    EXPECT_FALSE(state.ToggleHandled(rows[0]));
    EXPECT_EQ(store.GetLoadedNotifications()[0].Handled, 0u);
    for (const UserNotification& live : store.GetNotifications())
        EXPECT_EQ(live.Handled, 0u);

    // Row 2 is the live notification with sequence 1, because the stored row shifts the list by
    // one. The toggle must therefore go by sequence and not by row index.
    EXPECT_TRUE(state.ToggleHandled(rows[2]));
    UserNotification one;
    ASSERT_TRUE(store.GetNotification(1, one));
    EXPECT_EQ(one.Handled, 1u);
    EXPECT_NE(one.HandledTimestamp, 0u);
    // The rows are fetched again to pick up the new flag and time.
    rows = state.FullRows();
    EXPECT_TRUE(rows[2].IsHandled());
    EXPECT_EQ(rows[2].Text(CUserNotificationRecord::kHandledTime), CUserNotificationRecord::TimeText(one.HandledTimestamp));

    EXPECT_TRUE(state.ToggleHandled(rows[2]));
    // Read again from the store, since the earlier result shows the state before this toggle.
    ASSERT_TRUE(store.GetNotification(1, one));
    EXPECT_EQ(one.Handled, 0u);
    // Clearing the box stamps the second click's time; the row shows it.
    EXPECT_NE(one.HandledTimestamp, 0u);
    EXPECT_EQ(state.FullRows()[2].Text(CUserNotificationRecord::kHandledTime),
              CUserNotificationRecord::TimeText(one.HandledTimestamp));
    UserNotification zero;
    ASSERT_TRUE(store.GetNotification(0, zero));
    // The neighbour stayed untouched through both toggles.
    EXPECT_EQ(zero.Handled, 0u);
}

TEST_F(UserNotificationsViewStateTest, HelpTopicsComeFromTheLiveNotificationOnly)
{
    UserNotification withHelp = MakeNotification("help", 4);
    withHelp.HelpTopic = 5;
    store.Push(withHelp);
    store.Push(MakeNotification("none", 2));
    ASSERT_TRUE(store.LoadFile(WriteStoredFile(folder, {{"old", 3, 0}})));
    const std::vector<CUserNotificationRecord> rows = state.FullRows();
    ASSERT_EQ(rows.size(), 3u);
    // Both a stored row and a live one without a topic give 0, so 0 means that there is no help to
    // open.
    EXPECT_EQ(state.HelpTopicOf(rows[0]), 0);
    EXPECT_EQ(state.HelpTopicOf(rows[1]), 5);
    EXPECT_EQ(state.HelpTopicOf(rows[2]), 0);
}

TEST_F(UserNotificationsViewStateTest, AToggledFilterIsSaved)
{
    // 51954 flips the bit 0x4, and the new word reaches the profile at once.
    EXPECT_TRUE(state.ToggleFilter(51954));
    EXPECT_EQ(GetUserProfile().GetUInt("User notification filter", 0), 0x4u);
    // 51949 is no filter command: the call returns false and the word stays as it was.
    EXPECT_FALSE(state.ToggleFilter(51949));
    EXPECT_EQ(state.Filter().Word(), 0x4u);
}

} // namespace
