// The About box: its text by user level, the gestures that raise the level
// through the access check or drop it back, and the window that keeps every key.
#include "ui/kit/DlgAbout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "tests/ui/kit/KitTestApp.h"

namespace {

constexpr uint32_t kLevel1 = DlgAboutState::kLevel1;
constexpr uint32_t kLevel3 = DlgAboutState::kLevel3;
constexpr uint32_t kLevel4 = DlgAboutState::kLevel4;

// A menu text's title without its mnemonic mark, as the box shows it.
std::string Plain(uint32_t id)
{
    std::string title;
    GetLang().GetTextTitle(title, id);
    std::erase(title, '&');
    return title;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Puts the user mode back as the test found it.
struct UserModeScope {
    uint32_t saved = GetApplicationState().GetUserMode();
    explicit UserModeScope(uint32_t mode) { GetApplicationState().SetUserMode(mode); }
    ~UserModeScope() { GetApplicationState().SetUserMode(saved); }
};

TEST(DlgAboutState, TheTextEndsWithTheLevelOfTheUserMode)
{
    struct Case {
        uint32_t mode;
        std::string end;
    };
    const Case cases[] = {
        {0x1000000, Plain(1968)},
        {kLevel1, Plain(1964)},
        {0x4000000, Plain(1966)},
        {kLevel3, "\n\n" + Plain(1963) + ": " + Plain(1967)},
        {kLevel4, "\n\n" + Plain(1963) + ": " + Plain(1965)},
    };
    const DlgAboutState state("Dec 31 2026", "10:15:00");
    for (const Case& c : cases) {
        const std::string text = state.Text(c.mode);
        EXPECT_TRUE(EndsWith(text, c.end)) << std::hex << c.mode << ": " << text;
        EXPECT_EQ(text.find("&"), std::string::npos) << text;
    }
    const std::string text = state.Text(kLevel1);
    // The language text names the version once, the number follows.
    EXPECT_EQ(text.rfind(GetLang().GetText(1269) + " 5.5.7.2\nBuilt 10:15:00 Dec 31 2026\n", 0), 0u) << text;
    EXPECT_NE(text.find("2026\n"), std::string::npos);
}

TEST(DlgAboutState, GesturesRaiseOnlyThroughTheCheckAndDropToLevelOne)
{
    struct Case {
        const char* what;
        uint32_t from;
        AboutGesture gesture;
        bool granted;
        uint32_t to;
        std::vector<int32_t> asked;
        std::vector<int32_t> levelSet;
    };
    const Case cases[] = {
        {"level-4 key at level 4", kLevel4, AboutGesture::Level4Key, true, kLevel1, {}, {1}},
        {"level-3 key at level 4", kLevel4, AboutGesture::Level3Key, true, kLevel1, {}, {1}},
        {"level-3 key at level 3", kLevel3, AboutGesture::Level3Key, true, kLevel1, {}, {1}},
        {"level-3 key refused", kLevel1, AboutGesture::Level3Key, false, kLevel1, {3}, {}},
        {"level-3 key granted", kLevel1, AboutGesture::Level3Key, true, kLevel3, {3}, {3}},
        {"level-4 key refused", kLevel1, AboutGesture::Level4Key, false, kLevel1, {4}, {}},
        {"level-4 key granted at level 3", kLevel3, AboutGesture::Level4Key, true, kLevel4, {4}, {4}},
        {"first mouse refused", kLevel1, AboutGesture::FirstMouse, false, kLevel1, {3}, {}},
        {"first mouse granted", kLevel1, AboutGesture::FirstMouse, true, kLevel3, {3}, {}},
        {"second mouse granted", 0x4000000, AboutGesture::SecondMouse, true, kLevel4, {4}, {}},
        {"second mouse at level 3", kLevel3, AboutGesture::SecondMouse, true, kLevel1, {}, {}},
        {"first mouse at level 4", kLevel4, AboutGesture::FirstMouse, true, kLevel1, {}, {}},
        {"another key", kLevel1, AboutGesture::OtherKey, true, kLevel1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserModeScope mode(c.from);
        FakeMainWindow window;
        window.accessGranted = c.granted;
        DlgAboutState state("Dec 31 2026", "10:15:00");
        int beeps = 0;
        state.SetBeep([&beeps] { ++beeps; });
        state.Handle(c.gesture, GetApplicationState(), window);
        EXPECT_EQ(GetApplicationState().GetUserMode(), c.to);
        EXPECT_EQ(window.accessChecks, c.asked);
        EXPECT_EQ(window.currentLevels, c.levelSet);
        // Every gesture, refused or not, ends with the beep and the menu's update.
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(window.devMenuUpdates, 1);
    }
}

TEST(DlgAboutState, OnlyTheCornerWithBothModifiersMakesAMouseGesture)
{
    EXPECT_EQ(DlgAboutState::MouseGesture(3, 3, true, true, true), AboutGesture::FirstMouse);
    EXPECT_EQ(DlgAboutState::MouseGesture(3, 3, false, true, true), AboutGesture::SecondMouse);
    EXPECT_FALSE(DlgAboutState::MouseGesture(DlgAboutState::kCornerSize, 3, true, true, true));
    EXPECT_FALSE(DlgAboutState::MouseGesture(3, 40, true, true, true));
    EXPECT_FALSE(DlgAboutState::MouseGesture(3, 3, true, false, true));
    EXPECT_FALSE(DlgAboutState::MouseGesture(3, 3, true, true, false));
    EXPECT_EQ(DlgAboutState::KeyGesture('D', true, true), AboutGesture::Level4Key);
    EXPECT_EQ(DlgAboutState::KeyGesture('S', true, true), AboutGesture::Level3Key);
    EXPECT_EQ(DlgAboutState::KeyGesture('S', true, false), AboutGesture::OtherKey);
    EXPECT_EQ(DlgAboutState::KeyGesture('X', true, true), AboutGesture::OtherKey);
}

TEST(DlgAboutWindow, KeepsEveryKeyAndShowsTheLevelAfterAGesture)
{
    KitTestApp();
    UserModeScope mode(kLevel1);
    MainWindowScope main;
    CDlgAbout about;
    int beeps = 0;
    about.State().SetBeep([&beeps] { ++beeps; });
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_TRUE(EndsWith(about.TextLabel()->text().toStdString(), Plain(1964)));

    QTest::keyClick(&about, Qt::Key_Escape);
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(beeps, 2);

    // Refused: still level 1, and the box still beeps (the modifier keys'
    // own presses beep as any key does).
    const int before = beeps;
    QTest::keyClick(&about, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main.window.accessChecks, std::vector<int32_t>{3});
    EXPECT_EQ(GetApplicationState().GetUserMode(), kLevel1);
    EXPECT_GT(beeps, before);
    EXPECT_TRUE(EndsWith(about.TextLabel()->text().toStdString(), Plain(1964)));

    main.window.accessGranted = true;
    QTest::mouseDClick(&about, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(4, 4));
    EXPECT_EQ(GetApplicationState().GetUserMode(), kLevel3);
    EXPECT_TRUE(EndsWith(about.TextLabel()->text().toStdString(), Plain(1967)));
    // Away from the corner a double-click is no gesture.
    QTest::mouseDClick(&about, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(200, 200));
    EXPECT_EQ(GetApplicationState().GetUserMode(), kLevel3);

    QTest::mouseClick(about.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);

    // The title bar's close button still closes it.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_TRUE(about.close());
    EXPECT_FALSE(about.isVisible());
}

} // namespace
