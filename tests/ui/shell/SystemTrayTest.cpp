/*
 * Sends a real main window to the notification area and back, and checks the icon, the context
 * menu and the window's state after each step. The icon and menu come with MinimiseToTray and go
 * with MaximiseFromTray. Clicks and menu entries do not move the window themselves: they pass a
 * command number to the callback given to the tray, and the tests collect these numbers or answer
 * one by calling the tray again.
 */
#include "ui/shell/SystemTray.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <vector>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"

namespace {
struct TrayFixture {
    QApplication& app = TestQtApp();
    QMainWindow frame;
    // Declared before the tray, whose callback writes into it, so that it is there for as long as
    // the tray is.
    std::vector<int32_t> sent;
    CSystemTray tray{&frame, [this](int32_t command) { sent.push_back(command); }};
    TrayFixture() { frame.show(); }
};

// Without a notification area (as offscreen) the frame stays on the task bar, minimised.
bool IsAway(const QWidget& frame) { return frame.isMinimized() || !frame.isVisible(); }
} // namespace

TEST(SystemTray, MinimisingTwiceAddsTheIconOnceAndKeepsTheFirstState)
{
    TrayFixture f;
    f.tray.MinimiseToTray(true, true);
    EXPECT_TRUE(f.tray.IsInTray());
    EXPECT_TRUE(f.tray.IsIconAdded());
    EXPECT_TRUE(IsAway(f.frame));
    QMenu* menu = f.tray.ContextMenu();
    ASSERT_NE(menu, nullptr);
    // This call says "not maximised", yet the frame comes back maximised below: while the frame is
    // away, the state given by the first call stands.
    f.tray.MinimiseToTray(false, false);
    EXPECT_EQ(f.tray.ContextMenu(), menu);
    // AddIcon answers false when the icon is already there, as RemoveIcon does below when there is
    // none.
    EXPECT_FALSE(f.tray.AddIcon());

    f.tray.MaximiseFromTray();
    EXPECT_FALSE(f.tray.IsInTray());
    EXPECT_FALSE(f.tray.IsIconAdded());
    EXPECT_EQ(f.tray.ContextMenu(), nullptr);
    EXPECT_TRUE(f.frame.isVisible());
    EXPECT_TRUE(f.frame.isMaximized());
    EXPECT_FALSE(f.tray.RemoveIcon());
}

TEST(SystemTray, TheFrameComesBackAsItWas)
{
    for (const bool wasMaximised : {true, false}) {
        TrayFixture f;
        if (wasMaximised)
            f.frame.showMaximized();
        // The way back follows this flag, so it is given the state the frame really has.
        f.tray.MinimiseToTray(false, wasMaximised);
        f.tray.MaximiseFromTray();
        EXPECT_TRUE(f.frame.isVisible()) << wasMaximised;
        EXPECT_FALSE(f.frame.isMinimized()) << wasMaximised;
        EXPECT_EQ(f.frame.isMaximized(), wasMaximised);
        // And again: the second time goes to the notification area as the first.
        f.tray.MinimiseToTray(false, wasMaximised);
        EXPECT_TRUE(f.tray.IsIconAdded()) << wasMaximised;
        f.tray.MaximiseFromTray();
        EXPECT_EQ(f.frame.isMaximized(), wasMaximised);
    }
}

TEST(SystemTray, WithoutATargetNothingHappens)
{
    QApplication& app = TestQtApp();
    (void)app;
    std::vector<int32_t> sent;
    CSystemTray tray(nullptr, [&](int32_t command) { sent.push_back(command); });
    tray.MinimiseToTray(false, true);
    EXPECT_FALSE(tray.IsInTray());
    EXPECT_FALSE(tray.IsIconAdded());
    tray.MaximiseFromTray();
    // Without a frame even a double click is reported as not handled and sends nothing.
    EXPECT_FALSE(tray.OnTrayNotification(QSystemTrayIcon::DoubleClick));
    EXPECT_TRUE(sent.empty());

    // A frame that has gone counts as none.
    auto frame = std::make_unique<QWidget>();
    // The tray is built while the frame exists and loses it afterwards, so it has to notice the
    // deletion by itself.
    CSystemTray late(frame.get(), {});
    frame.reset();
    late.MinimiseToTray(false, false);
    EXPECT_FALSE(late.IsInTray());
}

TEST(SystemTray, ADoubleClickAndTheMenuSendTheirCommands)
{
    TrayFixture f;
    // A single click counts as handled but sends no command; it takes the double click to send the
    // restore command.
    EXPECT_TRUE(f.tray.OnTrayNotification(QSystemTrayIcon::Trigger));
    EXPECT_TRUE(f.sent.empty());
    EXPECT_TRUE(f.tray.OnTrayNotification(QSystemTrayIcon::DoubleClick));
    EXPECT_EQ(f.sent, std::vector<int32_t>{CSystemTray::kRestoreCommand});

    std::string exitCaption;
    // The third caption is fetched with GetTextTitle, unlike the other two, and must come without
    // a backslash.
    GetLang().GetTextTitle(exitCaption, 773);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {GetLang().GetText(944), 51534}, {GetLang().GetText(1828), 51806}, {exitCaption, 51807}};
    ASSERT_EQ(exitCaption.find('\\'), std::string::npos);

    f.tray.MinimiseToTray(false, false);
    QMenu* menu = f.tray.ContextMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(menu->defaultAction(), actions[0]);
    // The double click above has left its command here.
    f.sent.clear();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->text().toStdString(), expected[i].first) << i;
        actions[i]->trigger();
        EXPECT_EQ(f.sent.back(), expected[i].second) << i;
    }
}

TEST(SystemTray, TheMenuMayTakeTheIconAwayFromItsOwnCommand)
{
    QApplication& app = TestQtApp();
    (void)app;
    QMainWindow frame;
    frame.show();
    // The callback needs the tray that is still being constructed, so it reaches it through a
    // pointer filled in afterwards.
    CSystemTray* trayOf = nullptr;
    CSystemTray tray(&frame, [&](int32_t command) {
        if (command == CSystemTray::kRestoreCommand)
            trayOf->MaximiseFromTray();
    });
    trayOf = &tray;
    tray.MinimiseToTray(false, false);
    QPointer<QMenu> menu = tray.ContextMenu();
    ASSERT_NE(menu, nullptr);
    // The second entry sends kRestoreCommand, so the callback takes the icon and the menu away
    // while the menu's own action is still being triggered.
    menu->actions()[1]->trigger();
    EXPECT_FALSE(tray.IsInTray());
    EXPECT_TRUE(frame.isVisible());
    // The menu is deleted later, not in the middle of its own signal. No event loop runs here to
    // do that, so the deferred deletion is delivered by hand, after which the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

TEST(SystemTray, TheTooltipKeepsItsFirstHundredCharacters)
{
    QApplication& app = TestQtApp();
    (void)app;
    CSystemTray tray(nullptr, {});
    const std::string product = "Tessary Lighting Control";
    tray.SetTooltipText(product);
    EXPECT_EQ(tray.TooltipText(), product);
    tray.SetTooltipText(std::string(130, 'x'));
    EXPECT_EQ(tray.TooltipText(), std::string(100, 'x'));
    // "é" is two bytes: the hundredth character is kept whole.
    std::string accented;
    for (int i = 0; i < 101; ++i)
        accented += "\xC3\xA9";
    // The 101 letters take 202 bytes. The limit counts characters, so 100 letters or 200 bytes
    // remain; a limit of 100 bytes would have left 50 letters.
    tray.SetTooltipText(accented);
    EXPECT_EQ(tray.TooltipText(), accented.substr(0, 200));
}
