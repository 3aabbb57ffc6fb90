/*
 * Drives the error report dialog's state with no window and no real package: a scripted reporter
 * takes the place of the work, a recording view notes what the user would see, and manual timers
 * stand in for the clock. A test sends, waits until the worker has run the reporter, sets the
 * reporter's state by hand and advances the timers by some polls. On a poll the state object reads
 * the reporter and turns what it finds into log text, button states, notices or a closed dialog.
 * The reporter is shared between the worker and the test thread, so the values that change during
 * a run are atomic.
 */
#include "ui/kit/ErrorReportingDlgState.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Lang.h"
#include "tests/support/FileText.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

// A reporter whose state the test moves on; its run only notes that it ran.
class ScriptedReporter final : public IErrorReporter {
public:
    void SetExclusions(const std::vector<ExclusionItem>& items, bool sendEverything) override
    {
        exclusions = items;
        everything = sendEverything;
    }
    void SetDescription(const std::string& utf8) override
    {
        description = utf8;
        described = true;
    }
    void SetState(uint32_t value) override { state = value; }
    void Run() override { ++runs; }
    uint32_t GetState() const override { return state; }
    float GetProgress() const override { return progress; }
    std::string GetErrorText() const override { return "scripted failure"; }
    std::string GetPackagePath() const override { return packagePath; }

    // 99 differs from ERS_Starting, so finding that value after Send proves that Send set it.
    std::atomic<uint32_t> state{99};
    std::atomic<float> progress{0.0f};
    std::atomic<int> runs{0};
    std::vector<ExclusionItem> exclusions;
    bool everything = false;
    // Tells an empty description that was handed over from one that was not handed over at all.
    bool described = false;
    std::string description;
    std::string packagePath;
};

struct RecordingView final : IErrorReportingView {
    std::string Description() override { return description; }
    bool SendEverything() override { return everything; }
    void ClearLog() override { log.clear(); }
    // The break goes before the text, so the newest line is whatever follows the last "\r\n"; the
    // tests cut it out with rfind and + 2.
    void AppendLog(const std::string& text, bool newLine) override { log += (newLine ? "\r\n" : "") + text; }
    void SetSendText(const std::string& text) override { sendText = text; }
    void SetSendEnabled(bool enabled) override { sendEnabled = enabled; }
    void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    bool ConfirmEmptyDescription() override
    {
        ++asked;
        return confirm;
    }
    void ShowThreadFailed() override {}
    void ShowPackageKept(const std::string& path) override { kept.push_back(path); }
    void ShowPackageLeft(const std::string& path) override { left.push_back(path); }
    void Close(bool accepted) override { closed.push_back(accepted); }

    std::string description = "Scene 2 does not recall";
    bool everything = false;
    bool confirm = false;
    int asked = 0;
    std::string log;
    std::string sendText;
    bool sendEnabled = true;
    bool cancelEnabled = true;
    std::vector<std::string> kept;
    std::vector<std::string> left;
    std::vector<bool> closed;
};

std::string Text(uint32_t id) { return GetLang().GetText(id); }

struct ErrorReportingDlgStateTest : ::testing::Test {
    ManualTimers timers;
    RecordingView view;
    // The state owns the reporter and this pointer only observes it. The order of the members
    // matters: reporter, view and newLogFiles must exist before state is built from them, and
    // state is destroyed before the view and the timers.
    ScriptedReporter* reporter = new ScriptedReporter;
    int newLogFiles = 0;
    ErrorReportingDlgState state{std::unique_ptr<IErrorReporter>(reporter), view,
                                 {[] { return std::vector<ExclusionItem>{{0, "Temp"}, {0, "Backups"}}; },
                                  [this] { ++newLogFiles; }, nullptr}};

    // Time moves by whole poll intervals, so the argument is the number of polls that fall due.
    void Poll(int times = 1) { timers.Advance(ErrorReportingDlgState::kPollMs * static_cast<uint64_t>(times)); }
    // Send, with the worker's run seen through.
    void SendAndRun()
    {
        state.Send();
        // Waits for a total of one run, so it serves a reporter's first run; a later one has to
        // wait for its own count.
        ASSERT_TRUE(WaitUntil([this] { return reporter->runs.load() == 1; }));
    }
};

TEST_F(ErrorReportingDlgStateTest, AnEmptyDescriptionAsksAndNoSendsNothing)
{
    state.Show();
    const std::string shown = view.log;
    view.description.clear();
    state.Send();
    EXPECT_EQ(view.asked, 1);
    // The question comes before anything else is touched: no description handed over, no new log
    // file, no change to the log.
    EXPECT_FALSE(reporter->described);
    EXPECT_EQ(reporter->runs.load(), 0);
    EXPECT_EQ(newLogFiles, 0);
    EXPECT_EQ(view.log, shown);
    EXPECT_TRUE(view.cancelEnabled);
    EXPECT_FALSE(state.IsRunning());

    view.confirm = true;
    SendAndRun();
    EXPECT_EQ(view.asked, 2);
    EXPECT_TRUE(reporter->described);
    EXPECT_EQ(reporter->description, "");
}

TEST_F(ErrorReportingDlgStateTest, SendHandsTheReporterItsInputsAndBlocksTheButtons)
{
    view.everything = true;
    SendAndRun();
    EXPECT_EQ(reporter->description, "Scene 2 does not recall");
    ASSERT_EQ(reporter->exclusions.size(), 2u);
    EXPECT_TRUE(reporter->everything);
    EXPECT_EQ(newLogFiles, 1);
    EXPECT_EQ(reporter->GetState(), static_cast<uint32_t>(ERS_Starting));
    // Send writes the starting text itself, before a poll has taken place.
    EXPECT_EQ(view.log, Text(1753));
    EXPECT_FALSE(view.sendEnabled);
    EXPECT_FALSE(view.cancelEnabled);

    // While the package is on its way nothing closes or starts again.
    EXPECT_FALSE(state.MayClose());
    state.Send();
    state.Cancel();
    // Both calls are ignored during a run: Cancel closes nothing, and the second Send starts no
    // other worker.
    EXPECT_TRUE(view.closed.empty());
    EXPECT_EQ(reporter->runs.load(), 1);
}

TEST_F(ErrorReportingDlgStateTest, EveryFifthUnchangedPollAddsADot)
{
    SendAndRun();
    Poll(); // the first poll shows the state even though it is still 0
    // The text stands twice, once from Send and once from the first poll, which has no earlier
    // polled state to compare with.
    EXPECT_EQ(view.log, Text(1753) + "\r\n" + Text(1753));
    // Four unchanged polls are one short of a dot; the single poll after them is the fifth.
    Poll(4);
    EXPECT_EQ(view.log, Text(1753) + "\r\n" + Text(1753));
    Poll();
    EXPECT_EQ(view.log, Text(1753) + "\r\n" + Text(1753) + ".");
    Poll(5);
    EXPECT_EQ(view.log, Text(1753) + "\r\n" + Text(1753) + "..");

    // A change starts the count again.
    reporter->state = ERS_Compressing;
    reporter->progress = 42.0f;
    Poll();
    EXPECT_EQ(view.log, Text(1753) + "\r\n" + Text(1753) + "..\r\nCompressing files: 42%");
    Poll(4);
    // The state changes before what would be the fifth unchanged poll, so that poll opens a new
    // line with the new state's text.
    reporter->state = ERS_PackageBuilt;
    Poll();
    EXPECT_EQ(view.log.substr(view.log.rfind("\r\n") + 2), Text(705));
}

TEST_F(ErrorReportingDlgStateTest, SentShowsCloseDeletesThePackageAndTheNextSendCloses)
{
    TempFolder folder;
    reporter->packagePath = folder / "DiagnosticPackage.zip";
    // A real file is needed, since the test checks on disk that the package was deleted.
    WriteText(reporter->packagePath, "zip");
    SendAndRun();
    Poll();
    reporter->state = ERS_Sent;
    Poll();
    EXPECT_FALSE(state.IsRunning());
    EXPECT_TRUE(state.IsDone());
    EXPECT_EQ(view.sendText, Text(692));
    EXPECT_FALSE(view.cancelEnabled);
    EXPECT_TRUE(view.sendEnabled);
    EXPECT_FALSE(std::filesystem::exists(reporter->packagePath));
    EXPECT_TRUE(view.closed.empty());

    // Once done, the same button means close: the dialog ends as accepted and the reporter does
    // not run again.
    state.Send();
    EXPECT_EQ(view.closed, std::vector<bool>{true});
    EXPECT_EQ(reporter->runs.load(), 1);
    // No poll is left running.
    Poll(10);
    // Ten more polls would have added two dots, so a last line that is exactly the text shows that
    // polling has stopped.
    EXPECT_EQ(view.log.substr(view.log.rfind("\r\n") + 2), Text(706));
}

TEST_F(ErrorReportingDlgStateTest, WithoutTheServiceTheUserLearnsWhereThePackageIs)
{
    reporter->packagePath = "/repo/Temp/DiagnosticPackage-20261231-103000.zip";
    SendAndRun();
    reporter->state = ERS_NotConfigured;
    Poll();
    EXPECT_EQ(view.kept, std::vector<std::string>{reporter->packagePath});
    // Keeping the package for the user counts as done, just like sending it, so the button offers
    // to close.
    EXPECT_TRUE(state.IsDone());
    EXPECT_EQ(view.sendText, Text(692));
    EXPECT_FALSE(view.cancelEnabled);
    EXPECT_NE(view.log.find(Text(709)), std::string::npos);
}

TEST_F(ErrorReportingDlgStateTest, AFailureLetsTheUserCancelOrSendAgain)
{
    struct Case {
        uint32_t failure;
        bool pointsToPackage;
    };
    // Both cases set the same package path, so it is the kind of failure that decides whether
    // Cancel points to the package.
    for (const Case c : {Case{ERS_ZipFailed, false}, Case{ERS_MailFailed, true}}) {
        SCOPED_TRACE(c.failure);
        RecordingView caseView;
        auto* scripted = new ScriptedReporter;
        scripted->packagePath = "/repo/Temp/p.zip";
        // The empty braces leave out the functions for exclusions and log files, and Send has to
        // work without them.
        ErrorReportingDlgState caseState(std::unique_ptr<IErrorReporter>(scripted), caseView, {});
        caseState.Send();
        ASSERT_TRUE(WaitUntil([scripted] { return scripted->runs.load() == 1; }));
        scripted->state = c.failure;
        // The fixture's timers drive this state too, although they are not passed to it. The
        // fixture's own state was not sent and has nothing to poll.
        Poll();
        EXPECT_FALSE(caseState.IsRunning());
        EXPECT_FALSE(caseState.IsDone());
        EXPECT_TRUE(caseView.cancelEnabled);
        EXPECT_EQ(caseView.log.substr(caseView.log.rfind("\r\n") + 2),
                  ErrorReportingDlgState::StateText(c.failure, 0.0f));

        // Send runs again, on a new worker.
        caseState.Send();
        // The same reporter is used again, so its second run brings the count to 2.
        ASSERT_TRUE(WaitUntil([scripted] { return scripted->runs.load() == 2; }));
        scripted->state = c.failure;
        Poll();
        caseState.Cancel();
        EXPECT_EQ(caseView.left.size(), c.pointsToPackage ? 1u : 0u);
        // Closing after a failure reports false, where the close after a sent package reports
        // true.
        EXPECT_EQ(caseView.closed, std::vector<bool>{false});
    }
}

TEST(ErrorReportingDlgStateProgress, OnlyOneNumberConversionOfTheTextIsFilledIn)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // A text is used as a format just when it holds one conversion that fits a floating-point
    // number. Two conversions, or %s, %n or %d, would make printf read arguments that are missing
    // or of another type, so such a text is shown as it stands with the whole number after it.
    // That number is cut and not rounded: 42.6 gives 42 there, but 43 through %.0f.
    const Case cases[] = {
        {"Compressing files: %.0f%%", "Compressing files: 43%"},
        {"%.1f done", "42.6 done"},
        {"%.0f of %.0f", "%.0f of %.0f 42"},
        {"Packing %s %n", "Packing %s %n 42"},
        {"Packing %d", "Packing %d 42"},
        {"Packing", "Packing 42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorReportingDlgState::FormatProgress(c.text, 42.6f), c.shown) << c.text;
    EXPECT_EQ(ErrorReportingDlgState::StateText(ERS_Compressing, 42.6f), "Compressing files: 43%");
}

// The reporter stays until its run is over, however soon the dialog goes.
TEST(ErrorReportingDlgStateLifetime, TheWorkerIsJoinedBeforeTheReporterIsFreed)
{
    struct SlowReporter final : IErrorReporter {
        explicit SlowReporter(std::atomic<bool>& freedEarly) : freedEarly(freedEarly) {}
        // Notes whether Run was still going when the reporter was freed. The flag lives outside
        // the reporter because the test reads it after the reporter is gone.
        ~SlowReporter() override { freedEarly = !finished.load(); }
        void SetExclusions(const std::vector<ExclusionItem>&, bool) override {}
        void SetDescription(const std::string&) override {}
        void SetState(uint32_t) override {}
        void Run() override
        {
            started = true;
            while (!release.load())
                std::this_thread::yield();
            finished = true;
        }
        uint32_t GetState() const override { return 0; }
        float GetProgress() const override { return 0; }
        std::string GetErrorText() const override { return {}; }
        std::string GetPackagePath() const override { return {}; }
        std::atomic<bool>& freedEarly;
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
    };
    ManualTimers timers;
    RecordingView view;
    // Starts as true, so the test also fails if the reporter is not freed at all.
    std::atomic<bool> freedEarly{true};
    auto* slow = new SlowReporter(freedEarly);
    std::thread releaser;
    {
        ErrorReportingDlgState state(std::unique_ptr<IErrorReporter>(slow), view, {});
        state.Send();
        // Without this wait the state could be destroyed before the run had begun, and the test
        // would not show a join during a run.
        ASSERT_TRUE(WaitUntil([slow] { return slow->started.load(); }));
        // The release has to come from another thread, because this one goes straight into the
        // state's destructor at the end of the block and waits there for the run to finish.
        releaser = std::thread([slow] { slow->release = true; });
    }
    // Declared outside the block so that it can be joined after the destructor returns; a
    // std::thread destroyed while still joinable ends the program.
    releaser.join();
    EXPECT_FALSE(freedEarly.load());
}

} // namespace
