// The toolbar customisation on the running main window: the dialog's changes
// show on the toolbar, and a new window after closing this one shows them too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHelpEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/RegMgr.h"
#include "ui/shell/CommandBars.h"
#include "ui/shell/PaneManager.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/DlgCustomiseBars.h"

namespace {
using CustomiseBarsFrameTest = SampleFrameTest<>;
// Opens the customisation dialog. OnCommand returns only when the dialog is closed, so the work in
// it must be arranged before the call.
constexpr int32_t kCustomise = 35001;

// One button with its divider folded in, so that comparing two lists covers both the order and the
// grouping.
struct Shown {
    int32_t commandId;
    bool groupStart; // a divider before it
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> ToolbarButtons(const QToolBar& bar)
{
    std::vector<Shown> shown;
    // Remembers a separator until the next button. Several separators in a row count as one, and
    // one after the last button is dropped.
    bool divider = false;
    for (QAction* action : bar.actions()) {
        if (action->isSeparator()) {
            divider = true;
            continue;
        }
        shown.push_back({CCommandRegistry::CommandIdOf(*action), divider});
        divider = false;
    }
    return shown;
}

// Drops the dividers, for checks that concern the commands alone.
std::vector<int32_t> Ids(const std::vector<Shown>& shown)
{
    std::vector<int32_t> ids;
    for (const Shown& s : shown)
        ids.push_back(s.commandId);
    return ids;
}

// Returns -1 when the command is not listed. Passed on to setCurrentRow, that clears the
// selection, which the checks of currentRow after it catch.
int RowOf(const QListWidget& list, int32_t commandId)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toInt() == commandId)
            return row;
    return -1;
}

void ChooseRow(QListWidget& list, const QString& text)
{
    // Exactly one match is required, so a text that is absent or occurs twice fails. The assertion
    // leaves only this function; the caller goes on.
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list.setCurrentItem(found.front());
}

// The tip the toolbar's button of the action shows when the pointer rests on it.
QString TipShown(QToolBar& bar, QAction& action)
{
    QWidget* button = bar.widgetForAction(&action);
    // A text rather than an empty string, so that a button that is not there cannot pass for one
    // whose tips are off.
    if (button == nullptr)
        return "(no button)";
    QToolTip::hideText();
    // The help event is sent by hand and handled before sendEvent returns, so the test need not
    // wait for a pointer to rest on the button.
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

bool PaneShown(CCmdHandler& window, int32_t paneId)
{
    // A pane that does not exist is not shown either, so its existence is asked first.
    return window.Panes().PaneExists(paneId) && !window.Panes().IsPaneClosed(paneId);
}

// Keys as the user presses them on the window.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Shortcuts run only in the active window, so this one is made active before the key is
    // pressed.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, key, modifiers);
    // Let the modifiers go, so that the windows after this one see none held.
    if (modifiers & Qt::ShiftModifier)
        QTest::keyRelease(&window, Qt::Key_Shift, Qt::ControlModifier);
    // The releases go in order: Shift while Ctrl is still held, then Ctrl with nothing left.
    QTest::keyRelease(&window, Qt::Key_Control, Qt::NoModifier);
}

// What the user does in the dialog once it is up; then OK.
void WhenTheDialogIsUp(std::function<void(CDlgCustomiseBars&)> work, bool& done)
{
    // The dialog blocks the call that opens it, so its handling is set up beforehand: the timer is
    // started first and fires inside the dialog's own event loop. It has no parent and frees
    // itself once the dialog is found. done is held by reference and must outlive the timer,
    // whereas work is copied.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, work, &done] {
        auto* dialog = qobject_cast<CDlgCustomiseBars*>(QApplication::activeModalWidget());
        // No dialog yet, so the next tick, 10 ms later, tries again.
        if (dialog == nullptr)
            return;
        // Stopped before the work, which may itself run events and would otherwise be entered
        // again by the next tick.
        timer->stop();
        // Deletion is put off until control is back in an event loop, since this runs inside the
        // timer's own signal.
        timer->deleteLater();
        work(*dialog);
        // Reached even when an assertion in work has failed, since that returns from work alone.
        // The dialog therefore closes and the test does not hang, but done says only that the
        // dialog came up, not that its checks passed.
        dialog->accept();
        done = true;
    });
    timer->start(10);
}
} // namespace

TEST_F(CustomiseBarsFrameTest, ButtonsAddedRemovedAndMovedShowOnTheToolbarAndAfterARestart)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    QToolBar* bar = frame->Bars().Toolbar();
    ASSERT_NE(bar, nullptr);
    // Taken before the dialog opens; the expected layout is derived from it, so the test need not
    // list the default buttons.
    const std::vector<Shown> before = ToolbarButtons(*bar);
    ASSERT_EQ(Ids(before).front(), 51506);
    ASSERT_NE(std::find(Ids(before).begin(), Ids(before).end(), 51815), Ids(before).end());

    // Set by reference inside the dialog and read after OnCommand has returned.
    int32_t added = 0;
    bool done = false;
    WhenTheDialogIsUp(
        [&added](CDlgCustomiseBars& dialog) {
            // Every command of the menus: the first one the bar does not hold goes on it, after the first button.
            QListWidget* categories = dialog.CategoryList();
            const QList<QListWidgetItem*> all = categories->findItems("All Commands", Qt::MatchExactly);
            ASSERT_EQ(all.size(), 1);
            categories->setCurrentItem(all.front());
            QListWidget* commands = dialog.CommandList();
            for (int row = 0; row < commands->count() && added == 0; ++row) {
                const int32_t id = commands->item(row)->data(Qt::UserRole).toInt();
                // A negative row means the bar does not hold the command. Setting added ends the
                // loop, so the first such command is taken.
                if (RowOf(*dialog.ButtonList(), id) < 0) {
                    commands->setCurrentRow(row);
                    added = id;
                }
            }
            ASSERT_NE(added, 0);
            // Adding puts the new button after the chosen one, here at row 1.
            dialog.ButtonList()->setCurrentRow(0);
            ASSERT_TRUE(dialog.AddButton()->isEnabled());
            dialog.AddButton()->click();
            EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "the bar holds it now";
            // Puts a divider before the new button. It belongs to the place rather than to the
            // button: when the first button moves down, the row 51506, divider, added becomes
            // added, divider, 51506.
            dialog.GroupCheck()->setChecked(true);
            // The first button moves down past the new one; 51815 goes.
            dialog.ButtonList()->setCurrentRow(0);
            dialog.DownButton()->click();
            dialog.ButtonList()->setCurrentRow(RowOf(*dialog.ButtonList(), 51815));
            dialog.RemoveButton()->click();
        },
        done);
    frame->OnCommand(kCustomise);
    ASSERT_TRUE(done);

    // The new button first, no divider before it; the old first one after it, a divider
    // now before it; 51815 and its divider gone.
    std::vector<Shown> expected = {{added, false}, {51506, true}};
    // Starts at 1 because the old first button is already in the list, with its new divider. The
    // others keep the dividers they had.
    for (size_t i = 1; i < before.size(); ++i)
        if (before[i].commandId != 51815)
            expected.push_back(before[i]);
    // The bar pointer from before the dialog is still used: the change has to reach the toolbar
    // already in the window.
    const std::vector<Shown> after = ToolbarButtons(*bar);
    EXPECT_EQ(after, expected);
    QAction* shown = bar->actions().front();
    EXPECT_EQ(CCommandRegistry::CommandIdOf(*shown), added);
    EXPECT_FALSE(shown->text().isEmpty());
    EXPECT_TRUE(shown->isVisible());

    ASSERT_TRUE(frame->CloseFrame());
    // The first window is destroyed before the second opens, so the layout cannot come from a
    // toolbar that is still there.
    frame.reset();
    auto again = OpenSample();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ToolbarButtons(*again->Bars().Toolbar()), after);
    again->CloseFrame();
}

TEST_F(CustomiseBarsFrameTest, AKeyGivenToAnotherCommandRunsItAndStaysAfterARestart)
{
    constexpr int32_t kGroupsPane = 51451;  // had Ctrl+Shift+G
    constexpr int32_t kSceneTable = 51442;  // had Ctrl+T
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    bool done = false;
    WhenTheDialogIsUp(
        [](CDlgCustomiseBars& dialog) {
            // Index 1 is the page of the keys; the options, used by the next test, are at index 2.
            dialog.Pages()->setCurrentIndex(1);
            QComboBox* categories = dialog.KeyCategoryBox();
            // findText gives -1 for a text it does not find, which the check of currentIndex
            // catches.
            categories->setCurrentIndex(categories->findText("All Commands"));
            ASSERT_GE(categories->currentIndex(), 0);
            QListWidget* commands = dialog.KeyCommandList();
            commands->setCurrentRow(RowOf(*commands, kGroupsPane));
            ASSERT_GE(commands->currentRow(), 0);
            QListWidget* keys = dialog.CurrentKeyList();
            ASSERT_EQ(keys->count(), 1);
            EXPECT_EQ(keys->item(0)->text(), QKeySequence("Ctrl+Shift+G").toString(QKeySequence::NativeText));
            EXPECT_FALSE(dialog.AssignButton()->isEnabled()) << "no key pressed yet";

            // Ctrl+T belongs to the scene table at this point, so the label must name that
            // command. Assigning the key also takes it away from there, though no step here
            // removes it by hand.
            dialog.NewKeyEdit()->setKeySequence(QKeySequence("Ctrl+T"));
            const int sceneRow = RowOf(*commands, kSceneTable);
            ASSERT_GE(sceneRow, 0);
            EXPECT_EQ(dialog.AssignedToLabel()->text(), commands->item(sceneRow)->text());
            ASSERT_TRUE(dialog.AssignButton()->isEnabled());
            dialog.AssignButton()->click();
            // The command now has its old key in row 0 and the new one in row 1; removing row 0
            // leaves Ctrl+T.
            ASSERT_EQ(keys->count(), 2);
            keys->setCurrentRow(0);
            dialog.RemoveKeyButton()->click();
            ASSERT_EQ(keys->count(), 1);
            EXPECT_EQ(keys->item(0)->text(), QKeySequence("Ctrl+T").toString(QKeySequence::NativeText));
            EXPECT_TRUE(dialog.ResetKeysButton()->isEnabled());

            // A key no command has is unassigned.
            dialog.NewKeyEdit()->setKeySequence(QKeySequence("Ctrl+Alt+K"));
            EXPECT_EQ(dialog.AssignedToLabel()->text().toStdString(), "(Unassigned)");
            dialog.NewKeyEdit()->clear();
        },
        done);
    frame->OnCommand(kCustomise);
    ASSERT_TRUE(done);

    // An unknown command and one without keys both give an empty list.
    const auto keysOf = [](CCmdHandler& window, int32_t id) {
        QAction* action = window.Registry().Find(id);
        return action != nullptr ? action->shortcuts() : QList<QKeySequence>{};
    };
    EXPECT_EQ(keysOf(*frame, kGroupsPane), QList<QKeySequence>{QKeySequence("Ctrl+T")});
    EXPECT_TRUE(keysOf(*frame, kSceneTable).isEmpty());
    // The panes' commands show them: closed first, so that the keys show what they run.
    frame->Panes().ClosePane(kGroupsPane);
    frame->Panes().ClosePane(kSceneTable);
    Press(*frame, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(PaneShown(*frame, kGroupsPane)) << "its old key runs nothing";
    Press(*frame, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(PaneShown(*frame, kGroupsPane)) << "Ctrl+T runs the groups list's command";
    EXPECT_FALSE(PaneShown(*frame, kSceneTable));

    ASSERT_TRUE(frame->CloseFrame());
    frame.reset();
    auto again = OpenSample();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(keysOf(*again, kGroupsPane), QList<QKeySequence>{QKeySequence("Ctrl+T")});
    EXPECT_TRUE(keysOf(*again, kSceneTable).isEmpty());
    // The other keys are the program's own still.
    EXPECT_EQ(keysOf(*again, 51504), QList<QKeySequence>{QKeySequence("Ctrl+S")});
    // Closed in the new window too, so that a pane already open on start cannot pass for one that
    // the key opened.
    again->Panes().ClosePane(kGroupsPane);
    again->Panes().ClosePane(kSceneTable);
    Press(*again, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(PaneShown(*again, kGroupsPane));
    EXPECT_FALSE(PaneShown(*again, kSceneTable));

    // Reset All gives the program's keys back, and they are kept so.
    done = false;
    WhenTheDialogIsUp(
        [](CDlgCustomiseBars& dialog) {
            // Enabled as soon as the dialog opens, because the keys read back differ from the
            // program's own.
            ASSERT_TRUE(dialog.ResetKeysButton()->isEnabled());
            dialog.ResetKeysButton()->click();
        },
        done);
    again->OnCommand(kCustomise);
    ASSERT_TRUE(done);
    // Reset undoes both halves of the change: the scene table gets Ctrl+T back, and the groups
    // list gives it up for Ctrl+Shift+G.
    EXPECT_EQ(keysOf(*again, kSceneTable), QList<QKeySequence>{QKeySequence("Ctrl+T")});
    EXPECT_EQ(keysOf(*again, kGroupsPane), QList<QKeySequence>{QKeySequence("Ctrl+Shift+G")});
    again->CloseFrame();
}

TEST_F(CustomiseBarsFrameTest, OptionsSetTheIconSizeAndTheTipsAndAreKept)
{
    constexpr int32_t kSave = 51504;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    QToolBar* bar = frame->Bars().Toolbar();
    ASSERT_NE(bar, nullptr);
    QAction* save = frame->Registry().Find(kSave);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    // The tip under the default options; the tips expected later are this text with the keys added
    // after it.
    const QString caption = TipShown(*bar, *save);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(caption.indexOf("Ctrl+S"), -1) << "no keys in tips unless asked for";

    bool done = false;
    WhenTheDialogIsUp(
        [](CDlgCustomiseBars& dialog) {
            dialog.Pages()->setCurrentIndex(2);
            EXPECT_TRUE(dialog.LargeIconsCheck()->isChecked());
            EXPECT_TRUE(dialog.ScreenTipsCheck()->isChecked());
            EXPECT_FALSE(dialog.ShortcutsInTipsCheck()->isChecked());
            dialog.LargeIconsCheck()->setChecked(false);
            dialog.ShortcutsInTipsCheck()->setChecked(true);
        },
        done);
    frame->OnCommand(kCustomise);
    ASSERT_TRUE(done);
    // The size changes on the toolbar already in the window, from 32 to 16 pixels.
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    // NativeText follows the platform's spelling of keys, so the expected tip is built with it
    // rather than with a fixed text.
    const QString keys = QKeySequence("Ctrl+S").toString(QKeySequence::NativeText);
    EXPECT_EQ(TipShown(*bar, *save), caption + " (" + keys + ")");

    ASSERT_TRUE(frame->CloseFrame());
    frame.reset();
    auto again = OpenSample();
    ASSERT_NE(again, nullptr);
    // Fetched anew, since the first window's toolbar and actions are gone with it.
    QToolBar* keptBar = again->Bars().Toolbar();
    EXPECT_EQ(keptBar->iconSize(), QSize(16, 16));
    EXPECT_EQ(TipShown(*keptBar, *again->Registry().Find(kSave)), caption + " (" + keys + ")");

    // Tips off: none shows; the keys' option cannot be set meanwhile.
    done = false;
    WhenTheDialogIsUp(
        [](CDlgCustomiseBars& dialog) {
            EXPECT_FALSE(dialog.LargeIconsCheck()->isChecked());
            dialog.ScreenTipsCheck()->setChecked(false);
            // The keys are part of the tip, so with tips off their option has nothing to act on.
            EXPECT_FALSE(dialog.ShortcutsInTipsCheck()->isEnabled());
        },
        done);
    again->OnCommand(kCustomise);
    ASSERT_TRUE(done);
    EXPECT_TRUE(TipShown(*keptBar, *again->Registry().Find(kSave)).isEmpty());
    again->CloseFrame();
}

TEST_F(CustomiseBarsFrameTest, ANewMenuOnTheToolbarOffersTheCommandsPutInItAfterARestartToo)
{
    constexpr int32_t kSaveAs = 51505;
    constexpr int32_t kGroupsPane = 51451;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    bool done = false;
    WhenTheDialogIsUp(
        [](CDlgCustomiseBars& dialog) {
            QListWidget* categories = dialog.CategoryList();
            ASSERT_EQ(categories->item(categories->count() - 1)->text().toStdString(), "New Menu");
            ASSERT_EQ(categories->item(categories->count() - 2)->text().toStdString(), "All Commands");
            // The last category holds a single entry, which adds a new and empty menu rather than
            // an existing command.
            categories->setCurrentRow(categories->count() - 1);
            QListWidget* commands = dialog.CommandList();
            ASSERT_EQ(commands->count(), 1);
            EXPECT_EQ(commands->item(0)->text().toStdString(), "New Menu");
            EXPECT_FALSE(dialog.MenuNameEdit()->isEnabled()) << "the chosen button is no menu";
            dialog.ButtonList()->setCurrentRow(0);
            ASSERT_TRUE(dialog.AddButton()->isEnabled());
            dialog.AddButton()->click();
            // The new button becomes the current one, so the name box now applies to it.
            ASSERT_EQ(dialog.ButtonList()->currentRow(), 1);
            EXPECT_EQ(dialog.ButtonList()->currentItem()->text().toStdString(), "New Menu");
            ASSERT_TRUE(dialog.MenuNameEdit()->isEnabled());
            // Everything is selected first, so that the typed name replaces New Menu instead of
            // being added to it. The name goes in as key strokes, and the button list has to
            // follow them.
            dialog.MenuNameEdit()->selectAll();
            QTest::keyClicks(dialog.MenuNameEdit(), "My Menu");
            EXPECT_EQ(dialog.ButtonList()->currentItem()->text().toStdString(), "My Menu");

            // Two commands go into it, one goes out again.
            ChooseRow(*categories, "All Commands");
            // A menu takes each command once: after an add the button is disabled until another
            // command is chosen. 51502 goes in last and is taken out again from row 2.
            for (const int32_t id : {kSaveAs, kGroupsPane, 51502}) {
                commands->setCurrentRow(RowOf(*commands, id));
                ASSERT_GE(commands->currentRow(), 0) << id;
                ASSERT_TRUE(dialog.AddToMenuButton()->isEnabled()) << id;
                dialog.AddToMenuButton()->click();
                EXPECT_FALSE(dialog.AddToMenuButton()->isEnabled()) << "in the menu already";
            }
            ASSERT_EQ(dialog.MenuCommandList()->count(), 3);
            dialog.MenuCommandList()->setCurrentRow(2);
            dialog.RemoveFromMenuButton()->click();
            EXPECT_EQ(dialog.MenuCommandList()->count(), 2);
        },
        done);
    frame->OnCommand(kCustomise);
    ASSERT_TRUE(done);

    // Gives the first button whose id marks it as a new menu, or null when there is none, which is
    // how the removal is checked further down.
    const auto menuOf = [](CCmdHandler& window) -> QAction* {
        QToolBar* bar = window.Bars().Toolbar();
        for (QAction* action : bar->actions())
            if (CCommandBarCustomisation::IsNewMenu(CCommandRegistry::CommandIdOf(*action)))
                return action;
        return nullptr;
    };
    // Reads through menu(), so the action passed in must have one.
    const auto entries = [](QAction& menu) {
        std::vector<int32_t> ids;
        for (QAction* entry : menu.menu()->actions())
            ids.push_back(CCommandRegistry::CommandIdOf(*entry));
        return ids;
    };
    QAction* menu = menuOf(*frame);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frame->Bars().Toolbar()->actions().indexOf(menu), 1) << "after the first button";
    EXPECT_EQ(menu->text().toStdString(), "My Menu");
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(entries(*menu), (std::vector<int32_t>{kSaveAs, kGroupsPane}));
    for (QAction* entry : menu->menu()->actions())
        EXPECT_FALSE(entry->text().isEmpty());
    // Its entries are the commands themselves: choosing one runs it.
    frame->Panes().ClosePane(kGroupsPane);
    // Index 1 is kGroupsPane, which was put in after kSaveAs.
    menu->menu()->actions().at(1)->trigger();
    EXPECT_TRUE(PaneShown(*frame, kGroupsPane));

    ASSERT_TRUE(frame->CloseFrame());
    frame.reset();
    auto again = OpenSample();
    ASSERT_NE(again, nullptr);
    QAction* kept = menuOf(*again);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->text().toStdString(), "My Menu");
    EXPECT_EQ(entries(*kept), (std::vector<int32_t>{kSaveAs, kGroupsPane}));

    // Removing its button removes the menu, after a restart too.
    done = false;
    WhenTheDialogIsUp(
        [](CDlgCustomiseBars& dialog) {
            QListWidget* buttons = dialog.ButtonList();
            ChooseRow(*buttons, "My Menu");
            dialog.RemoveButton()->click();
        },
        done);
    again->OnCommand(kCustomise);
    ASSERT_TRUE(done);
    EXPECT_EQ(menuOf(*again), nullptr);
    ASSERT_TRUE(again->CloseFrame());
    again.reset();
    // The removal was made in the second window, so it takes a third one to show that it was kept.
    auto third = OpenSample();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(menuOf(*third), nullptr);
    third->CloseFrame();
}

TEST_F(CustomiseBarsFrameTest, BadKeptCustomisationIsLoggedAndTheGoodPartsTakeEffect)
{
    {
        // The values are written before the window opens, as it reads them while starting. The
        // inner scope ends the store's life before that.
        CRegMgr store("CommandBars", settings);
        // One good entry among bad ones: 51451 gets Ctrl+T, NoSuchKey is no key and x is no
        // command id.
        ASSERT_EQ(store.SetString("Keyboard", "1;51451=Ctrl+T,51442=NoSuchKey,x=Ctrl+Q"), 0);
        ASSERT_EQ(store.SetString("Options", "1;LargeIcons=0,ScreenTips=maybe"), 0);
        // Menu 35100 has a name and one good command and loses only oops; 35101 has an empty name
        // and is dropped whole.
        ASSERT_EQ(store.SetString("Menus", "1;35100=Kept:51505/oops,35101=:51505"), 0);
        // Two of the four entries survive: 35101 refers to the menu that was dropped, and
        // 99999999999 is more than a 32-bit command id can hold.
        ASSERT_EQ(store.SetString("Toolbar", "1;51506,35100,35101,99999999999"), 0);
    }
    // Started before the window opens, because the lines looked for below are logged while it
    // starts.
    CaptureLog();
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Registry().Find(51451)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+T")});
    EXPECT_FALSE(LinesContaining("CKeyboardCustomisation::Read: key entry 'x=Ctrl+Q' skipped").empty());
    EXPECT_FALSE(LinesContaining("CKeyboardCustomisation::Read: key entry '51442=NoSuchKey' skipped").empty());
    // A kept table replaces the program's keys as a whole. 51442 has Ctrl+T by default, but its
    // kept entry is skipped, and it ends up with no key instead of falling back to the default.
    EXPECT_TRUE(frame->Registry().Find(51442) == nullptr || frame->Registry().Find(51442)->shortcuts().isEmpty())
        << "the keys kept are the whole table";
    QToolBar* bar = frame->Bars().Toolbar();
    // LargeIcons=0 takes effect although the option beside it was skipped.
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    EXPECT_FALSE(LinesContaining("CCommandBarOptions::Read: option 'ScreenTips=maybe' skipped").empty());
    EXPECT_FALSE(LinesContaining("CCommandBarCustomisation::ReadMenus").empty());
    EXPECT_FALSE(LinesContaining("CCommandBarCustomisation::Read: toolbar entry").empty());
    const std::vector<Shown> shown = ToolbarButtons(*bar);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].commandId, 51506);
    EXPECT_EQ(shown[1].commandId, CCommandBarCustomisation::kFirstNewMenu);
    QAction* menu = bar->actions().back();
    EXPECT_EQ(menu->text().toStdString(), "Kept");
    ASSERT_NE(menu->menu(), nullptr);
    ASSERT_EQ(menu->menu()->actions().size(), 1);
    EXPECT_EQ(CCommandRegistry::CommandIdOf(*menu->menu()->actions().front()), 51505);
    frame->CloseFrame();
}

TEST_F(CustomiseBarsFrameTest, ARightClickOnTheToolbarOffersTheCustomisationAndNoPaneSwitches)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    QToolBar* bar = frame->Bars().Toolbar();
    ASSERT_NE(bar, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), bar->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(bar, &click);
    // The menu may open after the event has been handled, so it is waited for, up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr, 10000);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());

    // The panes keep to the user mode's rules: none is switched from here.
    const QList<QDockWidget*> docks = frame->findChildren<QDockWidget*>();
    QAction* customise = nullptr;
    for (QAction* action : menu->actions()) {
        for (QDockWidget* dock : docks)
            EXPECT_NE(action, dock->toggleViewAction()) << dock->windowTitle().toStdString();
        if (action->text() == QStringLiteral("&Customize..."))
            customise = action;
    }
    ASSERT_NE(customise, nullptr);
    EXPECT_EQ(CCommandRegistry::CommandIdOf(*menu->actions().front()), 59392);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("&Toolbar"));

    bool done = false;
    // Armed before the click, which may not return until the dialog is closed. There is nothing to
    // do in the dialog, so it is just accepted.
    WhenTheDialogIsUp([](CDlgCustomiseBars&) {}, done);
    // actionGeometry is in the menu's own coordinates, which is what mouseClick expects.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(customise).center());
    // Covers the other order too, where the dialog opens only after the click has returned.
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    frame->CloseFrame();
}
