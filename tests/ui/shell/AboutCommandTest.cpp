// The About command on the main window with the sample design: the box shows
// the program's version and the lowest level, and its hidden mouse gesture asks
// the access check for level 3, which refuses while there is no password store.
#include "ui/shell/CmdHandler.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <regex>

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TextsFit.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DlgAbout.h"
#include "ui/shell/AccessLevelCheck.h"

namespace {

class AboutCommandTest : public SampleFrameTest<> {
protected:
    ManualTimers timers;
};

TEST_F(AboutCommandTest, ShowsTheVersionAndTheLowestLevelAndRefusesTheMouseGestureWithoutAStore)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    const uint32_t mode = GetApplicationState().GetUserMode();
    ASSERT_LT(mode, 0x2000000u) << "the program starts at the lowest level";

    frame->OnCommand(51534);
    auto* about = frame->findChild<CDlgAbout*>();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_TRUE(about->isModal());
    const std::string text = about->TextLabel()->text().toStdString();
    // The version is named once, and the build stamp has the day in two digits.
    EXPECT_EQ(text.rfind(GetLang().GetText(1269) + " 5.5.7.2\nBuilt ", 0), 0u) << text;
    const std::regex built(R"(\nBuilt \d\d:\d\d:\d\d [A-Z][a-z][a-z] \d\d \d{4}\n)");
    EXPECT_TRUE(std::regex_search(text, built)) << text;
    // Without a splash picture the box holds its texts and OK, whole, and no empty room.
    EXPECT_FALSE(about->PictureLabel()->isVisible());
    EXPECT_EQ(LabelsCut(*about), "");
    EXPECT_LE(about->height(), about->sizeHint().height() + 1);
    EXPECT_LE(about->width(), std::max(about->sizeHint().width(), CDialogFrame::TitleBarWidth(*about)) + 1);
    EXPECT_TRUE(about->rect().contains(about->OkButton()->geometry()));
    std::string level;
    GetLang().GetTextTitle(level, 1968);
    std::erase(level, '&');
    EXPECT_EQ(text.substr(text.size() - level.size()), level) << text;

    QTest::mouseDClick(about, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(4, 4));
    // The toolkit keeps the keys of the last input as the keys held: the
    // windows after this one would see Ctrl and Shift still down.
    QTest::mouseMove(about, QPoint(30, 30));
    QTest::keyRelease(about, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(GetApplicationState().GetUserMode(), mode);
    EXPECT_FALSE(LinesContaining("No password store: access level 3").empty());
    EXPECT_EQ(about->TextLabel()->text().toStdString(), text);

    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier) << "no key held once the gesture is over";
    about->accept();
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->findChild<CDlgAbout*>() == nullptr; }, 30000));
    frame->Shutdown();
}

// A change of level shows on the user-mode button of the toolbar: its picture
// is the current level's and its tooltip names the level, after a raise and
// after the About box's key drops the level again.
TEST_F(AboutCommandTest, TheUserModeButtonShowsTheLevelAfterEveryChange)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    const uint32_t saved = GetApplicationState().GetUserMode();
    const int32_t savedLevel = GetAccessLevelCheck().GetCurrentAccessLevel();
    QAction* button = frame->Registry().Find(51470);
    ASSERT_NE(button, nullptr);
    const auto shows = [&](int32_t levelCommand, uint32_t textId) {
        const QAction* level = frame->Registry().Find(levelCommand);
        std::string title;
        GetLang().GetTextTitle(title, textId);
        std::erase(title, '&');
        return level != nullptr && !level->icon().isNull() &&
               button->icon().cacheKey() == level->icon().cacheKey() &&
               button->toolTip().toStdString().ends_with(": " + title);
    };
    const auto follows = [&](int32_t levelCommand, uint32_t textId) {
        return QTest::qWaitFor([&] { return shows(levelCommand, textId); }, 30000);
    };
    EXPECT_TRUE(follows(51928, 1968)) << button->toolTip().toStdString();

    GetApplicationState().SetUserMode(0x8000000);
    EXPECT_TRUE(follows(51931, 1967)) << button->toolTip().toStdString();

    frame->OnCommand(51534);
    auto* about = frame->findChild<CDlgAbout*>();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    QTest::keyClick(about, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(about, Qt::Key_Shift, Qt::NoModifier);
    QTest::keyRelease(about, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(GetApplicationState().GetUserMode(), 0x2000000u);
    EXPECT_TRUE(follows(51929, 1964)) << button->toolTip().toStdString();
    about->accept();
    // The level is the process's: the next tests start from the level they found.
    GetApplicationState().SetUserMode(saved);
    GetAccessLevelCheck().SetCurrentAccessLevel(savedLevel);
    frame->Shutdown();
}

} // namespace
