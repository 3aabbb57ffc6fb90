#include <gtest/gtest.h>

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
    const Case cases[] = {
        {40, 400, -1, 40, 150, 150},   // no largest width: raised to the smallest
        {40, 400, 300, 40, 300, 300},
        {40, 400, 500, 40, 357, 500},  // to the window's end less the margin
        {300, 400, 300, 247, 150, 300}, // too far right: ends at the margin
        {10, 120, 300, 0, 117, 300},   // narrower than the smallest: the whole window
    };
    for (const Case& c : cases) {
        int maxWidth = c.maxWidth;
        const auto place = CListComboBox::PlaceInTree(c.textLeft, c.window, 3, 150, maxWidth);
        EXPECT_EQ(place.x, c.x) << c.textLeft << " " << c.window;
        EXPECT_EQ(place.width, c.width) << c.textLeft << " " << c.window;
        EXPECT_EQ(maxWidth, c.raisedMax);
    }
}

namespace {

struct TreeFixture {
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
    }
    QComboBox* Editor() { return tree.viewport()->findChild<QComboBox*>(); }
};

} // namespace

TEST(TreeCtrlEx, F4OpensTheCaretItemsComboAndTheChoiceBecomesItsText)
{
    TreeFixture f;
    f.tree.setCurrentItem(f.room);
    QTest::keyClick(&f.tree, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(f.Editor(), nullptr);
    QTest::keyClick(&f.tree, Qt::Key_F4);
    QComboBox* editor = f.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->count(), 3);
    editor->setCurrentIndex(2);
    emit editor->activated(2);
    QTRY_VERIFY_WITH_TIMEOUT(f.Editor() == nullptr, 5000);
    EXPECT_EQ(f.room->text(0), "Scene 2");
    EXPECT_EQ(f.tree.ItemCombo(f.room)->GetCurSelData(), 2);
}

TEST(TreeCtrlEx, DoubleClickOpensAndCtrlDoubleClickDoesNot)
{
    TreeFixture f;
    const QPoint centre = f.tree.visualItemRect(f.room).center();
    QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, Qt::ControlModifier, centre);
    EXPECT_EQ(f.Editor(), nullptr);
    QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_NE(f.Editor(), nullptr);
}

TEST(TreeCtrlEx, DeletingAnItemForgetsTheCombosUnderIt)
{
    TreeFixture f;
    QTreeWidgetItem* second = f.tree.InsertItem("Floor 2", true, nullptr, f.floor);
    EXPECT_EQ(f.tree.indexOfTopLevelItem(second), 1);
    const QTreeWidgetItem* room = f.room;
    f.tree.DeleteItem(f.floor);
    EXPECT_EQ(f.tree.ItemCombo(room), nullptr);
    EXPECT_NE(f.tree.ItemCombo(second), nullptr);
    EXPECT_FALSE(f.tree.ShowItemCombo(nullptr));
    f.tree.DeleteAllItems();
    EXPECT_EQ(f.tree.topLevelItemCount(), 0);
    EXPECT_EQ(f.tree.ItemCombo(second), nullptr);
}
