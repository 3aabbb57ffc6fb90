// A date item in the grid's delegate offscreen: a date box with a calendar,
// whose opening counts as a change until the edit ends; a date picked is
// written to the item.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>
#include <QTreeWidget>

#include <string>

#include "tests/support/PropertiesPaneTest.h"
#include "ui/properties/GridPropertyDateRangePart.h"
#include "ui/properties/PropertiesItemDelegate.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"

namespace {

TEST(DateItemEditorTest, OpeningTheCalendarCountsAsAChangeUntilTheEditEnds)
{
    propertiespane::App();
    CXTPPropertyGridItemCategory parent("Range");
    GridDate date;
    date.year = 2026;
    date.month = 12;
    date.day = 31;
    // The category owns the item, and the tree's callbacks only borrow it. The category is
    // declared before the tree, so it is destroyed after it and the item outlives every use.
    auto* item = static_cast<CGridPropertyDateRangePart*>(
        parent.AddChildItem(std::make_unique<CGridPropertyDateRangePart>("From", date)));
    QTreeWidget tree;
    tree.setColumnCount(2);
    auto* row = new QTreeWidgetItem(&tree, QStringList{"From", QString::fromStdString(item->GetValue())});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    int commits = 0;
    // One callback maps any valid index to the single item, the other counts commits and passes
    // the text on. The tree is given as the delegate's parent because setItemDelegate does not
    // take ownership.
    tree.setItemDelegate(new CPropertiesItemDelegate(
        [&](const QModelIndex& index) { return index.isValid() ? item : nullptr; },
        [&](CXTPPropertyGridItem& edited, const std::string& text) {
            ++commits;
            edited.CommitEdit(text);
        },
        &tree));
    tree.resize(400, 200);
    tree.show();
    tree.activateWindow();
    // Key presses and focus need an active window, so nothing is sent before this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));

    // Escape has to come first: it leaves the date alone, so the second pass still starts from 31
    // December 2026 with no change.
    for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(closing == Qt::Key_Escape ? "left with Escape" : "taken with Return");
        tree.setCurrentItem(row, 1);
        tree.editItem(row, 1);
        auto* editor = tree.viewport()->findChild<QDateEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->calendarPopup());
        EXPECT_EQ(editor->date(), QDate(2026, 12, 31));
        EXPECT_FALSE(item->IsValueChanged());
        editor->setFocus();
        // The drop-down button at the box's right end.
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor->width() - 4, editor->height() / 2));
        propertiespane::WaitFor([&] { return editor->calendarWidget()->isVisible(); });
        ASSERT_TRUE(editor->calendarWidget()->isVisible());
        EXPECT_TRUE(item->IsValueChanged()) << "the calendar is open";
        // Hides the popup window around the calendar, so the closing key goes to the date box
        // itself.
        editor->calendarWidget()->window()->hide();
        if (closing == Qt::Key_Return)
            editor->setDate(QDate(2027, 3, 1));
        QTest::keyClick(editor, closing);
        // The editor is removed through the event loop. Waiting for it to vanish also keeps the
        // next pass from finding the old box.
        propertiespane::WaitFor([&] { return tree.viewport()->findChild<QDateEdit*>() == nullptr; });
        QCoreApplication::processEvents();
        EXPECT_FALSE(item->IsCalendarOpened());
    }
    // Escape must not commit and Return commits once, so two passes give one commit.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(item->GetValue(), "2027-03-01");
    EXPECT_TRUE(item->IsValueChanged());
}

} // namespace
