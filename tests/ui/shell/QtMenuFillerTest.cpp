/*
 * Fills a QMenu from built entries and checks the resulting actions: ids in their data, enabled
 * and checked states, captions, status tips and the one popup, and that a second fill leaves no
 * duplicates.
 */
#include "ui/shell/QtMenuFiller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "tests/support/QtApp.h"

namespace {

// Eight items that should come out as five actions: the leading and trailing separators go and the
// adjacent pair becomes one. The two callbacks make texts out of ids, so id 7 gives the caption T7
// and the description D7.
std::vector<MenuEntry> Entries()
{
    return CMenuBuilder::Build({MenuItem::Separator(), MenuItem(100, std::string("One")),
                                MenuItem(101, std::string("Two"), MenuItem::kButton, true, false),
                                MenuItem::Separator(), MenuItem::Separator(), MenuItem(51519, std::string()),
                                MenuItem(102, 7), MenuItem::Separator()},
                               [](int32_t id) { return "T" + std::to_string(id); },
                               [](int32_t id) { return "D" + std::to_string(id); });
}

TEST(QtMenuFiller, ActionsCarryCommandIdsAndStatesWithSeparatorsBetweenGroups)
{
    TestQtApp();
    QMenu menu;
    CQtMenuFiller::Fill(menu, Entries());
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "One");
    EXPECT_EQ(actions[0]->data().toInt(), 100);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[0]->isCheckable());
    EXPECT_EQ(actions[1]->data().toInt(), 101);
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_TRUE(actions[1]->isCheckable());
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->data().toInt(), 51519);
    const QList<QMenu*> subs = menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(subs.size(), 1);
    EXPECT_EQ(subs[0]->menuAction(), actions[3]);
    // The item was given an empty caption, so its text has to come from the lookup, here with id
    // 942.
    EXPECT_EQ(actions[3]->text(), "T942");
    EXPECT_EQ(actions[4]->data().toInt(), 102);
    EXPECT_EQ(actions[4]->text(), "T7");
    EXPECT_EQ(actions[4]->statusTip(), "D7");
    EXPECT_TRUE(actions[0]->statusTip().isEmpty());
}

TEST(QtMenuFiller, FillingTwiceGivesOneSet)
{
    TestQtApp();
    QMenu menu;
    CQtMenuFiller::Fill(menu, Entries());
    CQtMenuFiller::Fill(menu, Entries());
    EXPECT_EQ(menu.actions().size(), 5);
}

} // namespace
