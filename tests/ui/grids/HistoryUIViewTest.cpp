// A history pane offscreen: its view follows a log that a model thread fills,
// unless paused; it asks its node to stream while it lives; its frame titles
// the pane and enables the toolbar by the pause and the rows; clearing asks
// first; a DALI line's rows carry their direction pictures; and a log that a
// model thread deletes while the grid paints is never used again.
#include "ui/grids/HistoryUIView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/HistoryDaliDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/WaitUntil.h"
#include "ui/grids/BitmapPainting.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/HistoryDockingFrame.h"
#include "ui/grids/HistoryPaneHost.h"
#include "ui/grids/HistoryUIViewDali.h"

using namespace standin;

namespace {

// Drives a real docking frame, its history view and a DALI log, with recorders in place of the
// main frame and the question box. Entries go into the log on a model thread and wait as pending
// notifications, so a test calls Pump before it checks scrolling or buttons. Pause, resume and
// clear go to the frame as command numbers, and the effect is read back from the view, the log,
// the recorded titles or the toolbar. SetUp installs the pane host, the grid hooks and the
// stand-alone value for the whole process; TearDown undoes them. A test that shows a second, local
// log destroys the frame before that log.
constexpr int kPaneId = 55003;

// The main frame as the history pane sees it: the titles it was given and
// the panes it was told to forget.
struct RecordingHost : IHistoryPaneHost {
    bool SetPaneTitle(int paneId, const std::string& text) override
    {
        // Titles are appended rather than overwritten, so a test can also prove that a step set no
        // title by comparing the count before and after.
        titles.emplace_back(paneId, text);
        return true;
    }
    void ForgetPaneWindow(int paneId) override { forgotten.push_back(paneId); }
    void UnregisterPaneWindow(QWidget* window) override { unregistered.push_back(window); }
    // The placeholder keeps back() from being called on an empty vector and makes a failed
    // comparison readable.
    std::string LastTitle() const { return titles.empty() ? std::string("<none>") : titles.back().second; }

    std::vector<std::pair<int, std::string>> titles;
    std::vector<int> forgotten;
    std::vector<QWidget*> unregistered;
};

// A DALI frame record: the event word, stored little-endian.
uint32_t Word(uint32_t code, bool ownInterface, bool origin, uint8_t address = 0xFE, uint8_t data = 0x10)
{
    // The address fills bits 0 to 7, the data bits 8 to 15, the origin flag is bit 18, the code
    // starts at bit 20 and the own-interface flag is bit 31. Word(256, false, true) with the
    // default bytes gives 0x100410FE. A code of 0x800 or more would run into bit 31.
    return address | (static_cast<uint32_t>(data) << 8) | (code << 20) | (origin ? 1u << 18 : 0) |
           (ownInterface ? 1u << 31 : 0);
}

void Pump()
{
    // No event loop runs between the steps of a test, so a log's notifications wait for this call;
    // tests use the gap to compare the state before and after.
    GetObserverNotification().DispatchPending();
}

// The SysXControlHistory requests among the messages the root received: their data words.
std::vector<uint32_t> StreamRequests(const std::vector<CapturedMessage>& sent)
{
    // Requests are returned in sending order, one word each, so a test can compare the whole
    // sequence, and an empty result means that no streaming was asked for.
    std::vector<uint32_t> data;
    for (const CapturedMessage& message : sent) {
        if (message.Operation() != SysXMakeOperation(SysXControlHistory, 0))
            continue;
        // The message is read through a bare pointer into this buffer, so the buffer must stay a
        // named local that outlives msg.
        SysXMsgBuffer buffer = message.Buffer();
        CXMsg msg(buffer.data());
        // None of the expected requests carries this value, so a read that fails to fill the word
        // shows up in the comparison too.
        uint32_t word = 0xDEAD;
        EXPECT_TRUE(msg.GetOperationData(word));
        EXPECT_EQ(message.destinations, 7u);
        data.push_back(word);
    }
    return data;
}

class HistoryUIViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        // A node of kind 0 is the one that asks lines to stream, so this is the starting point;
        // the streaming test overrides it for each case.
        GetApplicationState().SetStandAlone(0);
        SetHistoryPaneHost(&host);
        GridShellHooks hooks;
        // The hook replaces the question box: it notes what was asked and returns the fixture's
        // answer at once, so no test blocks on a dialog.
        hooks.taskMessage = [this](const std::string& title, const std::string& instruction,
                                   const std::string& content, uint32_t style) {
            questions.push_back({title, instruction, content, style});
            return answer;
        };
        SetGridShellHooks(this, std::move(hooks));
        log = CHistoryDaliDE::MakeForSubnet("Line", "Router 1 Line 1");
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it must be gone before the fixture is, or a later
        // question would call into a destroyed object.
        ClearGridShellHooks(this);
        SetHistoryPaneHost(nullptr);
        GetApplicationState().SetStandAlone(3);
    }

    // A pane as the main frame builds it: view, log, node, pane id, then the window.
    template <class View = CHistoryUIView>
    void Open(CXNode* node, CHistoryBaseDE* shown)
    {
        // Opening again in the same test replaces the earlier frame, and its view goes with it;
        // the view pointer is renewed on the next line and must not be kept from before.
        frame = std::make_unique<CHistoryDockingFrame>();
        view = new View;
        frame->SetPaneId(kPaneId);
        frame->SetHistoryView(view);
        frame->SetHistoryNode(shown);
        if (node != nullptr)
            frame->ShowNodeHistory(node);
        // A failed ASSERT leaves only this helper, not the test that called it, so the later
        // expectations of that test still run.
        ASSERT_EQ(frame->Create(), 0);
        frame->resize(500, 300);
        // With a fixed size, whether the vertical bar appears depends on the number of rows; 60
        // rows are enough to need it.
        view->resize(480, 260);
        view->RecalcLayout(false);
    }
    // Entries added by a model thread, each from its own source so none merges with the last.
    void AddOnModelThread(int count)
    {
        std::thread model([this, count] {
            for (int i = 0; i < count; ++i) {
                // The address byte wraps after 256 entries, which does no harm because it is the
                // source number that keeps entries apart.
                const uint32_t word = Word(256, false, false, static_cast<uint8_t>(i));
                log->AddEntry(&word, sizeof word, nextSource++, 0);
            }
        });
        // Joining here means that every entry is in the log when the helper returns, while the
        // view has still not been told on its own thread.
        model.join();
    }
    bool AtEnd() const
    {
        // A bar that is not shown counts as not at the end, so a grid whose rows all fit never
        // passes this check by accident.
        const auto& bar = view->LayoutResult().vertical;
        return bar.shown && view->VerticalScroll() == bar.maximum;
    }

    struct Question {
        std::string title, instruction, content;
        uint32_t style;
    };
    QApplication& app = TestQtApp();
    RecordingHost host;
    std::vector<Question> questions;
    // The preset answer is No, so a test has to choose Yes, which is 6, before anything can be
    // cleared.
    int32_t answer = 7;
    std::unique_ptr<CHistoryDaliDE> log;
    // Declared after the log, so it is destroyed first: members go in reverse order, and the view
    // still has its log while it is taken down.
    std::unique_ptr<CHistoryDockingFrame> frame;
    CHistoryUIView* view = nullptr; // the frame's child
    // Raised on the model thread and on the test's own thread; it never goes back within a test,
    // so each entry has a source of its own.
    std::atomic<uint32_t> nextSource{1};
};

TEST_F(HistoryUIViewTest, AModelThreadsEntriesGrowTheGridAndScrollToTheLastRowUnlessPaused)
{
    Open(nullptr, log.get());
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetColumnCount(), CHistoryDaliDE::kColumnCount);

    AddOnModelThread(60);
    EXPECT_EQ(view->GetRowCount(), 60) << "the row count is the log's";
    EXPECT_FALSE(AtEnd()) << "nothing moves before the pump";
    Pump();
    ASSERT_TRUE(view->LayoutResult().vertical.shown);
    EXPECT_TRUE(AtEnd());
    // Kept to show at the end that the last position has moved further down, not merely that the
    // view returned to the old one.
    const int32_t liveEnd = view->VerticalScroll();

    frame->ExecuteCommand(51621); // pause
    ASSERT_TRUE(view->IsPaused());
    // The user reads back through the frozen rows; arrivals leave the place alone.
    view->SetScrollPositions(0, 5);
    // These bring the log to 100 entries while the view goes on answering 60, the count at the
    // moment of the pause.
    AddOnModelThread(40);
    Pump();
    EXPECT_EQ(view->GetRowCount(), 60) << "a paused view shows the frozen rows";
    EXPECT_EQ(view->VerticalScroll(), 5) << "and does not scroll";

    frame->ExecuteCommand(51620); // resume
    Pump();
    EXPECT_EQ(view->GetRowCount(), 100) << "every entry that came meanwhile";
    EXPECT_TRUE(AtEnd());
    // 100 rows reach further than 60 did, so the end position must have grown.
    EXPECT_GT(view->VerticalScroll(), liveEnd);
}

TEST_F(HistoryUIViewTest, OnlyALineNodeIsAskedToStreamAtCreationPauseAndResumeAndToStopAtTheEnd)
{
    struct Case {
        const char* what;
        uint32_t kind;
        int32_t localKind;
        std::vector<uint32_t> requests;
    };
    // The three equal words come from creation, pause and resume in that order, and the closing 0
    // from the destruction of the view. The second case differs from the first only in the local
    // kind, which alone silences all four.
    const Case cases[] = {
        {"a DALI line", kDaliSubnetKind, 0, {8640000, 8640000, 8640000, 0}},
        {"a DALI line while this node's kind is 3", kDaliSubnetKind, 3, {}},
        {"a router", kRouterKind, 0, {}},
        {"a device", kDeviceKind, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case keeps one case's messages out of the next one's list.
        StandInTree tree;
        CXNode* node = tree.Add(tree.router, std::make_unique<StandInNode>(c.kind, 3));
        GetApplicationState().SetStandAlone(c.localKind);
        Open(node, log.get());
        frame->ExecuteCommand(51621);
        frame->ExecuteCommand(51620);
        // This must come before the messages are read, since the request to stop is sent only now,
        // and before the tree with the observed node goes out of scope.
        frame.reset(); // the view goes with its frame
        EXPECT_EQ(StreamRequests(tree.Sent()), c.requests);
    }
}

TEST_F(HistoryUIViewTest, TheCaptionNamesTheNodeOrTheLogAndShowsThePause)
{
    const std::string paused = " (" + GetLang().GetText(491) + ")";
    // If the text were missing, the suffix would shrink to empty brackets and the comparisons
    // below would prove little.
    ASSERT_NE(paused, " ()") << "the English text is there";
    StandInTree tree;
    CXNode* node = tree.Add(tree.router, std::make_unique<StandInNode>(kDaliSubnetKind, 3));

    Open(node, log.get());
    EXPECT_EQ(host.titles.back().first, kPaneId);
    EXPECT_EQ(host.LastTitle(), node->GetFullName());
    frame->ExecuteCommand(51621);
    EXPECT_EQ(host.LastTitle(), node->GetFullName() + paused);
    frame->ExecuteCommand(51620);
    EXPECT_EQ(host.LastTitle(), node->GetFullName());

    Open(nullptr, log.get());
    // Without a node the caption is built from the log itself, its record text followed directly
    // by its file name.
    const std::string name = log->GetRecordText() + log->GetLogFileName();
    EXPECT_EQ(host.LastTitle(), name);
    frame->ExecuteCommand(51621);
    EXPECT_EQ(host.LastTitle(), name + paused);

    // The count is compared rather than the last title, because setting the same title again would
    // otherwise go unnoticed.
    const size_t before = host.titles.size();
    frame->SetHistoryNode(nullptr);
    EXPECT_EQ(host.titles.size(), before) << "a null log leaves the caption";
    EXPECT_TRUE(view->IsPaused()) << "a view without a log counts as paused";
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetColumnCount(), 0);
}

TEST_F(HistoryUIViewTest, LiveOnlyPausesPausedOnlyResumesAndAnEmptyLogNeitherClearsNorExports)
{
    Open(nullptr, log.get());
    // The control is looked up anew at each call, so the answer is the button's state after the
    // latest step.
    auto enabled = [this](int32_t command) { return frame->FindToolbarControl(command)->isEnabled(); };
    struct Step {
        const char* what;
        int32_t command; // 0: an entry arrives
        bool resume, pause, clear, exportRows;
    };
    // The steps build on one another: each starts from the pause state and the rows that the one
    // before left, so their order matters. Resume and pause follow the pause alone, clear and
    // export the rows alone.
    const Step steps[] = {
        {"paused and empty", 51621, true, false, false, false},
        {"resumed, still empty", 51620, false, true, false, false},
        {"an entry", 0, false, true, true, true},
        {"paused with a row", 51621, true, false, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command != 0)
            frame->ExecuteCommand(step.command);
        else {
            AddOnModelThread(1);
            Pump();
        }
        EXPECT_EQ(enabled(51620), step.resume);
        EXPECT_EQ(enabled(51621), step.pause);
        EXPECT_EQ(enabled(51622), step.clear);
        EXPECT_EQ(enabled(52011), step.exportRows);
    }
}

TEST_F(HistoryUIViewTest, ClearAsksOnceForTheWholeLogAndOnlyYesClearsIt)
{
    Open(nullptr, log.get());
    AddOnModelThread(5);
    Pump();
    // One cell is selected so that a clear limited to the selection would leave rows behind and be
    // caught.
    view->Selection().SelectCellAt(1, 2, false, false, false, 0, false);

    answer = 7;
    frame->ExecuteCommand(51622);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, GetLang().GetText(1248));
    EXPECT_EQ(questions[0].instruction, "");
    EXPECT_EQ(questions[0].content, GetLang().GetText(964));
    EXPECT_NE(questions[0].content, "") << "the English text is there";
    EXPECT_EQ(questions[0].style, 0x24u);
    // Pumping before the count is checked lets a wrongly started clear show itself.
    Pump();
    EXPECT_EQ(view->GetRowCount(), 5) << "No keeps the log";

    answer = 6;
    frame->ExecuteCommand(51622);
    EXPECT_EQ(questions.size(), 2u);
    Pump();
    EXPECT_EQ(log->GetLiveEntryCount(), 0u) << "Yes clears every row, not only the selected one";
    EXPECT_EQ(view->GetRowCount(), 0);
    // The button follows the emptied log without any further command.
    EXPECT_FALSE(frame->FindToolbarControl(51622)->isEnabled());
}

TEST_F(HistoryUIViewTest, ADaliRowShowsItsDirectionPictureInTheDirectionColumnOnly)
{
    Open<CHistoryUIViewDali>(nullptr, log.get());
    struct Case {
        uint32_t word;
        uint32_t picture;
    };
    // Codes from 768 up give 844 whatever the flags say, as the last two rows show with both flags
    // and with none. Below that the two flags choose among the four direction pictures.
    const Case cases[] = {
        {Word(256, false, false), 843}, {Word(256, false, true), 842}, {Word(10, true, false), 853},
        {Word(10, true, true), 854},    {Word(768, true, true), 844},  {Word(800, false, false), 844},
    };
    // Distinct sources keep the entries from merging, so row n of the grid is case n.
    for (const Case& c : cases)
        log->AddEntry(&c.word, sizeof c.word, nextSource++, 0);
    for (size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        CBitmapPainting* bitmap = view->GetDataCellBitmap(1, static_cast<int32_t>(row));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->ResourceId(), cases[row].picture);
        EXPECT_EQ(bitmap->Height(), 16);
        EXPECT_EQ(view->GetDataCellBitmap(0, static_cast<int32_t>(row)), nullptr);
        EXPECT_EQ(view->GetDataCellBitmap(2, static_cast<int32_t>(row)), nullptr);
    }
    // The six cases fill rows 0 to 5, so row 6 is the first without an entry.
    EXPECT_EQ(view->GetDataCellBitmap(1, static_cast<int32_t>(std::size(cases))), nullptr) << "no such entry";
    frame->SetHistoryNode(nullptr);
    EXPECT_EQ(view->GetDataCellBitmap(1, 0), nullptr) << "no log";
}

TEST_F(HistoryUIViewTest, SwitchingTheLogStopsTheFirstLogsNotifications)
{
    Open(nullptr, log.get());
    auto other = CHistoryDaliDE::MakeForSubnet("Other", "Router 1 Line 2");
    frame->SetHistoryNode(other.get());
    // Delivers what the switch itself posted, so that the codes read below can come only from new
    // entries.
    Pump();
    uint32_t low = 0;
    uint32_t high = 0;
    AddOnModelThread(3);
    // Reads the waiting codes without delivering them, which tells whether a log reached the view
    // at all, before any repaint.
    view->GetPendingCodes(low, high);
    EXPECT_EQ(low, 0u) << "the first log no longer reaches the view";
    const uint32_t word = Word(256, false, false);
    other->AddEntry(&word, sizeof word, 99, 0);
    view->GetPendingCodes(low, high);
    EXPECT_NE(low & CHistoryBaseDE::kHistoryChanged, 0u);
    Pump();
    EXPECT_EQ(view->GetRowCount(), 1);
    // The view lets go of the local log first; that log is destroyed at the end of this body,
    // while the fixture's frame would live on until later.
    frame->SetHistoryNode(log.get());
    frame.reset(); // before the other log goes
}

TEST_F(HistoryUIViewTest, TheHeaderRowTurnsItsTextsForEveryLogItShows)
{
    Open(nullptr, log.get());
    auto other = CHistoryDaliDE::MakeForSubnet("Other", "Router 1 Line 2");
    const auto headersTurn = [this](const char* when) {
        CGridDimensions& dimensions = view->OwnDimensions();
        for (int column = 0; column < view->GetColumnCount(); ++column) {
            // Row 0 is the header and row 1 the first data row. Both are checked, so a rotation
            // applied to whole columns would fail.
            const GridCellFormat* header = dimensions.GetCellFormat(column, 0);
            ASSERT_NE(header, nullptr) << when;
            EXPECT_EQ(header->rotation, 666) << when << ", column " << column;
            const GridCellFormat* data = dimensions.GetCellFormat(column, 1);
            ASSERT_NE(data, nullptr) << when;
            EXPECT_EQ(data->rotation, 0) << when << ", column " << column;
        }
    };
    ASSERT_GT(view->GetColumnCount(), 0);
    headersTurn("at creation");
    frame->SetHistoryNode(other.get());
    headersTurn("after switching to another log");
    // Going back to a log shown before must set the header up again, not only the first showing of
    // each log.
    frame->SetHistoryNode(log.get());
    headersTurn("after switching back");
    frame.reset(); // before the other log goes
}

// A grid whose first cell paint lets a model thread start deleting the log.
class DeletingDuringPaint : public CHistoryUIViewDali {
public:
    std::function<void()> onFirstCell;
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override
    {
        if (onFirstCell) {
            // The callback is moved out and the member emptied before the call, so it runs once
            // even if another cell is asked for meanwhile. The explicit null is needed because a
            // moved-from std::function is left in an unspecified state.
            auto start = std::move(onFirstCell);
            onFirstCell = nullptr;
            start();
        }
        // The normal read comes after the callback, so it happens while the deletion is already
        // under way.
        CHistoryUIViewDali::GetCellTextData(text, colour, col, row, purpose, request);
    }
};

TEST_F(HistoryUIViewTest, ALogAModelThreadDeletesWhileTheGridPaintsIsNeverUsedAgain)
{
    Open<DeletingDuringPaint>(nullptr, log.get());
    AddOnModelThread(30);
    Pump();
    // The cast is valid because Open was told to create this very type.
    auto* painting = static_cast<DeletingDuringPaint*>(view);
    std::atomic<bool> deleting{false};
    std::thread model;
    painting->onFirstCell = [&] {
        model = std::thread([&] {
            // Set before the lock is requested, so the wait inside the paint ends even if the lock
            // can be had only after the paint.
            deleting = true;
            // Nodes go under the global system lock.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "HistoryUIViewTest::delete");
            log.reset();
        });
        // Holds the paint in its first cell until the model thread is running; otherwise the paint
        // might finish before the deletion had begun.
        ASSERT_TRUE(WaitUntil([&] { return deleting.load(); }));
    };
    view->Paint(false, true);
    // The join makes the model thread's reset of the pointer visible here; reading log earlier
    // would be a data race.
    model.join();
    ASSERT_EQ(log, nullptr);

    // The grid is empty from now on, and each of its questions answers so.
    Pump();
    // The callback has been used up, so this is a plain paint of a view whose log is gone.
    view->Paint(false, true);
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetColumnCount(), 0);
    EXPECT_EQ(view->GetDataCellBitmap(1, 0), nullptr);
    EXPECT_TRUE(view->IsPaused());
    // The frame heard that its log went, later, on the main thread; the pane stays.
    EXPECT_TRUE(WaitUntil([&] {
        // The frame's reaction arrives through the Qt event queue, which nothing else empties in
        // this test.
        QCoreApplication::processEvents();
        return !host.forgotten.empty();
    }));
    EXPECT_EQ(host.forgotten, std::vector<int>{kPaneId});
    ASSERT_EQ(host.unregistered.size(), 1u);
    EXPECT_EQ(host.unregistered[0], frame.get());
    EXPECT_EQ(frame->HistoryView(), view);
}

TEST_F(HistoryUIViewTest, AHistoryRowIsNoNodeButShiftHandsOverTheObservedNode)
{
    StandInTree tree;
    CXNode* node = tree.Add(tree.router, std::make_unique<StandInNode>(kDaliSubnetKind, 3));
    Open(node, log.get());
    AddOnModelThread(3);
    Pump();
    view->Selection().SelectCellAt(0, 1, false, false, false, 0, false);
    EXPECT_EQ(view->GetSelectedNode(), nullptr);
    EXPECT_FALSE(view->HasSelectedRowNode());
    // Passed by reference: the query replaces the pointer with null besides returning the kind.
    const void* shown = node;
    EXPECT_EQ(frame->GetViewType(shown), 3u) << "the kind query answers the history kind";
    EXPECT_EQ(shown, nullptr);

    std::vector<CXNode*> nodes;
    EXPECT_EQ(view->GetSelectedNodes(&nodes), 0);
    EXPECT_TRUE(nodes.empty()) << "without Shift nothing";
    // Shift must stay down during the next call, because the view itself finds out whether the key
    // is held; the release keeps it from affecting anything later.
    QTest::keyPress(view, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedNodes(&nodes), 0);
    QTest::keyRelease(view, Qt::Key_Shift);
    EXPECT_EQ(nodes, std::vector<CXNode*>{node}) << "with Shift the observed node";
}

} // namespace
