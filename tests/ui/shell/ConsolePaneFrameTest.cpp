// The diagnostics console pane on the sample design: the View command shows
// the reader's messages, a message stored on another thread (a router's, as
// the reader's receive thread stores it) appears at the bottom once the pump
// runs, and a closed console keeps its window and goes on filling, so that
// showing it again shows what arrived meanwhile.
#include <QColor>
#include <QDockWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <arpa/inet.h>

#include <string>
#include <thread>

#include "diagnostics/DiagnosticReader.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/diagnostics/ConsoleDockingFrame.h"
#include "ui/diagnostics/DiagnosticConsoleView.h"
#include "ui/shell/PaneManager.h"

namespace {

using ConsolePaneFrameTest = SampleFrameTest<>;

void StoreOnAnotherThread(const std::string& text, uint32_t router)
{
    std::thread receiver([text, router] {
        std::string copy = text;
        GetDiagnosticReader().AddEntry(7, DF_NODES, DL_WARNING, 1, 0, 0, 0, copy.data(), router);
    });
    receiver.join();
}

QString LastLine(const CDiagnosticConsoleView& view)
{
    return view.document()->lastBlock().text();
}

TEST_F(ConsolePaneFrameTest, TheConsoleShowsTheReadersMessagesAndGoesOnFillingWhileClosed)
{
    StoreOnAnotherThread("\x1b" "34mstored before the console opened", 0);
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->OnCommand(CConsoleDockingFrame::kPaneId);
    QDockWidget* dock = frame->Panes().FindPane(CConsoleDockingFrame::kPaneId);
    ASSERT_NE(dock, nullptr);
    auto* console = dynamic_cast<CConsoleDockingFrame*>(dock->widget());
    ASSERT_NE(console, nullptr) << "the pane holds the console, not a stand-in";
    EXPECT_EQ(console, frame->ConsoleFrame());
    CDiagnosticConsoleView* view = console->ConsoleView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->toPlainText().contains("  stored before the console opened"));
    EXPECT_FALSE(view->toPlainText().contains(QChar(0x1b))) << "no colour code shows";

    StoreOnAnotherThread("line 2 lost its gear", inet_addr("10.0.0.21"));
    QTRY_VERIFY_WITH_TIMEOUT(LastLine(*view).endsWith("  10.0.0.21  line 2 lost its gear"), 30000);
    EXPECT_EQ(view->toPlainText().count("line 2 lost its gear"), 1) << "each message once";
    // In its feature's colour (0x00BBGGRR in the diagnostics' table).
    const DiagnosticsColour colour = GetDiagnosticReader().GetFeatureColour(DF_NODES & kDiagFeatureMask);
    EXPECT_EQ(view->document()->lastBlock().begin().fragment().charFormat().foreground().color(),
              QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                     static_cast<int>(colour >> 16)));

    // The user closes the pane: its window stays, and so does the frame's pointer.
    dock->close();
    QTRY_VERIFY_WITH_TIMEOUT(!dock->isVisible(), 30000);
    StoreOnAnotherThread("arrived while closed", 0);
    QTRY_VERIFY_WITH_TIMEOUT(LastLine(*view).endsWith("  arrived while closed"), 30000);
    frame->OnCommand(CConsoleDockingFrame::kPaneId);
    ASSERT_EQ(frame->Panes().FindPane(CConsoleDockingFrame::kPaneId), dock);
    EXPECT_EQ(dock->widget(), console) << "shown again, the same console";
    EXPECT_EQ(frame->ConsoleFrame(), console);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(view->toPlainText().count("arrived while closed"), 1);
    frame->CloseFrame();
}

} // namespace
