/*
 * Tests a list whose rows carry their own combo box choices, and the combo box that opens over a
 * row to edit its text. The combo box's placement arithmetic and its choices are checked alone
 * first. The list is then driven with simulated clicks and keys on a two-row fixture. An open
 * combo box is found as a child of the list's viewport, so a null result means none is open.
 * Showing the drop-down and closing the combo box finish on the event loop, so the tests wait for
 * them.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ListComboBox.h"
#include "ui/kit/ListCtrlEx.h"

// The constant 3 passed to Place is the margin at the window's end, as in 400 - 20 - 3 = 377, and
// a largest width of -1 means no limit. Raising to the smallest width comes after cutting to the
// largest, so the smallest wins. In the third case 280 is cut to 100 and raised to 150, and the
// box then starts at 300 - 150 = 150.
TEST(ListComboBox, PlacementOverTheLabel)
{
    struct Case {
        int column, labelLeft, window, minWidth, maxWidth;
        int x, width;
    };
    const Case cases[] = {
        {300, 20, 400, 150, -1, 20, 280},  // to the column's end
        {500, 20, 400, 150, -1, 20, 377},  // to the window's end less the margin
        {300, 20, 400, 150, 100, 150, 150}, // cut to the largest, then raised to the smallest
        {300, 20, 400, 100, 200, 20, 200},  // cut to the largest
        {300, 200, 400, 150, -1, 150, 150}, // too far right: the smallest, ending at the column's end
        {120, 10, 120, 150, -1, 0, 117},    // narrower than the smallest: the whole room from 0
    };
    for (const Case& c : cases) {
        const auto place = CListComboBox::Place(c.column, c.labelLeft, c.window, 3, c.minWidth, c.maxWidth);
        EXPECT_EQ(place.x, c.x) << c.column << " " << c.labelLeft << " " << c.window;
        EXPECT_EQ(place.width, c.width) << c.column << " " << c.labelLeft << " " << c.window;
    }
}

// The constructor's text is itself the first entry, with no selection yet. Inserting "None" at 0
// moves "Group 2" from 1 to 2, which is why selecting 2 yields 42. Position 9 is past the end and
// is refused.
TEST(ListComboBox, ChoicesSelectionAndChosenText)
{
    CListComboBox box("Group 1", true);
    EXPECT_EQ(box.GetCount(), 1);
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(box.GetCurSelData(), -1);
    EXPECT_EQ(box.AddString("Group 2", 42), 1);
    EXPECT_EQ(box.InsertString("None", 0), 0);
    EXPECT_EQ(box.InsertString("Late", 9), -1);
    EXPECT_EQ(box.SetCurSel(2), 2);
    EXPECT_EQ(box.GetCurSelData(), 42);
    EXPECT_EQ(box.ChosenText(), "Group 2");
    // An index out of range also clears the earlier selection, so the chosen text falls back to
    // what was typed.
    EXPECT_EQ(box.SetCurSel(5), -1);
    EXPECT_EQ(box.ChosenText(), ""); // nothing chosen, nothing typed: the row keeps its text
    box.SetTypedText("Typed");
    EXPECT_EQ(box.ChosenText(), "Typed");
}

namespace {

// Members are constructed in order of declaration, so app must stay above list: a widget needs the
// application to exist first.
struct ListFixture {
    QApplication& app = KitTestApp();
    CListCtrlEx list;
    ListFixture()
    {
        list.resize(300, 200);
        // The constructor uses EXPECT because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_EQ(list.InsertRow("Office", false), 0);
        EXPECT_EQ(list.InsertRow("Corridor", true), 1);
        list.AddComboString(0, "Group 1", 11);
        list.AddComboString(0, "Group 2", 12);
        list.show();
        list.activateWindow();
        list.setFocus();
    }
    // Gives null while no combo box is open, which the tests use as the sign that it has closed.
    QComboBox* Editor() { return list.viewport()->findChild<QComboBox*>(); }
    // A point on the row's text, and one on the row well right of it.
    QPoint OnLabel(int row)
    {
        const QRect rect = list.visualItemRect(list.item(row));
        return {rect.left() + 8, rect.center().y()};
    }
    QPoint RightOfLabel(int row)
    {
        // The list is 300 wide and the row's text is short, so a point 10 inside the right edge
        // misses the text.
        const QRect rect = list.visualItemRect(list.item(row));
        return {rect.right() - 10, rect.center().y()};
    }
    // Waits for the drop-down that opening the combo box shows.
    QAbstractItemView* OpenList()
    {
        QComboBox* editor = Editor();
        if (editor == nullptr)
            return nullptr;
        // Null means that no combo box was open or that its drop-down did not show within 30
        // seconds; callers assert on it before sending keys.
        return QTest::qWaitFor([editor] { return editor->view()->isVisible(); }, 30000) ? editor->view() : nullptr;
    }
};

} // namespace

// Row 7 does not exist. Queries answer -1 and changes -3, so a missing row can be told from a
// refused entry, which gives -1. Row 0 counts 3 because its own text precedes the two added
// groups.
TEST(ListCtrlEx, RowsWithoutComboBoxAnswerWithErrors)
{
    ListFixture f;
    EXPECT_EQ(f.list.GetComboCount(0), 3);
    EXPECT_EQ(f.list.GetComboCurSel(7), -1);
    EXPECT_EQ(f.list.GetComboCount(7), -1);
    EXPECT_EQ(f.list.GetComboCurSelData(7), -1);
    EXPECT_EQ(f.list.SetComboCurSel(7, 0), -3);
    EXPECT_EQ(f.list.AddComboString(7, "x", 0), -3);
    EXPECT_EQ(f.list.InsertComboString(7, "x", 0), -3);
    EXPECT_FALSE(f.list.ShowRowCombo(7));
}

// Row 0 holds "Office", "Group 1" and "Group 2", so index 2 gives the data 12. Deleting the rows
// must drop their choices as well.
TEST(ListCtrlEx, SetComboCurSelMakesTheEntryTheRowsText)
{
    ListFixture f;
    EXPECT_EQ(f.list.SetComboCurSel(0, 2), 2);
    EXPECT_EQ(f.list.item(0)->text(), "Group 2");
    EXPECT_EQ(f.list.GetComboCurSelData(0), 12);
    f.list.DeleteAllRows();
    EXPECT_EQ(f.list.count(), 0);
    EXPECT_EQ(f.list.GetComboCount(0), -1);
}

// Choices must move with their row when numbers shift: after row 0 goes, "Corridor" is row 0 with
// 1 entry and "Stairs" is row 1 with its own text plus 3 scenes.
TEST(ListCtrlEx, DeletingARowKeepsEveryOtherRowWithItsOwnChoices)
{
    ListFixture f;
    EXPECT_EQ(f.list.InsertRow("Stairs", false), 2);
    f.list.AddComboString(2, "Scene 1", 1);
    f.list.AddComboString(2, "Scene 2", 2);
    f.list.AddComboString(2, "Scene 3", 3);
    f.list.DeleteRow(0);
    EXPECT_EQ(f.list.GetComboCount(0), 1); // Corridor's
    EXPECT_EQ(f.list.GetComboCount(1), 4); // Stairs'
    EXPECT_EQ(f.list.GetComboCount(2), -1);
    // A row added now does not take the place of one still there.
    EXPECT_EQ(f.list.InsertRow("Hall", true), 2);
    EXPECT_EQ(f.list.GetComboCount(1), 4);
    EXPECT_EQ(f.list.GetComboCount(2), 1);
    EXPECT_EQ(f.list.SetComboCurSel(1, 3), 3);
    EXPECT_EQ(f.list.item(1)->text(), "Scene 3");
    f.list.DeleteRow(9); // no such row: nothing changes
    EXPECT_EQ(f.list.count(), 3);
    EXPECT_EQ(f.list.GetComboCount(1), 4);
}

TEST(ListCtrlEx, ADoubleClickOpensTheComboOnlyOnTheRowsLabelAndWithoutCtrl)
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
        // A new fixture per case keeps a combo box opened by one case from being found in the
        // next.
        ListFixture f;
        const QPoint at = c.onLabel ? f.OnLabel(0) : f.RightOfLabel(0);
        // The click goes to the viewport because visualItemRect gives viewport coordinates.
        QTest::mouseDClick(f.list.viewport(), Qt::LeftButton, c.keys, at);
        EXPECT_EQ(f.Editor() != nullptr, c.opens) << c.onLabel << " " << c.keys.toInt();
    }
}

TEST(ListCtrlEx, AChoiceInTheDropDownBecomesTheRowsTextAndTheListHasTheFocusAgain)
{
    ListFixture f;
    QTest::mouseDClick(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, f.OnLabel(0));
    QComboBox* editor = f.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->count(), 3);
    EXPECT_EQ(editor->currentIndex(), 0); // the entry beginning with the row's text
    QAbstractItemView* open = f.OpenList();
    ASSERT_NE(open, nullptr);
    // Down moves from entry 0, "Office", to entry 1, "Group 1", and Return chooses it.
    QTest::keyClick(open, Qt::Key_Down);
    QTest::keyClick(open, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(f.Editor() == nullptr, 30000);
    EXPECT_EQ(f.list.item(0)->text(), "Group 1");
    EXPECT_EQ(f.list.GetComboCurSel(0), 1);
    EXPECT_EQ(f.list.GetComboCurSelData(0), 11);
    // Asking the window for its focus widget works even if the test window is not the active one,
    // unlike hasFocus.
    EXPECT_EQ(f.list.window()->focusWidget(), &f.list);
}

TEST(ListCtrlEx, ClosingTheDropDownWithoutAChoiceClosesTheComboAndKeepsTheRowsText)
{
    ListFixture f;
    ASSERT_TRUE(f.list.ShowRowCombo(1));
    QAbstractItemView* open = f.OpenList();
    ASSERT_NE(open, nullptr);
    QComboBox* editor = f.Editor();
    // Clearing both the selection and the text leaves nothing to commit. The row must then keep
    // "Corridor" and not become empty.
    editor->setCurrentIndex(-1);
    editor->setEditText("");
    QTest::keyClick(open, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(f.Editor() == nullptr, 30000);
    EXPECT_EQ(f.list.item(1)->text(), "Corridor");
    EXPECT_EQ(f.list.GetComboCurSel(1), -1);
    EXPECT_EQ(f.list.window()->focusWidget(), &f.list);
}

// With the selection cleared, F4 has no row to act on. Selecting row 1 then opens its combo box,
// which is editable because the row was inserted with true.
TEST(ListCtrlEx, F4OpensTheSelectedRowsComboOnly)
{
    ListFixture f;
    f.list.clearSelection();
    QTest::keyClick(&f.list, Qt::Key_F4);
    EXPECT_EQ(f.Editor(), nullptr);
    f.list.item(1)->setSelected(true);
    QTest::keyClick(&f.list, Qt::Key_F4);
    ASSERT_NE(f.Editor(), nullptr);
    EXPECT_TRUE(f.Editor()->isEditable());
}

// The list is narrower than the combo box's smallest width, so the box starts at 0 and takes the
// viewport's width less the margin of 3.
TEST(ListCtrlEx, ANarrowListOpensTheComboOverItsWholeWidth)
{
    ListFixture f;
    f.list.resize(120, 200);
    ASSERT_TRUE(f.list.ShowRowCombo(0));
    QComboBox* editor = f.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->x(), 0);
    EXPECT_EQ(editor->width(), f.list.viewport()->width() - 3);
}

TEST(ListCtrlEx, TypedTextBecomesTheRowsTextOfAnEditableRow)
{
    ListFixture f;
    ASSERT_TRUE(f.list.ShowRowCombo(1));
    QAbstractItemView* open = f.OpenList();
    ASSERT_NE(open, nullptr);
    QComboBox* editor = f.Editor();
    // The text must be set before the drop-down closes, since closing is what commits it to the
    // row.
    editor->setEditText("Stairwell");
    editor->hidePopup();
    QTRY_VERIFY_WITH_TIMEOUT(f.Editor() == nullptr, 30000);
    EXPECT_EQ(f.list.item(1)->text(), "Stairwell");
}
