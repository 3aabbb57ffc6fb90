#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ComboAutocompleteLogic.h"
#include "ui/kit/ComboBoxAutocomplete.h"

TEST(ComboAutocompleteLogic, CompletesFromTheFirstEntryThatBeginsWithTheText)
{
    const std::vector<std::u32string> entries = {U"Abc", U"abd", U"Zone \u00c9t\u00e9"};
    struct Case {
        std::u32string typed;
        int selStart, selEnd;
        std::u32string text;
        int expStart, expEnd, entry;
    };
    const Case cases[] = {
        {U"a", 1, 1, U"Abc", 1, 3, 0},
        {U"Ab", 2, 2, U"Abc", 2, 3, 0},
        {U"Abd", 3, 3, U"abd", 3, 3, 1},
        {U"x", 1, 1, U"x", 1, 1, -1},           // no entry: as typed, caret kept
        {U"zone \u00e9", 6, 6, U"Zone \u00c9t\u00e9", 6, 8, 2},
        {U"aXc", 1, 1, U"aXc", 1, 1, -1},       // editing inside the text keeps the caret
        {U"ab", 0, 1, U"Abc", 0, 1, 0},         // a selection inside the text stays
        {U"", 0, 0, U"Abc", 0, 3, 0},
    };
    for (const Case& c : cases) {
        const auto out = CComboAutocompleteLogic::Complete(entries, c.typed, c.selStart, c.selEnd);
        EXPECT_TRUE(out.text == c.text) << static_cast<int>(c.typed.size());
        EXPECT_EQ(out.selStart, c.expStart);
        EXPECT_EQ(out.selEnd, c.expEnd);
        EXPECT_EQ(out.entry, c.entry);
    }
}

TEST(ComboAutocompleteLogic, ExactSearchStartsAfterTheFirstEntry)
{
    EXPECT_EQ(CComboAutocompleteLogic::FindExact({U"abc", U"ABC"}, U"Abc"), 1);
    EXPECT_EQ(CComboAutocompleteLogic::FindExact({U"abc", U"abd"}, U"ABC"), 0);
    EXPECT_EQ(CComboAutocompleteLogic::FindExact({U"abc"}, U"ab"), -1);
    EXPECT_EQ(CComboAutocompleteLogic::FindExact({}, U"ab"), -1);
}

namespace {

struct ComboFixture {
    QApplication& app = KitTestApp();
    CComboBoxAutocomplete combo;
    ComboFixture()
    {
        combo.addItems({"Abc", "abd", "Corridor"});
        combo.setCurrentIndex(-1);
        combo.lineEdit()->clear();
    }
    QLineEdit* Edit() { return combo.lineEdit(); }
};

} // namespace

TEST(ComboBoxAutocomplete, TypingCompletesAndSelectsTheUntypedRest)
{
    ComboFixture f;
    QTest::keyClicks(&f.combo, "ab");
    EXPECT_EQ(f.Edit()->text(), "Abc");
    EXPECT_EQ(f.Edit()->selectedText(), "c");
    EXPECT_EQ(f.combo.currentIndex(), 0);
    QTest::keyClicks(&f.combo, "d");
    EXPECT_EQ(f.Edit()->text(), "abd");
    EXPECT_FALSE(f.Edit()->hasSelectedText());
    EXPECT_EQ(f.combo.currentIndex(), 1);
}

TEST(ComboBoxAutocomplete, BackspaceKeepsWhatIsLeftUntilTheNextKey)
{
    ComboFixture f;
    QTest::keyClicks(&f.combo, "cor");
    EXPECT_EQ(f.Edit()->text(), "Corridor");
    QTest::keyClick(&f.combo, Qt::Key_Backspace); // removes the selected rest
    EXPECT_EQ(f.Edit()->text(), "Cor");
    QTest::keyClick(&f.combo, Qt::Key_Backspace);
    EXPECT_EQ(f.Edit()->text(), "Co");
    QTest::keyClicks(&f.combo, "r");
    EXPECT_EQ(f.Edit()->text(), "Corridor");
}

TEST(ComboBoxAutocomplete, TextNoEntryBeginsWithStaysAsTyped)
{
    ComboFixture f;
    QTest::keyClicks(&f.combo, "xy");
    EXPECT_EQ(f.Edit()->text(), "xy");
    EXPECT_EQ(f.Edit()->cursorPosition(), 2);
    EXPECT_FALSE(f.Edit()->hasSelectedText());
}

TEST(ComboBoxAutocomplete, EditingInTheMiddleKeepsTheCaret)
{
    ComboFixture f;
    QTest::keyClicks(&f.combo, "xyz");
    QTest::keyClick(&f.combo, Qt::Key_Left);
    QTest::keyClicks(&f.combo, "q");
    EXPECT_EQ(f.Edit()->text(), "xyqz");
    EXPECT_EQ(f.Edit()->cursorPosition(), 3);
}

TEST(ComboBoxAutocomplete, EnterSelectsTheEqualEntryAndReportsEveryTime)
{
    ComboFixture f;
    QSignalSpy reports(&f.combo, &CComboBoxAutocomplete::SelectionChangeReported);
    f.Edit()->setText("ABD");
    QTest::keyClick(&f.combo, Qt::Key_Return);
    EXPECT_EQ(f.combo.currentIndex(), 1);
    QTest::keyClick(&f.combo, Qt::Key_Return);
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(1).at(0).toInt(), 1);
    EXPECT_EQ(f.combo.count(), 3); // nothing was added
    f.Edit()->setText("nothing");
    QTest::keyClick(&f.combo, Qt::Key_Return);
    EXPECT_EQ(f.combo.currentIndex(), -1);
    EXPECT_EQ(reports.count(), 3);
    EXPECT_EQ(f.combo.count(), 3);
}
