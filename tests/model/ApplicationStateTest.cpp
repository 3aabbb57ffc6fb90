/*
 * Tests the process-wide application state: its initial values, the announcement of user level
 * changes, the rule for requesting sync verification, the answers that depend on a live local
 * node, and option bits changed from several threads. The state is one shared object, so what a
 * test changes would reach the next one. The fixture therefore writes the starting values back
 * after each test.
 */
#include "model/ApplicationState.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/SystemOptions.h"
#include "tests/foundation/RecordingObserver.h"

namespace {

// The process-wide records are put back after each test.
class ApplicationStateTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CApplicationState& state = GetApplicationState();
        // Setting the level can notify observers, and the option bits are written as a whole word,
        // which also clears bits a test left behind.
        state.SetUserMode(kUserLevelLowest);
        state.SetOptionBits(kOptionSyncVerifyAllowed);
        state.SetApplicationMode(0);
        state.SetOperationFlag(1);
        GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences);
        SetLocalNodeLiveQuery(nullptr);
    }
};

TEST_F(ApplicationStateTest, StartsWithTheInitialRecord)
{
    CApplicationState& state = GetApplicationState();
    EXPECT_EQ(state.GetStartUpMode(), 6);
    EXPECT_EQ(state.GetOperationFlag(), 1);
    EXPECT_EQ(state.GetApplicationMode(), 0);
    EXPECT_EQ(state.GetUserMode(), 0x1000000u);
    EXPECT_EQ(state.GetStandAlone(), 3);
    // The initial value 3 counts as neither: both queries are false, so one can't be used as the
    // opposite of the other.
    EXPECT_FALSE(state.IsStandAlone());
    EXPECT_FALSE(state.IsNotStandAlone());
    EXPECT_FALSE(state.IsTextProtocolServer());
    EXPECT_FALSE(state.IsTouch());
    EXPECT_FALSE(state.IsSunTracking());
    EXPECT_FALSE(state.IsBlinds());
    EXPECT_FALSE(state.GetPushDesignChanges());
    EXPECT_EQ(state.GetOptionBits(), 0x1000000u);
    EXPECT_FALSE(state.IsUpdate());
    EXPECT_NE(state.GetUserModeSubject().GetLock(), nullptr);
}

TEST_F(ApplicationStateTest, OnlyARealChangeOfTheUserLevelIsAnnounced)
{
    CApplicationState& state = GetApplicationState();
    RecordingObserver window;
    state.GetUserModeSubject().AttachObserver(&window);

    state.SetUserMode(kUserLevelLowest); // the current level
    EXPECT_TRUE(window.Notifies().empty());

    state.SetUserMode(0x4000000);
    EXPECT_EQ(state.GetUserMode(), 0x4000000u);
    ASSERT_EQ(window.Notifies().size(), 1u);
    EXPECT_EQ(window.Notifies()[0].low, ONT_UserModeChanged);
    EXPECT_EQ(window.Notifies()[0].high, 0u);
    // The notification carries only its code; an observer has to ask the state for the new level.
    EXPECT_EQ(window.Notifies()[0].payload, nullptr);

    state.SetUserMode(0x4000000);
    EXPECT_EQ(window.Notifies().size(), 1u);
}

TEST_F(ApplicationStateTest, UserLevelThreeOrAbove)
{
    // The levels are compared by size and not by a single bit: 0x3FFFFFF fails just below the
    // limit, while 0x8000000 passes without having bit 0x4000000.
    const struct {
        uint32_t level;
        bool atLeastThree;
    } cases[] = {
        {0x1000000, false}, {0x2000000, false}, {0x3FFFFFF, false},
        {0x4000000, true},  {0x8000000, true},  {0x10000000, true},
    };
    for (const auto& c : cases) {
        GetApplicationState().SetUserMode(c.level);
        EXPECT_EQ(GetApplicationState().IsUserLevel3OrAbove(), c.atLeastThree) << std::hex << c.level;
    }
}

TEST_F(ApplicationStateTest, SyncVerificationIsRequestedOnlyForTheTopUserWithMorePreferencesBit15)
{
    const struct {
        uint32_t level;
        uint32_t morePreferences;
        bool allowed;
    } cases[] = {
        {0x10000000, 0x8000, true},
        {0x10000000, 0x120155 | 0x8000, true},
        {0x10000000, 0x120155, false}, // bit 15 clear
        {0x8000000, 0x8000, false},    // one level below the top
        {0x1000000, 0xFFFFFFFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.level << " " << c.morePreferences);
        CApplicationState& state = GetApplicationState();
        // Each round starts from the same option word, since the previous case may have left the
        // request bit changed.
        state.SetOptionBits(kOptionSyncVerifyAllowed);
        state.SetUserMode(c.level);
        GetSystemOptions().SetMorePreferences(c.morePreferences);
        EXPECT_EQ(GetSystemOptions().HasBit15ForTopUser(), c.allowed);

        state.SetSyncVerifyRequested(true);
        EXPECT_EQ(state.IsSyncVerifyRequested(), c.allowed);
        EXPECT_EQ(state.GetOptionBits(), kOptionSyncVerifyAllowed | (c.allowed ? 0x800000u : 0u));
        // Clearing follows the same rule.
        state.SetOptionBits(kOptionSyncVerifyAllowed | kOptionSyncVerifyRequested);
        // The request bit was just set directly, bypassing the rule. Where the rule refuses,
        // clearing has no effect and the bit stays on, hence the negated expectation.
        state.SetSyncVerifyRequested(false);
        EXPECT_EQ(state.IsSyncVerifyRequested(), !c.allowed);
    }
}

bool Live() { return true; }
bool NotLive() { return false; }

TEST_F(ApplicationStateTest, TheLiveVariantsFollowTheLocalNode)
{
    const struct {
        const char* what;
        LocalNodeLiveQuery query;
        int32_t mode;
        int32_t flag;
    } cases[] = {
        {"no local node yet", nullptr, 0, 0},
        {"not live", &NotLive, 0, 0},
        {"live", &Live, 1, 1},
    };
    CApplicationState& state = GetApplicationState();
    // Both stored words are 1, so the zeros expected in the first two cases come from the live
    // query and not from the state.
    state.SetApplicationMode(1);
    state.SetOperationFlag(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetLocalNodeLiveQuery(c.query);
        EXPECT_EQ(state.GetLiveApplicationMode(), c.mode);
        EXPECT_EQ(state.GetLiveOperationFlag(), c.flag);
    }
    // The query from the last case is still installed and answers live, so this 0 comes from the
    // stored flag.
    state.SetOperationFlag(0);
    EXPECT_EQ(state.GetLiveOperationFlag(), 0);
}

TEST_F(ApplicationStateTest, SingleOptionBitsSetOnSeveralThreadsAreAllKept)
{
    CApplicationState& state = GetApplicationState();
    state.SetOptionBits(0);
    const uint32_t bits[] = {kOptionCachingRunning, kOptionCachingFinished, kOptionLoadingDesign,
                             kOptionUploadingDesign, kOptionUploadWorker, kOptionLegacyConverted};
    std::vector<std::thread> threads;
    for (uint32_t bit : bits) {
        // The bit is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([&state, bit] {
            for (int i = 0; i < 1000; ++i) {
                // All threads change the same word. If reading and writing back were separate
                // steps, one thread could restore an old word and lose another's bit.
                state.SetOptionBitsTo(bit, true);
                state.SetOptionBitsTo(bit, false);
            }
            state.SetOptionBitsTo(bit, true);
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Every thread ends by setting its bit, so all six must remain: together 0xC0506.
    EXPECT_EQ(state.GetOptionBits(), 0x2u | 0x4u | 0x100u | 0x400u | 0x40000u | 0x80000u);
}

} // namespace
