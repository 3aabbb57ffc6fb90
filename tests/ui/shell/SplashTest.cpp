/*
 * Checks the splash screen in three layers: the step counter and its texts without a window, the
 * window driven through the global splash functions, and the CSplashWindow service used at
 * start-up. The picture path, the range and the single window behind CSplashWnd::Instance() are
 * global, so the window tests each create a SplashFixture, which resets them at the end. File and
 * range have to be set before the splash is shown, and steps are counted after that.
 */
#include "ui/shell/SplashProgress.h"
#include "ui/shell/SplashWindow.h"
#include "ui/shell/SplashWnd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <fstream>
#include <memory>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"

namespace {
// Small, fixed picture measures from which the expected window and bar geometry is worked out.
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

// Taken from the language table, not spelled out, so the expectations follow whatever text is
// loaded.
std::string Title() { return GetLang().GetText(CSplashProgress::kTitleTextId); }

// Objects released with deleteLater normally wait for the event loop, which a test body does not
// run by itself. Sending the deferred deletes here destroys them at once.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A splash picture made for the test, and no splash left over afterwards.
struct SplashFixture {
    // Declared first so that the application exists before any widget is made. The picture path is
    // built from folder and so must come after it.
    QApplication& app = TestQtApp();
    TempFolder folder{"tessary-splash"};
    std::string picture = folder / "Splash.bmp";

    SplashFixture()
    {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        image.save(QString::fromStdString(picture), "BMP");
    }
    // Hides a splash that is still up and destroys it before clearing file and range, so the next
    // test starts with no window and no settings from this one.
    ~SplashFixture()
    {
        if (CSplashWnd* splash = CSplashWnd::Instance())
            splash->HideSplash();
        FlushDeletes();
        SetSplashFile("", false);
        SetSplashRange(0);
    }
    // Gives null when no window came up, so callers assert on the result before using it.
    CSplashWnd* Show(uint32_t steps, QWidget* parent = nullptr)
    {
        SetSplashFile(picture, true);
        SetSplashRange(steps);
        ShowSplashScreen(parent);
        return CSplashWnd::Instance();
    }
};
} // namespace

TEST(SplashProgress, TheTitleHasADotForEachStepStillToCome)
{
    struct Case {
        uint32_t range;
        uint32_t steps;
        std::string dots;
    };
    // Dots are range minus steps: 6 and 3 leave three. Eight steps of 6 must leave none, as an
    // unsigned difference below zero would wrap to a huge count.
    const Case cases[] = {{6, 3, "..."}, {6, 0, "......"}, {6, 6, ""}, {6, 8, ""}, {0, 0, ""}};
    for (const Case& c : cases) {
        CSplashProgress progress;
        progress.SetSplashRange(c.range);
        for (uint32_t i = 0; i < c.steps; ++i)
            progress.CountStep();
        EXPECT_EQ(progress.WindowText(), Title() + c.dots) << c.range << " " << c.steps;
    }
    CSplashProgress progress;
    progress.SetSplashRange(6);
    progress.CountStep();
    // Restarting drops the step already counted but keeps the range, so all six dots are back.
    progress.StartCounting();
    EXPECT_EQ(progress.WindowText(), Title() + "......");
}

TEST(SplashProgress, TheVersionLinesJoinTheTextsTheVersionAndTheBuild)
{
    // The two blanks in the date are the form __DATE__ gives a one-digit day, and they must come
    // through unchanged.
    const std::string line = CSplashProgress::VersionLine("5.5.7.2", "10:11:12", "Jan  2 2025");
    EXPECT_EQ(line, "5.5.7.2\r" + GetLang().GetText(CSplashProgress::kBuiltTextId) + " 10:11:12 Jan  2 2025");
    EXPECT_EQ(CSplashProgress::InfoText(line), GetLang().GetText(CSplashProgress::kInfoTextId) + " " + line);
    // rfind with position 0 tests for a prefix. Only the version is compared, because the build
    // time differs from build to build.
    EXPECT_EQ(CSplashProgress::ProgramVersionLine().rfind("5.5.7.2\r", 0), 0u);
}

TEST(SplashWnd, ThreeStepsOfSixLeaveThreeDotsAndTheBarAtThree)
{
    SplashFixture f;
    CSplashWnd* splash = f.Show(6);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    // Before the first step the title carries no dots, although six steps are still to come.
    EXPECT_EQ(splash->windowTitle().toStdString(), Title());
    // For the 40 by 30 picture the window is 42 by 87, and the bar lies at x 6, y 77, 30 wide and
    // 6 high.
    EXPECT_EQ(splash->size(), QSize(kPictureWidth + 2, kPictureHeight + 57));
    QProgressBar* bar = splash->ProgressBar();
    EXPECT_EQ(bar->geometry(), QRect(6, kPictureHeight + 57 - 10, kPictureWidth + 2 - 12, 6));
    EXPECT_EQ(bar->maximum(), 6);
    for (int i = 0; i < 3; ++i)
        StepSplash();
    EXPECT_EQ(splash->windowTitle().toStdString(), Title() + "...");
    EXPECT_EQ(bar->value(), 3);
    // A new range also reaches a window that is already up.
    SetSplashRange(10);
    EXPECT_EQ(bar->maximum(), 10);
    // A second show while one is up changes nothing.
    ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::Instance(), splash);
    EXPECT_EQ(bar->value(), 3);
}

TEST(SplashWnd, AKeyPressHidesTheSplashAndReachesNothingElse)
{
    SplashFixture f;
    QMainWindow main;
    auto* edit = new QLineEdit(&main);
    main.setCentralWidget(edit);
    int shortcuts = 0;
    auto* quit = new QAction(&main);
    quit->setShortcut(QKeySequence(Qt::Key_F5));
    // An application-wide shortcut would fire whichever of the program's windows is active, so it
    // shows best that the splash takes the key first.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    main.addAction(quit);
    QObject::connect(quit, &QAction::triggered, [&] { ++shortcuts; });
    main.show();
    main.activateWindow();
    // Focus and shortcuts need an active window, so the test stops here if the window system does
    // not grant one in 30 seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, 30000));
    edit->setFocus();

    // The QPointer becomes null when the window is destroyed, which lets the test tell hidden from
    // deleted: Instance() is null right after the key, the object goes only with the flush.
    QPointer<CSplashWnd> splash = f.Show(6, &main);
    ASSERT_NE(splash, nullptr);
    // The key is sent to the edit field, not to the splash, so the splash must catch it on its way
    // through the application.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    FlushDeletes();
    EXPECT_TRUE(splash.isNull());
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), "b");

    // A shortcut of the main window does not act on the key either.
    splash = f.Show(6, &main);
    ASSERT_NE(splash, nullptr);
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(shortcuts, 1);
}

TEST(SplashWnd, OnlyKeysAndTheThreeMainButtonsHideTheSplash)
{
    SplashFixture f;
    const QPointF at(3, 3);
    auto press = [&](QEvent::Type type, Qt::MouseButton button) {
        return std::make_unique<QMouseEvent>(type, at, at, button, button, Qt::NoModifier);
    };
    struct Case {
        const char* name;
        std::unique_ptr<QEvent> event;
        bool hides;
    };
    Case cases[] = {
        {"key", std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier), true},
        {"system key", std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier), true},
        {"left", press(QEvent::MouseButtonPress, Qt::LeftButton), true},
        {"right", press(QEvent::MouseButtonPress, Qt::RightButton), true},
        {"middle", press(QEvent::MouseButtonPress, Qt::MiddleButton), true},
        {"frame left", press(QEvent::NonClientAreaMouseButtonPress, Qt::LeftButton), true},
        {"back button", press(QEvent::MouseButtonPress, Qt::BackButton), false},
        {"release", press(QEvent::MouseButtonRelease, Qt::LeftButton), false},
        {"key release", std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier), false},
        {"move", press(QEvent::MouseMove, Qt::NoButton), false},
    };
    for (Case& c : cases) {
        CSplashWnd* splash = f.Show(6);
        ASSERT_NE(splash, nullptr) << c.name;
        // The return value and the hiding must agree: an event that hides the splash is reported
        // as handled, any other is passed on.
        EXPECT_EQ(splash->PreTranslateAppMessage(c.event.get()), c.hides) << c.name;
        EXPECT_EQ(CSplashWnd::Instance() == nullptr, c.hides) << c.name;
        // A case that does not hide leaves the window up, and a further show would then keep it.
        // Removing it gives each case a new splash.
        if (CSplashWnd* left = CSplashWnd::Instance())
            left->HideSplash();
        FlushDeletes();
    }
}

TEST(SplashWnd, NoWindowWithoutALoadablePictureOrWhenSwitchedOff)
{
    SplashFixture f;
    const std::string garbage = f.folder / "Garbage.bmp";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // splash tries to load it.
    std::ofstream(garbage) << "not a picture";
    struct Case {
        std::string path;
        bool enabled;
    };
    const Case cases[] = {{f.folder / "Missing.bmp", true}, {garbage, true}, {"", true}, {f.picture, false}};
    for (const Case& c : cases) {
        SetSplashFile(c.path, c.enabled);
        ShowSplashScreen(nullptr);
        EXPECT_EQ(CSplashWnd::Instance(), nullptr) << c.path << " " << c.enabled;
        // Stepping without a window must simply do nothing; a crash here would fail the test.
        StepSplash();
    }
}

TEST(SplashWnd, TheSplashGoesByItselfAfterAMoment)
{
    SplashFixture f;
    QElapsedTimer shown;
    // Started before the window is shown, so the measured time is never shorter than the splash's
    // own.
    shown.start();
    ASSERT_NE(f.Show(6), nullptr);
    // Seen as soon as it goes: not before half its moment is over.
    QTRY_COMPARE_WITH_TIMEOUT(CSplashWnd::Instance(), nullptr, 30000);
    EXPECT_GE(shown.elapsed(), CSplashWnd::kHideDelayMs / 2);
}

TEST(SplashWnd, ASplashTakenAwayWithItsOwnerLeavesNoneBehind)
{
    SplashFixture f;
    auto owner = std::make_unique<QWidget>();
    ASSERT_NE(f.Show(6, owner.get()), nullptr);
    owner.reset();
    // The owner deletes its child without HideSplash being called, so the splash itself has to
    // clear the instance. Otherwise the step below would use a destroyed window.
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    StepSplash();
    ASSERT_NE(f.Show(6), nullptr);
}

TEST(SplashWindow, TheStartUpPreparesShowsAndAdvancesTheSplash)
{
    SplashFixture f;
    CSplashWindow window;
    window.Prepare(f.picture, 4);
    // An advance before Create opens no window and does not count: after the one advance below,
    // three of four dots remain.
    window.Advance();
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    window.Create();
    CSplashWnd* splash = CSplashWnd::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->ProgressBar()->maximum(), 4);
    window.Advance();
    EXPECT_EQ(splash->windowTitle().toStdString(), Title() + "...");
}
