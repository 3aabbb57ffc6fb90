/*
 * Tests where a combo box is placed over a tree item and how the tree opens, fills and forgets
 * such combos. Placement is checked as plain arithmetic, without a widget. The other tests build a
 * TreeFixture, a shown and focused tree with one room under one floor, and send it real key and
 * mouse events. The open editor is found as a combo box child of the tree's viewport, so a null
 * result there means that none is open.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ListComboBox.h"
#include "ui/kit/TreeCtrlEx.h"

TEST(ListComboBox, PlacementOverATreeItem)
{
    struct Case {
        int textLeft, window, maxWidth;
        int x, width, raisedMax;
    };
    // The margin is 3 and the smallest width 150. In the third row 400 - 3 - 40 = 357 cuts the
    // wanted 500. In the fourth only 97 would remain, so the box moves left to 400 - 3 - 150 =
    // 247. In the last row the window cannot hold 150, so the box starts at 0 with 120 - 3 = 117.
    const Case cases[] = {
        {40, 400, -1, 40, 150, 150},   // no largest width: raised to the smallest
        {40, 400, 300, 40, 300, 300},
        {40, 400, 500, 40, 357, 500},  // to the window's end less the margin
        {300, 400, 300, 247, 150, 300}, // too far right: ends at the margin
        {10, 120, 300, 0, 117, 300},   // narrower than the smallest: the whole window
    };
    for (const Case& c : cases) {
        // PlaceInTree changes this argument, raising a largest width below the smallest one, so
        // each row passes a copy.
        int maxWidth = c.maxWidth;
        const auto place = CListComboBox::PlaceInTree(c.textLeft, c.window, 3, 150, maxWidth);
        EXPECT_EQ(place.x, c.x) << c.textLeft << " " << c.window;
        EXPECT_EQ(place.width, c.width) << c.textLeft << " " << c.window;
        EXPECT_EQ(maxWidth, c.raisedMax);
    }
}

namespace {

struct TreeFixture {
    // Declared before the tree, because members are built in this order and a widget needs the
    // application first.
    QApplication& app = KitTestApp();
    CTreeCtrlEx tree;
    QTreeWidgetItem* floor = nullptr;
    QTreeWidgetItem* room = nullptr;
    TreeFixture()
    {
        tree.resize(300, 200);
        floor = tree.InsertItem("Floor 1", false);
        room = tree.InsertItem("Room", false, floor);
        tree.ItemCombo(room)->AddString("Scene 1", 1);
        tree.ItemCombo(room)->AddString("Scene 2", 2);
        tree.expandAll();
        tree.show();
        tree.activateWindow();
        // The tree holds the focus from the start, so a test can check that it comes back after
        // editing.
        tree.setFocus();
    }
    QComboBox* Editor() { return tree.viewport()->findChild<QComboBox*>(); }
};

} // namespace

TEST(TreeCtrlEx, F4OpensTheCaretItemsComboAndTheChoiceBecomesItsText)
{
    TreeFixture f;
    f.tree.setCurrentItem(f.room);
    // Alt+F4 must not be taken for the plain key that opens the combo.
    QTest::keyClick(&f.tree, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(f.Editor(), nullptr);
    QTest::keyClick(&f.tree, Qt::Key_F4);
    QComboBox* editor = f.Editor();
    ASSERT_NE(editor, nullptr);
    // One entry more than the two strings the fixture added.
    EXPECT_EQ(editor->count(), 3);
    // The list may open only after events have run, and keys sent before that would miss it.
    QTRY_VERIFY_WITH_TIMEOUT(editor->view()->isVisible(), 30000);
    QTest::keyClick(editor->view(), Qt::Key_End);
    QTest::keyClick(editor->view(), Qt::Key_Return);
    // The editor also goes away through the event loop, so its end is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(f.Editor() == nullptr, 30000);
    EXPECT_EQ(f.room->text(0), "Scene 2");
    EXPECT_EQ(f.tree.ItemCombo(f.room)->GetCurSelData(), 2);
    EXPECT_EQ(f.tree.window()->focusWidget(), &f.tree);
}

TEST(TreeCtrlEx, ADoubleClickOpensTheComboOnlyOnTheItemsLabelAndWithoutCtrl)
{
    struct Case {
        bool onLabel;
        Qt::KeyboardModifiers keys;
        bool opens;
    };
    const Case cases[] = {
        {true, Qt::NoModifier, true},
        {false, Qt::NoModifier, false},
        {true, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so an editor opened by one cannot be found by the next.
        TreeFixture f;
        const QRect rect = f.tree.visualItemRect(f.room);
        // Both points lie in the item's row. The second is near its right end, beyond the short
        // text.
        const QPoint at(c.onLabel ? rect.left() + 8 : rect.right() - 10, rect.center().y());
        QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, c.keys, at);
        EXPECT_EQ(f.Editor() != nullptr, c.opens) << c.onLabel << " " << c.keys.toInt();
    }
}

TEST(TreeCtrlEx, ItemsGoFirstLastSortedOrAfterTheirSibling)
{
    TreeFixture f;
    struct Case {
        const char* text;
        CTreeCtrlEx::Position position;
    };
    // The siblings grow as m; m Zeta; b m Zeta; b Delta m Zeta; alpha b Delta m Zeta. Sorted only
    // chooses the place of the new item and does not reorder the others.
    const Case cases[] = {
        {"m", CTreeCtrlEx::Position::Last},  {"Zeta", CTreeCtrlEx::Position::Sorted},
        {"b", CTreeCtrlEx::Position::First}, {"Delta", CTreeCtrlEx::Position::Sorted},
        {"alpha", CTreeCtrlEx::Position::Sorted},
    };
    QTreeWidgetItem* under = f.tree.InsertItem("Floor 2", false);
    for (const Case& c : cases)
        EXPECT_NE(f.tree.ItemCombo(f.tree.InsertItem(c.text, false, under, c.position)), nullptr);
    // Child 1 is "b" at this point, so "c" lands at index 2.
    QTreeWidgetItem* after = f.tree.InsertItem("c", false, under, under->child(1));
    std::vector<std::string> order;
    for (int i = 0; i < under->childCount(); ++i)
        order.push_back(under->child(i)->text(0).toStdString());
    // Sorted goes before the first sibling sorting after it, case ignored.
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "b", "c", "Delta", "m", "Zeta"}));
    EXPECT_EQ(under->indexOfChild(after), 2);
    // A sibling from elsewhere puts the item last.
    EXPECT_EQ(under->indexOfChild(f.tree.InsertItem("x", false, under, f.room)), 6);
    EXPECT_EQ(f.tree.indexOfTopLevelItem(f.tree.InsertItem("A top", false, nullptr, CTreeCtrlEx::Position::Sorted)),
              0);
}

TEST(TreeCtrlEx, DeletingAnItemForgetsTheCombosUnderIt)
{
    TreeFixture f;
    QTreeWidgetItem* second = f.tree.InsertItem("Floor 2", true, nullptr, f.floor);
    EXPECT_EQ(f.tree.indexOfTopLevelItem(second), 1);
    // Kept only as a key: the item is gone after DeleteItem, so the lookup must not read through
    // this pointer.
    const QTreeWidgetItem* room = f.room;
    f.tree.DeleteItem(f.floor);
    EXPECT_EQ(f.tree.ItemCombo(room), nullptr);
    // A combo outside the deleted branch survives.
    EXPECT_NE(f.tree.ItemCombo(second), nullptr);
    EXPECT_FALSE(f.tree.ShowItemCombo(nullptr));
    f.tree.DeleteAllItems();
    EXPECT_EQ(f.tree.topLevelItemCount(), 0);
    EXPECT_EQ(f.tree.ItemCombo(second), nullptr);
}
