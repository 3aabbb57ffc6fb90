/*
 * Runs one progress record through starts, limits, steps and resets, and checks its answers, its
 * log lines and what it tells an observer. The fixture opens the log for the record's feature,
 * attaches a recording observer and notes the record's state at each notification in a shared
 * list. A notification carries no progress data, so the state is read back from the record when
 * the call arrives. Tests clear that list and the captured log just before the step they examine,
 * because several of them compare the whole content and not only a part.
 */
#include "settings/ProgressInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/ModuleContainers.h"
#include "platform/Thread.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/support/LogCapture.h"

namespace {

// Lets the record's lines through at every level; each test works on a record of its own.
class ProgressInfoTest : public ::testing::Test {
protected:
    // The log entry is widened before the record is built, since construction already writes a
    // line. The final Clear drops that line, so each test starts with an empty log.
    void SetUp() override
    {
        CaptureLog();
        m_saved = GetDiagnostics().GetFeatureEntry(DF_UI);
        DiagnosticsFeatureEntry entry = m_saved;
        entry.enabled = 1;
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask |= 0x1000000;
        GetDiagnostics().SetFeatureEntry(DF_UI, entry);
        record = std::make_unique<CProgressInfo>();
        record->AttachObserver(&observer);
        // Reads the state at the moment of the call; a state that was set and replaced before the
        // notification arrived would not show up here.
        observer.onNotify = [this](uint32_t, uint32_t, void*) { states.push_back(record->GetState()); };
        TestReader().Clear();
    }
    // The diagnostics entry outlives the fixture, so the saved one is put back for the tests that
    // follow.
    void TearDown() override { GetDiagnostics().SetFeatureEntry(DF_UI, m_saved); }

    // The states the observer saw, repeats folded.
    std::vector<ProgressState> DistinctStates() const
    {
        // Only neighbours are compared: Start, Limit Changed, Limit Changed, Finish gives three
        // entries, while a state that comes back later is kept a second time.
        std::vector<ProgressState> distinct;
        for (ProgressState s : states) {
            if (distinct.empty() || distinct.back() != s)
                distinct.push_back(s);
        }
        return distinct;
    }
    std::vector<std::string> ProgressLines() const { return LinesContaining("CProgressInfo"); }

    // Declared before the record, so it is destroyed after it and the record's pointer to it stays
    // valid for the record's whole life.
    RecordingObserver observer;
    std::unique_ptr<CProgressInfo> record;
    std::vector<ProgressState> states;

private:
    DiagnosticsFeatureEntry m_saved;
};

TEST_F(ProgressInfoTest, AStartedOperationReachesItsObserverInOrderAndFinishesAtItsLimit)
{
    EXPECT_TRUE(record->Start(851));
    // The answer of a limit or value call says whether the operation has finished. With limit 3
    // the steps to 1 and 2 answer false, and the step to 3 answers true.
    EXPECT_FALSE(record->SetLimit(3));
    EXPECT_FALSE(record->IncrementValue(1));
    EXPECT_FALSE(record->IncrementValue(1));
    EXPECT_TRUE(record->IncrementValue(1));

    EXPECT_EQ(DistinctStates(), (std::vector<ProgressState>{PS_Start, PS_LimitChanged, PS_Finish}));
    // Each notification has the same code and the same empty payload, so an observer has to ask
    // the record what changed.
    for (const NotifyCall& call : observer.Notifies()) {
        EXPECT_EQ(call.low, ONT_ProgressChanged);
        EXPECT_EQ(call.high, 0u);
        EXPECT_EQ(call.payload, &EmptyNodeList);
    }
    EXPECT_EQ(record->GetType(), 851u);
    EXPECT_EQ(record->GetLimit(), 3u);
    EXPECT_EQ(record->GetValue(), 3u);
    EXPECT_EQ(record->GetTypeText(), "Uploading");

    // The whole list is compared, so order and absence count too. Start's line still says Idle and
    // the move to Start has no SetState line, while the later moves log theirs. The escape is
    // split as "\x1b" "34m" because a hex escape takes in every hex digit after it and would
    // swallow the 34.
    const std::vector<std::string> expected = {
        "CProgressInfo::Start() Type:Uploading State:Idle",
        "\x1b" "34mCProgressInfo::SetState() Type:Uploading State:changing from Start to Limit Changed",
        "CProgressInfo::SetLimit() Type:Uploading State:Limit Changed Limit:3",
        "CProgressInfo::IncrementValue() Type:Uploading State:Limit Changed Value:0+1=1 Limit:3",
        "CProgressInfo::IncrementValue() Type:Uploading State:Limit Changed Value:1+1=2 Limit:3",
        "CProgressInfo::IncrementValue() Type:Uploading State:Limit Changed Value:2+1=3 Limit:3",
        "CProgressInfo::IncrementValue() Type:Uploading State:Limit Changed Value reached 3",
        "\x1b" "34mCProgressInfo::SetState() Type:Uploading State:changing from Limit Changed to Finish",
    };
    EXPECT_EQ(ProgressLines(), expected);
}

TEST_F(ProgressInfoTest, AnOperationOnAWorkerReachesTheMainThreadThroughThePump)
{
    // The hook that fills the state list is taken off; this test looks at the recorded deliveries
    // and their thread instead.
    observer.onNotify = nullptr;
    std::thread([&] {
        record->StartWithLimit(1494, 2);
        record->IncrementValue(1);
    }).join();
    // The worker has been joined, so its calls are over, and still nothing has been delivered.
    // Only the dispatch on this thread hands the change over, and by then the record already holds
    // the worker's last value.
    EXPECT_TRUE(observer.Deliveries().empty());
    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_ProgressChanged);
    ASSERT_EQ(observer.Deliveries().size(), 1u);
    EXPECT_EQ(observer.Deliveries()[0].thread, platform::CurrentThreadId());
    EXPECT_EQ(record->GetState(), PS_LimitChanged);
    EXPECT_EQ(record->GetValue(), 1u);
}

TEST_F(ProgressInfoTest, ValuesBeyondTheLimit)
{
    // A step past the limit raises the limit to the value and finishes.
    record->Start(851);
    record->SetLimit(2);
    TestReader().Clear();
    // 0+5=5 passes the limit of 2, so the limit becomes 5 and the value equals it at the finish.
    EXPECT_TRUE(record->IncrementValue(5));
    EXPECT_EQ(record->GetLimit(), 5u);
    EXPECT_EQ(record->GetValue(), 5u);
    EXPECT_EQ(record->GetState(), PS_Finish);
    EXPECT_EQ(LinesContaining("CProgressInfo::IncrementValue() Type:Uploading - PS_Finish - m_Value > m_Limit >> "
                              "Setting new limit to 5")
                  .size(),
              1u);

    // A value set above the limit is reported, finishes, and tells the observer once (its state change).
    record->Start(851);
    record->SetLimit(4);
    states.clear();
    TestReader().Clear();
    EXPECT_TRUE(record->SetValue(6));
    EXPECT_EQ(LinesContaining("Assert in file ProgressInfo.cpp").size(), 1u);
    EXPECT_EQ(record->GetState(), PS_Finish);
    // Compared without folding, so a separate notification for the new value would fail here.
    EXPECT_EQ(states, (std::vector<ProgressState>{PS_Finish}));
}

TEST_F(ProgressInfoTest, WaysToFinishAndToStayIdle)
{
    // Each row acts on a new record. Limit 0 finishes at once because the value 0 has already
    // reached it, yet setting value 0 while idle answers false and leaves the record idle. Raising
    // limit 2 by 3 gives 5 with the value still 0, so the operation goes on.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // record as their argument.
        bool (*act)(CProgressInfo&);
        bool answer;
        ProgressState state;
        size_t asserts;
    } cases[] = {
        {"limit 0 right after the start", [](CProgressInfo& r) { r.Start(484); return r.SetLimit(0); }, true, PS_Finish, 0},
        {"value set to the limit", [](CProgressInfo& r) { r.StartWithLimit(484, 2); return r.SetValue(2); }, true,
         PS_Finish, 0},
        {"value below the limit", [](CProgressInfo& r) { r.StartWithLimit(484, 2); return r.SetValue(1); }, false,
         PS_LimitChanged, 0},
        // Stop answers nothing: the answer is whether the record still counts as busy.
        {"stop", [](CProgressInfo& r) { r.StartWithLimit(484, 9); r.Stop(); return r.IsBusy(); }, false, PS_Finish, 0},
        {"limit raised", [](CProgressInfo& r) { r.StartWithLimit(484, 2); return r.IncrementLimit(3); }, false,
         PS_LimitChanged, 0},
        {"limit raised to no more than the value",
         [](CProgressInfo& r) { r.StartWithLimit(484, 2); r.SetValue(1); return r.IncrementLimit(0); }, false,
         PS_LimitChanged, 0},
        {"limit not above the value",
         [](CProgressInfo& r) { r.StartWithLimit(484, 1); r.IncrementValue(1); return r.IncrementLimit(0); }, false,
         PS_LimitChanged, 1},
        {"start with no type", [](CProgressInfo& r) { return r.Start(1100); }, false, PS_Idle, 1},
        {"steps while idle", [](CProgressInfo& r) { return r.IncrementValue(3); }, false, PS_Idle, 0},
        {"value while idle", [](CProgressInfo& r) { return r.SetValue(0); }, false, PS_Idle, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProgressInfo local;
        // Comes after the construction so that only lines from the action are counted.
        TestReader().Clear();
        EXPECT_EQ(c.act(local), c.answer);
        EXPECT_EQ(local.GetState(), c.state);
        EXPECT_EQ(LinesContaining("Assert in file ProgressInfo.cpp").size(), c.asserts);
    }
}

TEST_F(ProgressInfoTest, StartingWithNoTypeIsReportedAndStillTold)
{
    // Over a running operation, so that what the start leaves shows.
    record->StartWithLimit(851, 5);
    record->IncrementValue(2);
    states.clear();
    TestReader().Clear();
    // The refused start still replaces the running operation: type 1100 is taken over, limit 5 and
    // value 2 drop to 0, and the observer is told once, with Idle.
    EXPECT_FALSE(record->Start(1100));
    EXPECT_EQ(LinesContaining("Assert in file ProgressInfo.cpp").size(), 1u);
    EXPECT_EQ(record->GetState(), PS_Idle);
    EXPECT_EQ(record->GetType(), 1100u);
    EXPECT_EQ(record->GetLimit(), 0u);
    EXPECT_EQ(record->GetValue(), 0u);
    EXPECT_EQ(states, (std::vector<ProgressState>{PS_Idle}));
    EXPECT_EQ(ProgressLines(), (std::vector<std::string>{"CProgressInfo::Start() Type:No operation State:Idle"}));
}

TEST_F(ProgressInfoTest, SettingTheCurrentStateTellsTheObserverWithoutALogLine)
{
    record->Start(1497);
    states.clear();
    TestReader().Clear();
    // Setting the same state again still notifies; only a real change writes the line with the two
    // state names.
    record->SetState(PS_Start);
    EXPECT_EQ(states, (std::vector<ProgressState>{PS_Start}));
    EXPECT_TRUE(ProgressLines().empty());

    record->SetState(PS_Increment);
    EXPECT_EQ(ProgressLines(),
              (std::vector<std::string>{"\x1b" "34mCProgressInfo::SetState() Type:Saving properties State:changing from "
                                        "Start to Increment"}));
}

TEST_F(ProgressInfoTest, AStateChangesOnlyFromTheStateItWasReadIn)
{
    record->StartWithLimit(1497, 4);
    record->SetState(PS_LimitChanged);
    EXPECT_TRUE(record->ChangeState(PS_LimitChanged, PS_Increment));
    EXPECT_EQ(record->GetState(), PS_Increment);
    record->Stop();
    states.clear();
    // The first argument is the state the caller believes the record is in. The record has been
    // stopped meanwhile, so the change is refused and Finish is not overwritten by a late step.
    EXPECT_FALSE(record->ChangeState(PS_LimitChanged, PS_Increment));
    EXPECT_EQ(record->GetState(), PS_Finish);
    EXPECT_TRUE(states.empty()) << "an unchanged record tells nobody";
}

TEST_F(ProgressInfoTest, ResetReturnsToIdleWithoutTellingAnybody)
{
    // Gives the fields checked below a value other than their idle one, so that a field Reset
    // forgot would show.
    record->StartWithLimit(3043, 3);
    record->IncrementValue(1);
    record->SetRetryPhase(4);
    record->SetSpareWord(7);
    ASSERT_TRUE(record->GetChanged());
    ASSERT_TRUE(record->IsBusy());
    states.clear();
    record->Reset();
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(record->GetState(), PS_Idle);
    // The idle type is 1100, not 0.
    EXPECT_EQ(record->GetType(), 1100u);
    EXPECT_EQ(record->GetLimit(), 0u);
    EXPECT_EQ(record->GetValue(), 0u);
    EXPECT_FALSE(record->GetChanged());
    EXPECT_EQ(record->GetRetryPhase(), 0u);
    EXPECT_EQ(record->GetSpareWord(), 0u);
}

TEST_F(ProgressInfoTest, TheChangedFlagMarksNewLimitsAndValuesButNotSteps)
{
    record->Start(484);
    EXPECT_FALSE(record->GetChanged());
    record->SetLimit(5);
    EXPECT_TRUE(record->GetChanged());
    // Cleared by hand so that the next three calls can be seen to leave it alone: the same limit
    // again, a step to 1, and a limit raised from 5 to 6.
    record->SetChanged(false);
    record->SetLimit(5); // the same limit
    record->IncrementValue(1);
    record->IncrementLimit(1);
    EXPECT_FALSE(record->GetChanged());
    record->SetValue(3);
    EXPECT_TRUE(record->GetChanged());
}

TEST_F(ProgressInfoTest, ASnapshotDiffersAfterAChangeUntilItIsAssignedAgain)
{
    record->StartWithLimit(3057, 2);
    ProgressSnapshot shown;
    shown.Assign(*record);
    EXPECT_FALSE(shown.Differs(*record));
    EXPECT_EQ(shown.interval, 20000u);
    record->IncrementValue(1);
    EXPECT_TRUE(shown.Differs(*record));
    shown.Assign(*record);
    EXPECT_FALSE(shown.Differs(*record));

    CProgressInfo other;
    EXPECT_FALSE(record->Equals(other));
    other.StartWithLimit(3057, 2);
    other.IncrementValue(1);
    // Two separate records compare equal after the same calls, although only one of them has an
    // observer attached.
    EXPECT_TRUE(record->Equals(other));
}

TEST_F(ProgressInfoTest, ConstructionLogsTheIdleRecord)
{
    CProgressInfo fresh;
    EXPECT_EQ(ProgressLines(),
              (std::vector<std::string>{"CProgressInfo - Limit: 0, Value: 0, State: Idle, Type: No operation"}));
}

// Workers and the main thread share the one process-wide record.
TEST_F(ProgressInfoTest, TheProcessWideRecordIsTheSameOnEveryThread)
{
    CProgressInfo* onWorker = nullptr;
    // The join puts the worker's write before the comparison. A record kept per thread would give
    // the worker another address.
    std::thread([&] { onWorker = &GetProgressInfo(); }).join();
    EXPECT_EQ(onWorker, &GetProgressInfo());
}

} // namespace
