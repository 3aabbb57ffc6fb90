#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/support/LogCapture.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ComboBoxExt.h"
#include "ui/kit/ComboBoxExtItems.h"
#include "ui/kit/ComboBoxExtList.h"

TEST(ComboBoxExtItems, MatchingKeepsInsertionOrderAndIgnoresCase)
{
    const CComboBoxExtItemData a{-1, "Stair A", "", true, 1};
    const CComboBoxExtItemData b{-1, "Office", "", true, 1};
    const CComboBoxExtItemData c{-1, "stair B", "", true, 1};
    const CComboBoxExtItemData d{-1, "\u00c9tage", "", true, 1};
    const std::vector<const CComboBoxExtItemData*> items = {&a, &b, &c, &d};
    EXPECT_EQ(CComboBoxExtItems::Matching(items, "STA"), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(CComboBoxExtItems::Matching(items, "x"), (std::vector<size_t>{}));
    EXPECT_EQ(CComboBoxExtItems::Matching(items, "\u00e9t"), (std::vector<size_t>{3}));
    EXPECT_EQ(CComboBoxExtItems::Matching(items, "").size(), 4u);
}

TEST(ComboBoxExtItems, TipSearchesStartAfterTheStart)
{
    const std::vector<std::string> tips = {"Main door", "Back DOOR", "Window", "Back door"};
    EXPECT_EQ(CComboBoxExtItems::FindTipText(tips, -1, "door"), 0);
    EXPECT_EQ(CComboBoxExtItems::FindTipText(tips, 0, "door"), 1);
    EXPECT_EQ(CComboBoxExtItems::FindTipText(tips, 3, "door"), -1);
    EXPECT_EQ(CComboBoxExtItems::FindTipTextExact(tips, -1, "Back door"), 3);
    EXPECT_EQ(CComboBoxExtItems::FindTipTextExact(tips, -1, "back door"), -1);
}

TEST(ComboBoxExtItems, ExactSearchGoesRoundFromAfterTheStart)
{
    const std::vector<std::string> texts = {"Stair", "Stair A", "office", "Office"};
    struct Case {
        int start;
        const char* text;
        int found;
    };
    const Case cases[] = {
        {-1, "stair", 0}, {0, "stair", 0},   // round to the start itself
        {-1, "stai", -1},                    // a beginning is not a match
        {-1, "OFFICE", 2}, {2, "office", 3}, {3, "office", 2},
        {9, "Stair A", 1},                   // a start beyond the end searches all
    };
    for (const Case& c : cases)
        EXPECT_EQ(CComboBoxExtItems::FindExactNoCase(texts, c.start, c.text), c.found) << c.start << " " << c.text;
}

TEST(ComboBoxExtItems, TipsShowTheEntryTipTextOrATextThatDoesNotFit)
{
    const CComboBoxExtItemData on{-1, "Stair A", "North stairs", true, 1};
    const CComboBoxExtItemData off{-1, "Stair B", "South stairs", true, 0};
    const CComboBoxExtItemData noTip{-1, "Office", "", true, 1};
    const CComboBoxExtItemData other{-1, "Hall", "East", true, 2};
    struct Case {
        const CComboBoxExtItemData* entry;
        bool useTips;
        int textWidth;
        bool listShows, editShows;
        const char* text;
    };
    const Case cases[] = {
        {&on, true, 10, true, true, "North stairs"},
        {&off, true, 10, false, false, ""},
        {&noTip, true, 500, false, false, ""},
        {&other, true, 10, true, false, "East"}, // the list takes any set flag, the field only 1
        {&on, false, 98, true, true, "Stair A"}, // wider than the room less 3 (list) and 6 (field)
        {&on, false, 97, false, true, "Stair A"},
        {&on, false, 94, false, false, ""},
        {nullptr, true, 10, false, false, ""},
    };
    for (const Case& c : cases) {
        const auto list = CComboBoxExtItems::ListTip(c.entry, c.useTips, c.textWidth, 100);
        const auto edit = CComboBoxExtItems::EditTip(c.entry, c.useTips, c.entry ? c.entry->m_text : "", c.textWidth, 100);
        EXPECT_EQ(list.show, c.listShows) << c.text << " " << c.textWidth;
        EXPECT_EQ(edit.show, c.editShows) << c.text << " " << c.textWidth;
        if (list.show || edit.show) {
            EXPECT_EQ(list.show ? list.text : edit.text, c.text);
        }
    }
}

TEST(ComboBoxExtItems, DropDownWidthIsTheWidestEntryWithRoomAndNeverNarrows)
{
    EXPECT_EQ(CComboBoxExtItems::DropDownWidth({40, 120, 80}, 6, 2, 16, 100), 120 + 6 + 4 + 16);
    EXPECT_EQ(CComboBoxExtItems::DropDownWidth({40}, 6, 2, 16, 100), 100);
    EXPECT_EQ(CComboBoxExtItems::DropDownWidth({}, 6, 2, 16, 0), 26);
}

TEST(ComboBoxExtItems, DropDownStopsGrowingAtHalfTheScreen)
{
    EXPECT_EQ(CComboBoxExtItems::DropDownHeight(2, {20, 20, 20}, 1000), 62);
    EXPECT_EQ(CComboBoxExtItems::DropDownHeight(2, std::vector<int>(100, 20), 1000), 502);
    EXPECT_EQ(CComboBoxExtItems::DropDownHeight(2, {}, 1000), 2);
}

namespace {

struct ExtFixture {
    QApplication& app = KitTestApp();
    CComboBoxExt combo;
    ExtFixture()
    {
        combo.SetUseEntryTipText(true);
        combo.AddString("Stair A", "North stairs");
        combo.AddString("Office", "Room 12");
        combo.AddString("Stair B", "South stairs", 0);
        combo.SetItemId(1, 12);
        combo.SetFilterMode(1);
        combo.resize(200, 30);
        combo.show();
        combo.setCurrentIndex(-1);
        combo.lineEdit()->clear();
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> out;
        for (int i = 0; i < combo.count(); ++i)
            out.push_back(combo.itemText(i).toStdString());
        return out;
    }
};

} // namespace

TEST(ComboBoxExt, TypingNarrowsTheListAndClosingBringsEveryEntryBackInOrder)
{
    ExtFixture f;
    QTest::keyClicks(&f.combo, "st");
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Stair A", "Stair B"}));
    EXPECT_EQ(f.combo.lineEdit()->text(), "st");
    EXPECT_TRUE(f.combo.view()->isVisible());
    f.combo.hidePopup();
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Stair A", "Office", "Stair B"}));
    EXPECT_EQ(f.combo.GetItemId(1), 12);
    std::string tip;
    f.combo.GetItemTip(2, tip);
    EXPECT_EQ(tip, "South stairs");
    EXPECT_EQ(f.combo.GetItemTipFlag(2), 0);
    EXPECT_EQ(f.combo.GetItemTip(0), "North stairs");
}

TEST(ComboBoxExt, TextNoEntryBeginsWithClosesTheListAndDeletingItBringsAllBack)
{
    ExtFixture f;
    QTest::keyClicks(&f.combo, "o");
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Office"}));
    QTest::keyClicks(&f.combo, "x");
    EXPECT_FALSE(f.combo.view()->isVisible());
    EXPECT_EQ(f.combo.count(), 3);
    EXPECT_EQ(f.combo.lineEdit()->text(), "ox");
    f.combo.lineEdit()->selectAll();
    QTest::keyClick(&f.combo, Qt::Key_Backspace);
    EXPECT_EQ(f.combo.count(), 3);
}

TEST(ComboBoxExt, ModeTwoCompletesWithTheFirstRemainingEntry)
{
    ExtFixture f;
    f.combo.SetFilterMode(2);
    QTest::keyClicks(&f.combo, "of");
    EXPECT_EQ(f.combo.lineEdit()->text(), "Office");
    EXPECT_EQ(f.combo.lineEdit()->selectedText(), "fice");
}

TEST(ComboBoxExt, HiddenItemsKeepTheirDataAndShowAndHideAnswerMinusOneWhenNothingChanges)
{
    ExtFixture f;
    CComboBoxExt::CItemData* office = f.combo.ItemAt(1);
    EXPECT_EQ(f.combo.ShowItem(office), -1);
    EXPECT_EQ(f.combo.HideItem(office), 1);
    EXPECT_EQ(f.combo.HideItem(office), -1);
    EXPECT_EQ(f.combo.HideItem(nullptr), -1);
    EXPECT_EQ(f.combo.AllItems().size(), 3u);
    EXPECT_EQ(f.combo.ShowItem(office), 1);
    EXPECT_EQ(f.combo.GetItemId(1), 12);
    EXPECT_EQ(f.combo.GetItemId(-1), -1);
    EXPECT_EQ(f.combo.SetItemId(9, 1), -1);
    EXPECT_EQ(f.combo.SelectTipText(-1, "room"), 1);
    EXPECT_EQ(f.combo.currentIndex(), 1);
    EXPECT_EQ(f.combo.FindTipTextExact(-1, "south stairs"), -1);
}

TEST(ComboBoxExt, ATipOfAnEntryOutOfRangeIsReported)
{
    CaptureLog();
    ExtFixture f;
    std::string tip = "old";
    f.combo.GetItemTip(7, tip);
    EXPECT_EQ(tip, "");
    EXPECT_EQ(LinesContaining("Assert in file ComboBoxExt line").size(), 1u);
    f.combo.ResetContent();
    EXPECT_EQ(f.combo.count(), 0);
    EXPECT_TRUE(f.combo.AllItems().empty());
}

TEST(ComboBoxExt, PlainAddsRemovesAndClearsKeepTheItemDataInStep)
{
    ExtFixture f;
    f.combo.addItem("Hall");
    f.combo.insertItem(0, "Attic");
    EXPECT_EQ(f.combo.AllItems().size(), 5u);
    EXPECT_EQ(f.combo.GetItemId(0), -1);
    EXPECT_EQ(f.combo.SetItemId(0, 7), 0);
    EXPECT_EQ(f.combo.SetItemId(4, 8), 0);
    f.combo.SetItemTip(4, "Entrance", 1);
    // The filter hides and shows them as any other entry.
    QTest::keyClicks(&f.combo, "h");
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Hall"}));
    f.combo.hidePopup();
    EXPECT_EQ(f.combo.count(), 5);
    const int hall = f.combo.findText("Hall");
    EXPECT_EQ(f.combo.GetItemId(hall), 8);
    EXPECT_EQ(f.combo.GetItemTip(hall), "Entrance");
    f.combo.removeItem(hall);
    EXPECT_EQ(f.combo.AllItems().size(), 4u);
    for (const CComboBoxExt::CItemData* item : f.combo.AllItems())
        EXPECT_NE(item->m_text, "Hall");
    f.combo.clear();
    EXPECT_TRUE(f.combo.AllItems().empty());
    EXPECT_EQ(f.combo.AddString("Cellar"), 0);
    EXPECT_EQ(f.combo.AllItems().size(), 1u);
}

TEST(ComboBoxExt, TypingIntoTheOpenListGoesOnFilteringInTheField)
{
    ExtFixture f;
    QTest::keyClicks(&f.combo, "s");
    ASSERT_TRUE(f.combo.view()->isVisible());
    QTest::keyClicks(f.combo.view(), "tair b");
    EXPECT_EQ(f.combo.lineEdit()->text(), "stair b");
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Stair B"}));
    QTest::keyClick(f.combo.view(), Qt::Key_Backspace);
    QTest::keyClick(f.combo.view(), Qt::Key_Backspace);
    EXPECT_EQ(f.combo.lineEdit()->text(), "stair");
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Stair A", "Stair B"}));
}

namespace {

// The close-up's own work is posted to come after it, and posts the caret's
// place in turn: each round delivers what the one before posted.
void DeliverCloseUpWork()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(ComboBoxExt, TheCloseUpPutsBackTheSelectionTypedInto)
{
    ExtFixture f;
    // Typed into the middle with the list open: the caret stays where the
    // typing was, whatever the filter moved in the list.
    f.combo.setCurrentIndex(1);
    f.combo.showPopup();
    f.combo.lineEdit()->setText("Stir");
    f.combo.lineEdit()->setCursorPosition(2);
    QTest::keyClicks(f.combo.lineEdit(), "a");
    ASSERT_EQ(f.combo.lineEdit()->text(), "Stair");
    f.combo.hidePopup();
    DeliverCloseUpWork();
    EXPECT_EQ(f.combo.lineEdit()->text(), "Stair");
    EXPECT_EQ(f.combo.lineEdit()->cursorPosition(), 3);
    EXPECT_FALSE(f.combo.lineEdit()->hasSelectedText());
    // A whole entry typed: it is selected.
    f.combo.lineEdit()->clear();
    QTest::keyClicks(&f.combo, "office");
    f.combo.hidePopup();
    DeliverCloseUpWork();
    EXPECT_EQ(f.combo.currentIndex(), 1);
    EXPECT_EQ(f.combo.lineEdit()->text(), "Office");
    EXPECT_EQ(f.combo.lineEdit()->cursorPosition(), 6);
}

TEST(ComboBoxExt, AListOnlyComboBoxSearchesWholeTextsAndDoesNotFilter)
{
    ExtFixture f;
    f.combo.setEditable(false);
    f.combo.SetBackColour(QColor(10, 20, 30));
    EXPECT_EQ(f.combo.palette().color(QPalette::Button), QColor(10, 20, 30));
    f.combo.setCurrentIndex(0);
    f.combo.showPopup();
    f.combo.ListBox()->keyboardSearch("stair");
    EXPECT_EQ(f.combo.ListBox()->currentIndex().row(), 0); // "Stair A" only begins with it
    f.combo.ListBox()->keyboardSearch(" b");
    EXPECT_EQ(f.combo.ListBox()->currentIndex().row(), 2);
    f.combo.hidePopup();
    EXPECT_EQ(f.combo.count(), 3);
    // Made editable again, it filters again.
    f.combo.setEditable(true);
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&f.combo, &focusIn);
    f.combo.lineEdit()->clear();
    QTest::keyClicks(f.combo.lineEdit(), "o");
    EXPECT_EQ(f.Listed(), (std::vector<std::string>{"Office"}));
}

TEST(ComboBoxExt, TheAutomaticWidthWidensTheDropDownToItsWidestEntry)
{
    ExtFixture f;
    f.combo.AddString("The conference room on the second floor, east wing");
    f.combo.SetAutoDropDownWidth(true);
    f.combo.showPopup();
    const QFontMetrics metrics = f.combo.view()->fontMetrics();
    const int widest = metrics.horizontalAdvance("The conference room on the second floor, east wing");
    EXPECT_GE(f.combo.view()->width(), widest + metrics.averageCharWidth());
    EXPECT_GT(f.combo.view()->width(), f.combo.width());
    f.combo.hidePopup();
}

TEST(ComboBoxExt, TheFieldsTipShowsTheSelectedEntrysTipBesideTheField)
{
    ExtFixture f;
    f.combo.setCurrentIndex(1);
    const QPoint over = f.combo.lineEdit()->rect().center();
    QTest::mouseMove(f.combo.lineEdit(), over);
    EXPECT_EQ(f.combo.ShownEditTip(), nullptr); // the field's tip is off
    f.combo.SetEditTooltip(true);
    QTest::mouseMove(f.combo.lineEdit(), over + QPoint(1, 0));
    const QLabel* tip = f.combo.ShownEditTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "Room 12");
    const QPoint field = f.combo.mapToGlobal(f.combo.lineEdit()->geometry().topLeft());
    EXPECT_EQ(tip->y(), field.y() + 3);
    EXPECT_GT(tip->x(), field.x());
    // At the left and above.
    f.combo.SetTipPosition(true, true);
    QTest::mouseMove(f.combo.lineEdit(), over);
    ASSERT_NE(f.combo.ShownEditTip(), nullptr);
    EXPECT_EQ(tip->x() + tip->width(), field.x());
    EXPECT_LT(tip->y(), field.y());
    // An entry whose tip is off shows none.
    f.combo.setCurrentIndex(2);
    QTest::mouseMove(f.combo.lineEdit(), over + QPoint(1, 0));
    EXPECT_EQ(f.combo.ShownEditTip(), nullptr);
}

TEST(ComboBoxExt, TheListShowsTheTipOfTheEntryUnderTheMouse)
{
    ExtFixture f;
    f.combo.showPopup();
    CComboBoxExtList* list = f.combo.ListBox();
    ASSERT_TRUE(list->isVisible());
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseMove(list->viewport(), first.center());
    const QLabel* tip = list->ShownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "North stairs");
    EXPECT_EQ(tip->pos(), list->viewport()->mapToGlobal(QPoint(first.right() + 1, first.top())));
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QTest::mouseMove(list->viewport(), third.center());
    EXPECT_EQ(list->ShownTip(), nullptr); // its tip is off
    f.combo.hidePopup();
    EXPECT_EQ(list->ShownTip(), nullptr);
}
