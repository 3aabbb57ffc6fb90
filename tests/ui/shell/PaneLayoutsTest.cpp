/*
 * Saves pane arrangements to a settings file in a temporary folder and restores them, either into
 * a second main window built on the same file, as after a restart, or into the window at hand.
 * Each Frame joins a window, its pane manager and the layouts object. Where two runs are played,
 * the first Frame lives in an inner block, so it is destroyed before the second opens the file,
 * and the settings file alone carries state between them.
 */
#include "ui/shell/PaneLayouts.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>

#include <algorithm>
#include <memory>

#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/PaneManager.h"
#include "ui/kit/RegMgr.h"

namespace {
struct Frame {
    // Members are built in the order declared: Qt needs the application before a widget, and panes
    // and layouts are given the window, so it must come before them.
    QApplication& app = TestQtApp();
    int made = 0;
    QMainWindow window;
    CPaneManager panes{window, [this](int id) -> QWidget* {
                           ++made;
                           return new QLabel(QString::number(id));
                       }};
    CPaneLayouts layouts;
    explicit Frame(const std::string& settingsFile) : layouts(window, panes, settingsFile)
    {
        window.setCentralWidget(new QWidget);
        window.resize(800, 600);
        panes.CreateStartPanes();
    }
    bool Has(int id) const
    {
        const std::vector<int> ids = panes.PaneIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};
} // namespace

TEST(PaneLayouts, ANamedLayoutSurvivesARestart)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    {
        Frame before(file);
        before.layouts.ApplyAtStart();
        QDockWidget* console = before.panes.ShowPane(51471);
        before.window.addDockWidget(Qt::LeftDockWidgetArea, console);
        before.panes.CreatePane(55003);
        // Hidden, not destroyed, so the manager still holds the pane when the layout is saved.
        before.panes.FindPane(51446)->hide();
        ASSERT_TRUE(before.layouts.Save(CPaneLayouts::kNormalLayout));
    }
    // Reads the list straight from the file, which tells a save that lost the pane from a restore
    // that lost it.
    CRegMgr stored(CPaneLayouts::kNormalLayout, file);
    EXPECT_NE(stored.GetString("Panes").find("51471"), std::string::npos);

    Frame after(file);
    after.layouts.ApplyAtStart();
    ASSERT_TRUE(after.Has(51471));
    EXPECT_EQ(after.window.dockWidgetArea(after.panes.FindPane(51471)), Qt::LeftDockWidgetArea);
    EXPECT_NE(after.panes.FindPane(51471)->widget(), nullptr);
    // Outside the View range, or closed: dropped at start.
    EXPECT_FALSE(after.Has(55003));
    EXPECT_FALSE(after.Has(51446));
    EXPECT_TRUE(after.Has(51440));
}

TEST(PaneLayouts, AMissingLayoutLeavesTheArrangement)
{
    TempFolder folder;
    Frame frame(folder / "settings.ini");
    const std::vector<int> ids = frame.panes.PaneIds();
    EXPECT_FALSE(frame.layouts.Restore(CPaneLayouts::kKioskLayout));
    EXPECT_EQ(frame.panes.PaneIds(), ids);
}

TEST(PaneLayouts, TheDefaultLayoutIsTheBuiltInArrangementOfEachStart)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    {
        Frame first(file);
        first.layouts.ApplyAtStart();
        first.panes.ShowPane(51476);
        // Pane 51476 is open at this save, yet the second run's default layout must come back
        // without it.
        first.layouts.Save(CPaneLayouts::kDefaultLayout);
    }
    Frame second(file);
    second.layouts.ApplyAtStart();
    // With the panes closed first, those found below can only come from Restore.
    second.panes.CloseAllPanes();
    ASSERT_TRUE(second.layouts.Restore(CPaneLayouts::kDefaultLayout));
    EXPECT_FALSE(second.Has(51476));
    EXPECT_TRUE(second.Has(51440));
    EXPECT_TRUE(second.Has(51453));
}

TEST(PaneLayouts, DamagedPaneListsRestoreTheReadableIds)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    {
        Frame before(file);
        before.layouts.Save("NormalLayout");
    }
    // Two usable ids stand among a word, a negative number and a number too large for a 32-bit
    // int. Restore has to skip these three and go on, giving 51440 and 51471 in list order.
    CRegMgr(CPaneLayouts::kNormalLayout, file).SetString("Panes", "51440,x,-5,51471,99999999999");
    Frame after(file);
    after.panes.CloseAllPanes();
    after.layouts.Restore(CPaneLayouts::kNormalLayout);
    EXPECT_EQ(after.panes.PaneIds(), (std::vector<int>{51440, 51471}));
}
