// The toolbar customisation on the running main window: the dialog's changes
// show on the toolbar, and a new window after closing this one shows them too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CommandBars.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/DlgCustomiseBars.h"

namespace {
using CustomiseBarsFrameTest = SampleFrameTest<>;
constexpr int32_t kCustomise = 35001;

struct Shown {
    int32_t commandId;
    bool groupStart; // a divider before it
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> ToolbarButtons(const QToolBar& bar)
{
    std::vector<Shown> shown;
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

std::vector<int32_t> Ids(const std::vector<Shown>& shown)
{
    std::vector<int32_t> ids;
    for (const Shown& s : shown)
        ids.push_back(s.commandId);
    return ids;
}

int RowOf(const QListWidget& list, int32_t commandId)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toInt() == commandId)
            return row;
    return -1;
}

// What the user does in the dialog once it is up; then OK.
void WhenTheDialogIsUp(std::function<void(CDlgCustomiseBars&)> work, bool& done)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, work, &done] {
        auto* dialog = qobject_cast<CDlgCustomiseBars*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        work(*dialog);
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
    const std::vector<Shown> before = ToolbarButtons(*bar);
    ASSERT_EQ(Ids(before).front(), 51506);
    ASSERT_NE(std::find(Ids(before).begin(), Ids(before).end(), 51815), Ids(before).end());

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
                if (RowOf(*dialog.ButtonList(), id) < 0) {
                    commands->setCurrentRow(row);
                    added = id;
                }
            }
            ASSERT_NE(added, 0);
            dialog.ButtonList()->setCurrentRow(0);
            ASSERT_TRUE(dialog.AddButton()->isEnabled());
            dialog.AddButton()->click();
            EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "the bar holds it now";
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
    for (size_t i = 1; i < before.size(); ++i)
        if (before[i].commandId != 51815)
            expected.push_back(before[i]);
    const std::vector<Shown> after = ToolbarButtons(*bar);
    EXPECT_EQ(after, expected);
    QAction* shown = bar->actions().front();
    EXPECT_EQ(CCommandRegistry::CommandIdOf(*shown), added);
    EXPECT_FALSE(shown->text().isEmpty());
    EXPECT_TRUE(shown->isVisible());

    ASSERT_TRUE(frame->CloseFrame());
    frame.reset();
    auto again = OpenSample();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ToolbarButtons(*again->Bars().Toolbar()), after);
    again->CloseFrame();
}
