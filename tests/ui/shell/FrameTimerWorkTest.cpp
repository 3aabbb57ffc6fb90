/*
 * Checks CFrameTimerWork, which does the work of the frame's timers: blinking, pumping
 * notifications, daylight-saving and adapter checks, the access-level time-out, the progress
 * watchdog and auto-save. A test either calls ProcessTimer itself for a single tick or moves the
 * clock of SteppedTimers, which calls it for each timer that falls due. The work object starts and
 * stops its timers through that same fake, so a test can ask which ones still run. Results are
 * read from the event log, the captured log lines and the counters of the fakes, and no real time
 * has to pass.
 */
#include "ui/shell/FrameTimerWork.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/LogCapture.h"
#include "tests/ui/shell/ShellFakes.h"
#include "ui/shell/FrameTimerControl.h"

namespace {

// Repeating timers on a clock that moves only when the test moves it; a timer
// that falls due runs at its own moment, in due order.
class SteppedTimers : public IFrameTimerControl {
public:
    // Starting an id that already runs replaces its entry, so its time counts from now again. With
    // failStart the entry and the record are still made; only the answer changes.
    bool Start(uint32_t id, uint32_t ms) override
    {
        timers[id] = {now + ms, ms};
        starts.push_back({id, ms});
        return !failStart;
    }
    void Stop(uint32_t id) override { timers.erase(id); }
    bool Running(uint32_t id) const { return timers.count(id) != 0; }
    // Throws for a timer that is not running, so it also serves as a check that the timer exists.
    uint32_t Period(uint32_t id) const { return timers.at(id).period; }

    // Each pass runs the earliest timer due no later than the end time, which is itself included:
    // a 10 ms timer started at 0 runs 6000 times in 60000 ms. Of timers due together the lowest id
    // goes first, because the map is sorted by id and the comparison is strict. Periods must be
    // above 0, or the loop would never get past the timer.
    void Advance(uint64_t ms, CFrameTimerWork& work)
    {
        const uint64_t until = now + ms;
        for (;;) {
            auto next = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it) {
                if (it->second.due <= until && (next == timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == timers.end())
                break;
            now = next->second.due;
            // Set before the call, because the work may stop this timer, which erases the entry,
            // or start it again with a new due time. For the same reason next is not used after
            // the call.
            next->second.due = now + next->second.period;
            work.ProcessTimer(next->first);
        }
        // Time left after the last due timer counts too, so several short steps add up to the same
        // clock as one long step.
        now = until;
    }

    struct Timer {
        uint64_t due;
        uint32_t period;
    };
    std::map<uint32_t, Timer> timers;
    // Every Start call in order. Stop does not shorten it, so a growing size reveals a timer that
    // was started again.
    std::vector<std::pair<uint32_t, uint32_t>> starts;
    uint64_t now = 0;
    bool failStart = false;
};

class FakeInput : public ILastInputClock {
public:
    uint32_t LastInputTick() override { return tick; }
    uint32_t tick = 1;
};

class FakeTimerModel : public IFrameTimerModel {
public:
    explicit FakeTimerModel(EventLog& l) : log(l) {}
    // Nodes are compared by address and never looked into, so the tests can pass the addresses of
    // local integers.
    bool IsAliveAndPending(const void* node) override { return alive.count(node) != 0; }
    bool IsDaylightSavingActive() override { return daylight; }
    void OnTimeChange() override { log.push_back("time change"); }
    bool ReEnumerateAdapters() override
    {
        log.push_back("adapters");
        return adaptersOk;
    }
    bool DispatchPendingNotifications() override
    {
        ++pumps;
        // The answer says whether codes are still pending; false lets the pump go to sleep.
        return pending;
    }
    bool CanAutoSaveCacheCopy() override { return autoSave; }
    void SaveCacheBackupCopy(const std::string& suffix) override { log.push_back("backup" + suffix); }
    std::string Text(uint32_t id) override
    {
        switch (id) {
        case 1492:
            // Filled with the text of the progress type, the value and the limit, this becomes
            // "type 1494 stopped: 3 of 8". Text 1493 is added behind it when a discovery has found
            // no router.
            return "%s stopped: %u of %u";
        case 1493:
            return " - no router found";
        default:
            return "type " + std::to_string(id);
        }
    }
    bool IsProgressRunning() override { return running; }
    // Reading the flag clears it, so one advance satisfies one watchdog tick and the next tick
    // sees a stall unless there was another.
    bool TakeProgressAdvanced() override
    {
        const bool was = advanced;
        advanced = false;
        return was;
    }
    uint32_t ProgressType() override { return type; }
    uint32_t ProgressValue() override { return value; }
    uint32_t ProgressLimit() override { return limit; }
    uint32_t ProgressInterval() override { return 20000; }
    uint32_t RetryCount() override { return retries; }
    void SetRetryCount(uint32_t count) override { retries = count; }
    void CopyProgressToFrameRecord() override { log.push_back("copy progress"); }
    void EndProgress() override
    {
        log.push_back("end progress");
        running = false;
        // The next progress starts with its full number of retries.
        retries = 0;
    }
    void ServiceProgressInfo() override { log.push_back("service progress"); }
    bool HasAppRoot() override { return hasRoot; }
    void RetryCachingFailures() override { log.push_back("retry caching"); }
    void ReportCachingFailures() override { log.push_back("report caching"); }
    void EndCachingFlags() override { log.push_back("end caching flags"); }
    uint32_t RoutersFound() override { return routers; }
    void ClearOptionBits(uint32_t mask) override { log.push_back("clear option " + std::to_string(mask)); }
    void NotifyUser(uint32_t type, const std::string& text) override
    {
        log.push_back("notify " + std::to_string(type) + " " + text);
    }

    EventLog& log;
    std::set<const void*> alive;
    bool daylight = false;
    bool adaptersOk = true;
    int pumps = 0;
    bool pending = false;
    bool autoSave = false;
    bool running = false;
    bool advanced = false;
    uint32_t type = 1494;
    uint32_t value = 3;
    uint32_t limit = 8;
    uint32_t retries = 0;
    bool hasRoot = true;
    uint32_t routers = 0;
};

class FrameTimerWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        for (uint32_t feature : {DF_INFO, DF_NODES, DF_UI})
            LogEveryLevel(feature);
    }
    EventLog log;
    RecordingServices services{log};
    FakeTimerModel model{log};
    SteppedTimers timers;
    FakeInput input;
    // Declared last, because it takes references to the members above.
    CFrameTimerWork work{model, timers, services.modes, input, services.panes};
};

} // namespace

TEST_F(FrameTimerWorkTest, FrameTimersAndTheirPeriods)
{
    struct Case {
        const char* name;
        bool normalMode;
        std::vector<std::pair<uint32_t, uint32_t>> started;
    };
    // The order of the starts is compared as well. Timer 1004 is the one that stand-alone mode
    // goes without.
    const Case cases[] = {
        {"normal mode", true, {{1000, 1000}, {1001, 60000}, {1007, 10}, {1004, 60000}}},
        {"stand-alone mode: no adapter re-scan", false, {{1000, 1000}, {1001, 60000}, {1007, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedTimers fresh;
        CFrameTimerWork frame(model, fresh, services.modes, input, services.panes);
        frame.StartFrameTimers(c.normalMode);
        EXPECT_EQ(fresh.starts, c.started);
    }
}

TEST_F(FrameTimerWorkTest, WhatEachTimerDoes)
{
    // Without pending codes the pump would stop after its first look, and the count below would be
    // 1 instead of 60000 / 10 = 6000.
    model.pending = true;
    work.StartFrameTimers(true);
    timers.Advance(60000, work);
    EXPECT_EQ(model.pumps, 6000);
    EXPECT_EQ(IndexOf(log, "adapters") < log.size(), true);
    EXPECT_EQ(IndexOf(log, "time change"), log.size());

    // The first minute found no change from the initial state and reported nothing. Now the state
    // differs from the remembered one, which gives exactly one "time change".
    model.daylight = true;
    timers.Advance(60000, work);
    EXPECT_EQ(std::count(log.begin(), log.end(), "time change"), 1);
    EXPECT_TRUE(work.GetDaylightSavingFlag());
}

TEST_F(FrameTimerWorkTest, AdapterFailureIsLogged)
{
    model.adaptersOk = false;
    work.ProcessTimer(CFrameTimerWork::kAdapterTimer);
    EXPECT_EQ(LinesContaining("ReEnumerateAdaptersAndInterfaces failed").size(), 1u);
}

TEST_F(FrameTimerWorkTest, AFailedTimerIsAnAssertion)
{
    timers.failStart = true;
    EXPECT_FALSE(work.StartFrameTimer(1000, 1000));
    EXPECT_EQ(LinesContaining("line 1549").size(), 1u);
}

TEST_F(FrameTimerWorkTest, BlinkingDropsNodesThatWentOrSettled)
{
    int a = 0, b = 0, c = 0;
    // b is left out on purpose. From the calls a, b, a, c the list keeps a and c in the order they
    // joined: the second a adds nothing, and b goes at the first tick, before the repaint.
    model.alive = {&a, &c};
    work.AddBlinkingNode(&a);
    work.AddBlinkingNode(&b);
    work.AddBlinkingNode(&a);
    work.AddBlinkingNode(&c);
    work.ProcessTimer(CFrameTimerWork::kBlinkTimer);
    EXPECT_TRUE(work.GetBlinkPhase());
    const std::vector<const void*> kept = {&a, &c};
    EXPECT_EQ(work.GetBlinkingNodes(), kept);
    EXPECT_EQ(services.panes.repainted, kept);
    model.alive.clear();
    work.ProcessTimer(CFrameTimerWork::kBlinkTimer);
    EXPECT_TRUE(work.GetBlinkingNodes().empty());
}

TEST_F(FrameTimerWorkTest, ThePumpAndTheBlinkingSleepWhileTheyHaveNothingToDo)
{
    work.StartFrameTimers(true);
    ASSERT_TRUE(timers.Running(CFrameTimerWork::kPumpTimer));
    // Nothing pending, nothing blinking: after one look each, both stop.
    timers.Advance(60000, work);
    EXPECT_EQ(model.pumps, 1);
    EXPECT_FALSE(timers.Running(CFrameTimerWork::kPumpTimer));
    EXPECT_FALSE(timers.Running(CFrameTimerWork::kBlinkTimer));
    EXPECT_TRUE(timers.Running(CFrameTimerWork::kDaylightTimer));
    EXPECT_TRUE(timers.Running(CFrameTimerWork::kAdapterTimer));

    // New codes wake the pump; it runs while codes stay pending.
    model.pending = true;
    work.WakePump();
    EXPECT_EQ(timers.Period(CFrameTimerWork::kPumpTimer), CFrameTimerWork::kPumpMs);
    // Five periods of 10 ms raise the count from 1 to 6.
    timers.Advance(50, work);
    EXPECT_EQ(model.pumps, 6);
    EXPECT_TRUE(timers.Running(CFrameTimerWork::kPumpTimer));
    // A wake-up of a running pump does not push its next delivery away.
    const size_t starts = timers.starts.size();
    work.WakePump();
    EXPECT_EQ(timers.starts.size(), starts);
    model.pending = false;
    // Two periods would fit, but the first look finds nothing pending and stops the timer, so the
    // count rises by one only.
    timers.Advance(20, work);
    EXPECT_EQ(model.pumps, 7);
    EXPECT_FALSE(timers.Running(CFrameTimerWork::kPumpTimer));

    // A node that joins the blinking list starts the blinking; it stops once
    // the list is empty again.
    int node = 0;
    model.alive = {&node};
    work.AddBlinkingNode(&node);
    ASSERT_TRUE(timers.Running(CFrameTimerWork::kBlinkTimer));
    timers.Advance(3000, work);
    EXPECT_EQ(services.panes.repainted, std::vector<const void*>{&node});
    EXPECT_TRUE(timers.Running(CFrameTimerWork::kBlinkTimer));
    model.alive.clear();
    timers.Advance(1000, work);
    EXPECT_FALSE(timers.Running(CFrameTimerWork::kBlinkTimer));
}

TEST_F(FrameTimerWorkTest, AccessLevelFallsBackOnlyAfterTheTimeOutWithoutInput)
{
    // Five minutes become 5 * 60000 = 300000 ms. A second timer looks for new input every 15 s.
    work.SetAccessLevelTimeout(5, 0);
    EXPECT_EQ(timers.Period(CFrameTimerWork::kAccessTimeoutTimer), 300000u);
    EXPECT_EQ(timers.Period(CFrameTimerWork::kInputCheckTimer), 15000u);
    // Input every 10 s for 20 minutes: the level never falls back.
    for (int i = 0; i < 120; ++i) {
        ++input.tick;
        timers.Advance(10000, work);
    }
    EXPECT_EQ(IndexOf(log, "user mode by level 0"), log.size());
    // Then no input after the last at 1190 s: it falls back within 15 s of 5 minutes later.
    timers.Advance(290000, work);
    EXPECT_EQ(IndexOf(log, "user mode by level 0"), log.size());
    timers.Advance(15000, work);
    // The current level has to be lowered before the user mode is chosen from it.
    EXPECT_LT(IndexOf(log, "current level 0"), IndexOf(log, "user mode by level 0"));
    EXPECT_LT(IndexOf(log, "user mode by level 0"), log.size());
    EXPECT_FALSE(timers.Running(CFrameTimerWork::kAccessTimeoutTimer));
    EXPECT_FALSE(timers.Running(CFrameTimerWork::kInputCheckTimer));
    EXPECT_EQ(LinesContaining("Timeout, setting security level to 0").size(), 1u);
}

TEST_F(FrameTimerWorkTest, ATimeOutOfZeroMinutesNeverFallsBack)
{
    work.SetAccessLevelTimeout(0, 0);
    // Neither timer was started, so both ticks are delivered by hand to show that even a stray one
    // changes nothing.
    work.ProcessTimer(CFrameTimerWork::kAccessTimeoutTimer);
    work.ProcessTimer(CFrameTimerWork::kInputCheckTimer);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(timers.timers.empty());
}

TEST_F(FrameTimerWorkTest, ProgressWatchdogTransitions)
{
    struct Case {
        const char* name;
        bool running;
        bool advanced;
        bool hasRoot;
        uint32_t type;
        uint32_t retries;
        uint32_t routers;
        uint32_t limit;
        EventLog expected;
        bool restarted;
    };
    // The numbers are type, retries, routers found and limit. Only an advance starts the timer
    // again from within the tick. Stalled caching (1494) is retried until the count is 10;
    // discovery (1496) notifies the user only if no router was found; a limit of 0 drops the
    // notice, as there is no total to name; sync (2968) also clears an option bit. Without a root
    // nothing is touched, not even the progress itself.
    const Case cases[] = {
        {"idle or finished", false, false, true, 1494, 0, 0, 8, {"service progress"}, false},
        {"advanced", true, true, true, 1494, 0, 0, 8, {"copy progress", "service progress"}, true},
        {"stalled without a root", true, false, false, 1494, 0, 0, 8, {}, false},
        {"caching stalled, retries left", true, false, true, 1494, 3, 0, 8, {"retry caching"}, false},
        {"caching stalled after ten retries",
         true, false, true, 1494, 10, 0, 8,
         {"report caching", "end caching flags", "notify 10 type 1494 stopped: 3 of 8", "end progress"},
         false},
        {"caching stalled after ten retries, no total",
         true, false, true, 1494, 10, 0, 0,
         {"report caching", "end caching flags", "end progress"},
         false},
        {"discovery stalled, no router",
         true, false, true, 1496, 0, 0, 8,
         {"notify 10 type 1496 stopped: 3 of 8 - no router found", "end progress"},
         false},
        {"discovery stalled, routers found", true, false, true, 1496, 0, 2, 8, {"end progress"}, false},
        {"sync stalled",
         true, false, true, 2968, 0, 0, 8,
         {"clear option 4194304", "notify 10 type 2968 stopped: 3 of 8", "end progress"},
         false},
        {"another type stalled", true, false, true, 3098, 0, 0, 8, {"end progress"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Removes what an earlier case started, so a running timer can only come from the tick of
        // this case.
        timers.timers.clear();
        model.running = c.running;
        model.advanced = c.advanced;
        model.hasRoot = c.hasRoot;
        model.type = c.type;
        model.retries = c.retries;
        model.routers = c.routers;
        model.limit = c.limit;
        work.ProcessTimer(CFrameTimerWork::kProgressTimer);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(timers.Running(CFrameTimerWork::kProgressTimer), c.restarted);
        if (c.restarted) {
            EXPECT_EQ(timers.Period(CFrameTimerWork::kProgressTimer), 20000u);
        }
    }
}

TEST_F(FrameTimerWorkTest, ACachingThatKeepsStallingIsRetriedTenTimesThenReported)
{
    model.running = true;
    model.type = 1494;
    // The fake never advances, so each tick is a stall. The first ten raise the retry count from 0
    // to 10, and the eleventh finds it used up and reports.
    for (int stall = 1; stall <= 11; ++stall)
        work.ProcessTimer(CFrameTimerWork::kProgressTimer);
    EXPECT_EQ(std::count(log.begin(), log.end(), "retry caching"), 10);
    for (uint32_t phase = 1; phase <= 10; ++phase) {
        // Both numbers matter for the match: "entering caching phase 1" is also the beginning of
        // "entering caching phase 10", but the failed phase in front (0 or 9) keeps the two lines
        // apart.
        const std::string line = "caching phase " + std::to_string(phase - 1) + " failed - 3 nodes of 8 cached - "
                                 "entering caching phase " + std::to_string(phase);
        EXPECT_EQ(LinesContaining(line).size(), 1u) << line;
    }
    EXPECT_EQ(log.back(), "end progress");
    EXPECT_LT(IndexOf(log, "notify 10 type 1494 stopped: 3 of 8"), log.size());
    EXPECT_FALSE(model.running);
}

TEST_F(FrameTimerWorkTest, AutoSaveOnlyWhenAllowedAndNoProgressRuns)
{
    struct Case {
        bool autoSave;
        bool running;
        bool saved;
    };
    // The third case is the only one with permission and no running progress; either condition
    // alone is not enough.
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        log.clear();
        model.autoSave = c.autoSave;
        model.running = c.running;
        work.ProcessTimer(CFrameTimerWork::kAutoSaveTimer);
        EXPECT_EQ(log == EventLog{"backup - auto save"}, c.saved);
    }
}

TEST(FrameTimerWorkText, FailureTextTakesOnlyItsOwnPlaceholders)
{
    EXPECT_EQ(CFrameTimerWork::FillFailureText("%s: %u of %u", "Caching", 3, 8), "Caching: 3 of 8");
    // A placeholder the text has no argument for stays as written.
    EXPECT_EQ(CFrameTimerWork::FillFailureText("%s %s %n %u %u %u", "T", 1, 2), "T %s %n 1 2 %u");
}
