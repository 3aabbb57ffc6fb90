/*
 * Exercises CUserModes, which moves a CApplicationState between user levels, application modes and
 * operation flags, without a window or a password store. A rig joins a real state object to a fake
 * frame and a fake password check; a test calls the mode object, then reads the outcome from the
 * state and the calls from the fakes. The tests cover raising and lowering levels, timeouts that
 * step the level down, live versus blind operation, menu visibility and start-up levels. The last
 * test uses the process-wide password check instead, first as it stands and then with a fake
 * installed.
 */
#include "ui/shell/UserModes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "tests/support/LogCapture.h"
#include "ui/shell/AccessLevelCheck.h"

namespace {

// Each level is a single bit, twice the one below it. 0x3000000, used further down as a bad mode,
// is L1 and L2 together and so names no level.
constexpr uint32_t L0 = 0x1000000, L1 = 0x2000000, L2 = 0x4000000, L3 = 0x8000000, L4 = 0x10000000;

// Records what the mode object asks of its frame instead of doing it. Only StopIdentify goes into
// the call list, so comparing that list with a single entry says nothing about the indicator,
// property or picker calls.
class FakeFrame : public IUserModeFrame {
public:
    bool IsLocalNodeLive() override { return live; }
    void StopIdentify() override { calls.push_back("StopIdentify"); }
    void UpdateModeIndicators() override { ++indicatorUpdates; }
    void RefreshChannelGraphViewMode() override {}
    void RefreshPickers() override {}
    void ScheduleRebuildProperties() override { ++propertyRebuilds; }
    void UpdateDevMenuVisibility() override {}
    bool StartFrameTimer(uint32_t id, uint32_t ms) override
    {
        // Keyed by timer id: a restart overwrites the old interval and a stop removes the entry,
        // so the map always shows the timers now running.
        timers[id] = ms;
        return true;
    }
    void StopFrameTimer(uint32_t id) override { timers.erase(id); }

    bool live = true;
    std::vector<std::string> calls;
    std::map<uint32_t, uint32_t> timers;
    int indicatorUpdates = 0;
    int propertyRebuilds = 0;
};

// Answers password checks from one set and open levels from another, so a level can be open
// without its password being granted. Each check is logged before it is answered, which lets a
// test tell a refused password from one that was not asked for.
class FakeAccess : public IAccessLevelCheck {
public:
    bool CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode) override
    {
        checked.push_back(level);
        // These run inside whichever test triggers the check, so every password request reaching
        // the fake must pass remember as true and mode 0.
        EXPECT_TRUE(remember);
        EXPECT_EQ(mode, 0);
        return granted.count(level) != 0;
    }
    bool IsAccessLevelOpen(int32_t level) override { return open.count(level) != 0; }
    void SetCurrentAccessLevel(int32_t level) override { current = level; }
    int32_t GetCurrentAccessLevel() override { return 0; }
    bool GetAccessLevelPassword(int32_t, std::string&) override { return false; }
    void SetAccessLevelPassword(const std::string&, int32_t) override {}

    std::set<int32_t> granted;
    std::set<int32_t> open;
    std::vector<int32_t> checked;
    // -1 means no level was ever set; 0 would not do, because it is the index of the lowest level.
    int32_t current = -1;
};

// The mode object must stay the last member: it is constructed from the other three, and C++
// builds members in declaration order whatever the initializer list says.
struct Rig {
    explicit Rig(bool developmentMachine = false, bool shortcuts = true)
        : modes(state, frame, access, CUserModes::Options{shortcuts, [developmentMachine] { return developmentMachine; }})
    {
        // The start is written straight to the state, so no password is asked and the fakes'
        // records begin empty. Tests that expect "nothing changed" look for these values: L0,
        // application mode 1, flag 1.
        state.SetUserMode(L0);
        state.SetApplicationMode(1);
        state.SetOperationFlag(1);
    }
    CApplicationState state;
    FakeFrame frame;
    FakeAccess access;
    CUserModes modes;
};

} // namespace

TEST(UserModes, RaisingALevelTakesItsPassword)
{
    struct Case {
        uint32_t mode;
        bool ask;
        bool granted;
        bool result;
        uint32_t userMode;
        std::vector<int32_t> checked;
    };
    const Case cases[] = {
        {L1, true, true, true, L1, {1}},   {L2, true, true, true, L2, {2}},   {L3, true, true, true, L3, {3}},
        {L4, true, true, true, L4, {4}},   {L2, true, false, false, L0, {2}}, {L4, true, false, false, L0, {4}},
        // Not asking never raises without the check.
        {L3, false, false, false, L0, {3}}, {L2, false, true, true, L2, {2}},
    };
    // A new rig for each case keeps the logged checks to this one change. A refused case still
    // logs its level: L4 without a grant gives {4} and leaves L0.
    for (const Case& c : cases) {
        Rig rig;
        if (c.granted)
            rig.access.granted = {1, 2, 3, 4};
        EXPECT_EQ(rig.modes.ChangeUserMode(c.mode, c.ask), c.result) << std::hex << c.mode;
        EXPECT_EQ(rig.state.GetUserMode(), c.userMode) << std::hex << c.mode;
        EXPECT_EQ(rig.access.checked, c.checked) << std::hex << c.mode;
        // A successful raise also takes the application mode from 1 to 0; a refusal leaves it at
        // 1.
        if (c.result)
            EXPECT_EQ(rig.state.GetApplicationMode(), 0);
        else
            EXPECT_EQ(rig.state.GetApplicationMode(), 1);
    }
}

TEST(UserModes, ARefusedPasswordChangesNothing)
{
    Rig rig;
    rig.access.granted = {2};
    ASSERT_TRUE(rig.modes.ChangeUserMode(L2, true));
    // Read after the successful raise, so the later comparison covers the refusals alone.
    const int32_t flag = rig.state.GetOperationFlag();
    rig.access.granted.clear();
    EXPECT_FALSE(rig.modes.ChangeUserMode(L3, true));
    EXPECT_FALSE(rig.modes.ChangeUserMode(L1, true)); // asked for, so checked even going down
    EXPECT_EQ(rig.state.GetUserMode(), L2);
    EXPECT_EQ(rig.state.GetApplicationMode(), 0);
    EXPECT_EQ(rig.state.GetOperationFlag(), flag);
    EXPECT_FALSE(rig.modes.ChangeUserMode(0x3000000, true));
    EXPECT_EQ(rig.state.GetUserMode(), L2);
}

TEST(UserModes, TheDevelopmentMachineSkipsThePasswordOnlyInDevelopmentBuilds)
{
    struct Case {
        bool developmentMachine, shortcuts;
        bool result;
        int32_t current;
    };
    // The shortcut needs both conditions. With only one, the password is asked for and refused,
    // since nothing is granted here, and the current level stays at -1.
    for (const Case& c : {Case{true, true, true, 4}, Case{true, false, false, -1}, Case{false, true, false, -1}}) {
        Rig rig(c.developmentMachine, c.shortcuts);
        EXPECT_EQ(rig.modes.ChangeUserMode(L4, true), c.result);
        EXPECT_EQ(rig.access.current, c.current);
        // An empty log goes with success: the level was reached without any check.
        EXPECT_EQ(rig.access.checked.empty(), c.result);
    }
    EXPECT_EQ(CUserModes::Options{}.developmentShortcuts, kDevelopmentShortcuts);
}

TEST(UserModes, TheLowestLevelNeedsNoPasswordAndGoesBackToLiveMode1)
{
    Rig rig;
    rig.access.granted = {3};
    ASSERT_TRUE(rig.modes.ChangeUserMode(L3, true));
    // Moved off its starting value so that the return to 1 below is proof that dropping to L0 set
    // it.
    rig.state.SetOperationFlag(0);
    rig.access.checked.clear();
    EXPECT_TRUE(rig.modes.ChangeUserMode(L0, true));
    EXPECT_TRUE(rig.access.checked.empty());
    EXPECT_EQ(rig.access.current, 0);
    EXPECT_EQ(rig.state.GetUserMode(), L0);
    EXPECT_EQ(rig.state.GetApplicationMode(), 1);
    EXPECT_EQ(rig.state.GetOperationFlag(), 1);
    EXPECT_EQ(rig.frame.calls, std::vector<std::string>{"StopIdentify"}); // the live mode was 0
}

TEST(UserModes, GoingBlindOnALiveSystemAtTheLowestLevelTakesTheLevel1Password)
{
    struct Case {
        bool granted;
        uint32_t userMode;
        int32_t applicationMode, flag;
    };
    // Granted, the request carries the user to L1 with application mode 0 and flag 0. Refused, all
    // three keep the rig's starting values, so the operation stays live.
    for (const Case& c : {Case{true, L1, 0, 0}, Case{false, L0, 1, 1}}) {
        Rig rig;
        if (c.granted)
            rig.access.granted = {1};
        rig.modes.SetOperationFlag(0, true);
        EXPECT_EQ(rig.access.checked, std::vector<int32_t>{1});
        EXPECT_EQ(rig.state.GetUserMode(), c.userMode);
        EXPECT_EQ(rig.state.GetApplicationMode(), c.applicationMode);
        EXPECT_EQ(rig.state.GetOperationFlag(), c.flag);
    }
}

TEST(UserModes, LiveOperationNeedsALiveLocalNode)
{
    Rig rig;
    rig.frame.live = false;
    // The rig starts with flag 1, so the 0 expected next shows that asking for live operation
    // without a live node actively turns it off.
    rig.modes.SetOperationFlag(1, true);
    EXPECT_EQ(rig.state.GetOperationFlag(), 0);
    EXPECT_TRUE(rig.access.checked.empty());
    EXPECT_FALSE(rig.state.HasOptionBits(CUserModes::kOptionBlindOnLive));
}

TEST(UserModes, BlindOnLiveFollowsPreferenceBit5)
{
    // The system options are shared beyond a single rig, so the preferences are kept here and
    // written back after the loop.
    const uint32_t saved = GetSystemOptions().GetPreferences();
    for (const bool bit5 : {true, false}) {
        GetSystemOptions().SetPreferences(bit5 ? CUserModes::kPrefBlindOnLive : 0);
        Rig rig;
        rig.access.granted = {1};
        // Level 1 is taken first because going blind from L0 would ask for its password as part of
        // the same call.
        ASSERT_TRUE(rig.modes.ChangeUserMode(L1, true));
        rig.modes.SetOperationFlag(0, true);
        EXPECT_EQ(rig.state.GetOperationFlag(), 0);
        EXPECT_EQ(rig.state.HasOptionBits(CUserModes::kOptionBlindOnLive), bit5);
        rig.modes.SetOperationFlag(1, true);
        EXPECT_FALSE(rig.state.HasOptionBits(CUserModes::kOptionBlindOnLive));
    }
    GetSystemOptions().SetPreferences(saved);
}

TEST(UserModes, TimeoutFallbackLevels)
{
    struct Case {
        const char* name;
        uint32_t userMode;
        int32_t index;
        bool live;
        bool open;
        int32_t minutes;
        bool started;
        int32_t fallback;
    };
    // Levels 3 and 4 fall to 2, and level 2 to 1. Being open spares level 2 from the timeout, yet
    // the level 4 row is open too and still expects a timer. Where no timer starts, the fallback
    // column is not checked.
    const Case cases[] = {
        {"level 3 falls back to 2", L3, 3, true, false, 5, true, 2},
        {"level 4 falls back to 2", L4, 4, false, true, 5, true, 2},
        {"level 2 falls back to 1", L2, 2, true, false, 5, true, 1},
        {"level 1 offline: none", L1, 1, false, false, 5, false, 0},
        {"level 2 offline falls back to 1", L2, 2, false, false, 5, true, 1},
        {"an open level: none", L2, 2, true, true, 5, false, 0},
        {"0 minutes: never", L3, 3, true, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.frame.live = c.live;
        if (c.open)
            rig.access.open = {c.index};
        rig.modes.SetAccessLevelTimeout(c.minutes, false);
        // Set on the state directly, so that only the explicit start below can create timers.
        rig.state.SetUserMode(c.userMode);
        rig.modes.StartAccessLevelTimeout(c.index);
        EXPECT_EQ(rig.frame.timers.count(CUserModes::kTimerAccessLevel) == 1, c.started) << c.name;
        if (c.started) {
            // Minutes become milliseconds, 5 giving 300000, while the last-input timer stays at
            // 15000 whatever the timeout.
            EXPECT_EQ(rig.frame.timers[CUserModes::kTimerAccessLevel], static_cast<uint32_t>(c.minutes) * 60000u);
            EXPECT_EQ(rig.frame.timers[CUserModes::kTimerLastInput], 15000u);
            EXPECT_EQ(rig.modes.GetFallbackLevel(), c.fallback) << c.name;
        }
    }
}

TEST(UserModes, TheTimeoutStepsDownWithoutPasswordsAndNeverUp)
{
    Rig rig;
    rig.access.granted = {3};
    ASSERT_TRUE(rig.modes.ChangeUserMode(L3, true));
    // The raise alone has already worked out the fallback; this test never starts the timeout
    // itself.
    ASSERT_EQ(rig.modes.GetFallbackLevel(), 2);
    rig.access.checked.clear();
    // Each step down recomputes the fallback: L3 goes to 2, and from L2 the next one is 1.
    rig.modes.SetUserModeByLevel(rig.modes.GetFallbackLevel());
    EXPECT_EQ(rig.state.GetUserMode(), L2);
    EXPECT_EQ(rig.modes.GetFallbackLevel(), 1);
    rig.modes.SetUserModeByLevel(1);
    EXPECT_EQ(rig.state.GetUserMode(), L1);
    rig.modes.SetUserModeByLevel(4); // upward: refused
    // 7 is past the highest index, 4, and changes nothing.
    rig.modes.SetUserModeByLevel(7);
    EXPECT_EQ(rig.state.GetUserMode(), L1);
    rig.modes.SetUserModeByLevel(0);
    EXPECT_EQ(rig.state.GetUserMode(), L0);
    EXPECT_TRUE(rig.access.checked.empty());
}

TEST(UserModes, SettingTheTimeoutRestartsTheTimers)
{
    Rig rig;
    // The 1 ms intervals are markers: a timer still at 1 was not restarted. With false the new
    // timeout leaves both alone; with true, 3 minutes becomes 180000, and 0 minutes removes both
    // timers.
    rig.frame.timers = {{CUserModes::kTimerAccessLevel, 1}, {CUserModes::kTimerLastInput, 1}};
    rig.modes.SetAccessLevelTimeout(3, false);
    EXPECT_EQ(rig.frame.timers[CUserModes::kTimerAccessLevel], 1u);
    rig.modes.SetAccessLevelTimeout(3, true);
    EXPECT_EQ(rig.frame.timers[CUserModes::kTimerAccessLevel], 180000u);
    EXPECT_EQ(rig.frame.timers[CUserModes::kTimerLastInput], 15000u);
    rig.modes.SetAccessLevelTimeout(0, true);
    EXPECT_TRUE(rig.frame.timers.empty());
    EXPECT_EQ(rig.modes.GetAccessLevelTimeout(), 0);
}

TEST(UserModes, ApplicationMode0NeedsLevel1)
{
    for (const bool granted : {true, false}) {
        Rig rig;
        if (granted)
            rig.access.granted = {1};
        // From L0, asking for mode 0 raises the user to L1 as well, or changes neither if the
        // password is refused.
        rig.modes.SetApplicationMode(0, true);
        EXPECT_EQ(rig.state.GetApplicationMode(), granted ? 0 : 1);
        EXPECT_EQ(rig.state.GetUserMode(), granted ? L1 : L0);
    }
    Rig rig;
    rig.state.SetUserMode(L2);
    rig.state.SetApplicationMode(0);
    rig.modes.SetApplicationMode(1, true);
    EXPECT_EQ(rig.state.GetApplicationMode(), 1);
    EXPECT_EQ(rig.frame.calls, std::vector<std::string>{"StopIdentify"});
    EXPECT_GT(rig.frame.propertyRebuilds, 0);
}

TEST(UserModes, LevelIndexesAndMenus)
{
    const uint32_t modes[] = {L0, L1, L2, L3, L4};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(CUserModes::UserModeToLevelIndex(modes[i]), i);
        EXPECT_EQ(CUserModes::LevelIndexToUserMode(i), modes[i]);
    }
    // Combined bits fall back to index 0, the same answer as L0, so this result alone does not
    // prove that a mode is valid.
    EXPECT_EQ(CUserModes::UserModeToLevelIndex(0x3000000), 0);
    struct Case {
        int32_t index;
        bool visible;
        uint32_t userMode;
        bool shown;
    };
    // Index 8 needs L4 on top of its visible flag; the other indexes tried follow the flag alone,
    // so even L4 does not show a hidden one.
    for (const Case& c : {Case{4, true, L0, true}, Case{4, false, L4, false}, Case{8, true, L3, false},
                          Case{8, true, L4, true}, Case{2, false, L4, false}})
        EXPECT_EQ(CUserModes::IsMenuBarPopupShown(c.index, c.visible, c.userMode), c.shown) << c.index;
    EXPECT_TRUE(CUserModes::IsDevMenuShown(true, L4));
    EXPECT_FALSE(CUserModes::IsDevMenuShown(false, L4));
    EXPECT_FALSE(CUserModes::IsDevMenuShown(true, L3));
}

TEST(UserModes, StartUpLevelsNeedTheProfileAndThePassword)
{
    struct Case {
        uint32_t userMode;
        bool confirmed, granted, result;
    };
    // Confirmation and password are both required: L3 is refused with its password granted because
    // it is not confirmed, and L4 is refused when confirmed but not granted. A refusal leaves the
    // new state at L0.
    for (const Case& c : {Case{L2, true, true, true}, Case{L2, true, false, false}, Case{L3, false, true, false},
                          Case{L4, true, false, false}, Case{L4, true, true, true}}) {
        CApplicationState state;
        FakeAccess access;
        if (c.granted)
            access.granted = {2, 3, 4};
        EXPECT_EQ(CUserModes::RequestStartUpUserMode(state, access, c.userMode, c.confirmed), c.result);
        EXPECT_EQ(state.GetUserMode(), c.result ? c.userMode : L0);
    }
}

TEST(AccessLevelCheck, WithoutAPasswordStoreEveryLevelIsRefused)
{
    // Capturing has to begin before the first check, or the message looked for below would be
    // missed.
    CaptureLog();
    IAccessLevelCheck& check = GetAccessLevelCheck();
    // Runs to 5, one past the highest level index, to show that the refusal does not depend on the
    // level.
    for (int32_t level = 1; level <= 5; ++level) {
        EXPECT_FALSE(check.CheckAccessLevelPassword(level, true, 0));
        EXPECT_FALSE(check.IsAccessLevelOpen(level));
    }
    EXPECT_FALSE(LinesContaining("No password store").empty());
    CApplicationState state;
    EXPECT_FALSE(CUserModes::RequestStartUpUserMode(state, check, L4, true));
    EXPECT_EQ(state.GetUserMode(), L0);
    FakeAccess installed;
    installed.granted = {1};
    SetAccessLevelCheck(&installed);
    EXPECT_TRUE(GetAccessLevelCheck().CheckAccessLevelPassword(1, true, 0));
    // Null brings back the refusing default. It has to be set before the local fake goes out of
    // scope, because the check is installed by pointer.
    SetAccessLevelCheck(nullptr);
    EXPECT_FALSE(GetAccessLevelCheck().CheckAccessLevelPassword(1, true, 0));
}
