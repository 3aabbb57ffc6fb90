#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

#include "tests/support/LogCapture.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ComboBoxExt.h"
#include "ui/kit/ComboBoxExtItems.h"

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
    EXPECT_EQ(f.combo.itemData(0, Qt::ToolTipRole).toString(), "North stairs");
    EXPECT_FALSE(f.combo.itemData(2, Qt::ToolTipRole).isValid());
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
    EXPECT_EQ(f.combo.toolTip(), "Room 12");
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
