// The grid's text editor over a stand-in grid: how each way of beginning an
// edit fills it and places the caret, which keys go to the grid, the checks
// of characters and texts, and every way an edit ends.
#include "ui/grids/CustomEdit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <string>

#include "tests/support/LogCapture.h"
#include "tests/ui/grids/FakeGridEditorHost.h"

namespace {

// The start point tells the editor how the edit began. (0, 0) stands for typing; the other two,
// (0, 1) for the command and a point within the cell, switch on mouse mode.
const QPoint kTyped(0, 0);
const QPoint kCommand(0, 1);
const QPoint kDoubleClick(70, 30);

struct Bed {
    Bed() { EXPECT_TRUE(host.windowActive); }
    FakeGridEditorHost host;
    // The editor keeps to the host it is given here, so the host must be built before it and
    // destroyed after it.
    CCustomEdit edit{&host};
};

TEST(CustomEditTest, TypingADigitOpensWithJustThatDigitAndTheCaretAfterIt)
{
    Bed bed;
    bed.host.Begin(bed.edit, kTyped, "1234", U'7');
    EXPECT_TRUE(bed.edit.isVisible());
    EXPECT_TRUE(bed.edit.hasFocus());
    EXPECT_EQ(bed.edit.text(), "7");
    EXPECT_EQ(bed.edit.cursorPosition(), 1);
    // A selected digit would be overwritten by the next key, so typing 7 and then 5 could never
    // give 75.
    EXPECT_FALSE(bed.edit.hasSelectedText());
    EXPECT_FALSE(bed.edit.IsMouseMode());
    // The old text is gone from the field but is still kept as the start text.
    EXPECT_EQ(bed.edit.StartText(), "1234");
    // The editor stands inside the cell, below the text offset.
    EXPECT_EQ(bed.edit.geometry(), QRect(44, 27, 112, 12));
}

TEST(CustomEditTest, ARefusedOrControlFirstCharacterStartsEmpty)
{
    // The host refuses x, while the other two are control characters. In each case the edit still
    // opens, and the old 1234 does not come back in place of the dropped character.
    for (const char32_t first : {U'x', U'\b', U'\x1b'}) {
        Bed bed;
        bed.host.refusedChars = {U'x'};
        bed.host.Begin(bed.edit, kTyped, "1234", first);
        EXPECT_TRUE(bed.edit.IsEditing());
        // The code is printed as a number because two of the characters are not printable.
        EXPECT_EQ(bed.edit.text(), "") << static_cast<int>(first);
    }
}

TEST(CustomEditTest, ADoubleClickOrTheCommandOpensWithTheWholeTextSelected)
{
    // No first character is passed, so even the typing point opens with the text kept and
    // selected. Only the mouse mode then differs.
    for (const QPoint click : {kDoubleClick, kCommand, kTyped}) {
        Bed bed;
        bed.host.Begin(bed.edit, click, "Hall lights");
        EXPECT_EQ(bed.edit.text(), "Hall lights");
        EXPECT_EQ(bed.edit.selectedText(), "Hall lights");
        EXPECT_EQ(bed.edit.IsMouseMode(), click != kTyped);
    }
}

TEST(CustomEditTest, ArrowsGoToTheGridOnlyInAnEditBegunByTyping)
{
    struct Case {
        const char* name;
        QPoint click;
        bool clickInto;
        bool arrowsForwarded;
    };
    // Each row gives the start point, whether the field is clicked afterwards, and whether the
    // arrows are expected at the grid. The second row shows that a click into the field hands the
    // arrows back to the caret.
    const Case cases[] = {{"typed", kTyped, false, true},
                          {"typed, then clicked", kTyped, true, false},
                          {"double click", kDoubleClick, false, false},
                          {"command", kCommand, false, false}};
    for (const Case& c : cases) {
        Bed bed;
        bed.host.Begin(bed.edit, c.click, "abc");
        if (c.clickInto)
            QTest::mouseClick(&bed.edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab})
            QTest::keyClick(&bed.edit, key);
        const std::vector<int> arrows{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab};
        const std::vector<int> tabOnly{Qt::Key_Tab};
        // Tab goes to the grid in every case; only the four arrows depend on how the edit began.
        EXPECT_EQ(bed.host.forwarded, c.arrowsForwarded ? arrows : tabOnly) << c.name;
        EXPECT_TRUE(bed.edit.IsEditing()) << c.name;
    }
}

TEST(CustomEditTest, AnArrowThatMovesTheSelectionCommitsTheEdit)
{
    Bed bed;
    // With this set, the forwarded Down moves the selection away from the cell, and that is what
    // ends the edit. The committed 42 is the opening 4 plus the typed 2.
    bed.host.arrowsMoveSelection = true;
    bed.host.Begin(bed.edit, kTyped, "", U'4');
    QTest::keyClick(&bed.edit, '2');
    QTest::keyClick(&bed.edit, Qt::Key_Down);
    EXPECT_FALSE(bed.edit.IsEditing());
    EXPECT_FALSE(bed.edit.isVisible());
    EXPECT_EQ(bed.host.committed, std::vector<std::string>{"42"});
}

TEST(CustomEditTest, TypingStopsAtTheLimitButALongerCellTextStaysWhole)
{
    Bed bed;
    bed.host.Begin(bed.edit, kTyped, "", U'a');
    // With the opening a, 61 characters are offered, and those past the limit are dropped.
    QTest::keyClicks(&bed.edit, QString(60, QChar('b')));
    EXPECT_EQ(bed.edit.text().size(), CCustomEdit::kTextLimit);

    // The limit holds for typing only. If it also cut the text loaded from the cell, just opening
    // and closing an editor would shorten the cell's content.
    const std::string longText(50, 'c');
    bed.host.EndEditCell(false, false, false);
    bed.host.Begin(bed.edit, kDoubleClick, longText);
    std::string out;
    bed.edit.GetEditText(out);
    EXPECT_EQ(out, longText);
    EXPECT_FALSE(bed.edit.IsTextChanged());
}

TEST(CustomEditTest, EnterCommitsAndEscapeCancels)
{
    struct Case {
        Qt::Key key;
        EndCall end;
        std::vector<std::string> committed;
    };
    const Case cases[] = {{Qt::Key_Return, {true, true, false}, {"Stage 2"}},
                          {Qt::Key_Enter, {true, true, false}, {"Stage 2"}},
                          {Qt::Key_Escape, {false, true, false}, {}}};
    for (const Case& c : cases) {
        Bed bed;
        bed.host.Begin(bed.edit, kDoubleClick, "Stage 1");
        // The edit opens with everything selected, so End first drops the selection. Backspace
        // then removes only the 1, and typing 2 makes Stage 2.
        QTest::keyClick(&bed.edit, Qt::Key_End);
        QTest::keyClick(&bed.edit, Qt::Key_Backspace);
        QTest::keyClick(&bed.edit, '2');
        EXPECT_TRUE(bed.edit.IsTextChanged());
        QTest::keyClick(&bed.edit, c.key);
        // Hiding the editor is no second end.
        EXPECT_EQ(bed.host.ends, std::vector<EndCall>{c.end}) << c.key;
        EXPECT_EQ(bed.host.committed, c.committed) << c.key;
        EXPECT_FALSE(bed.edit.isVisible());
        // The focus returns to the grid, and no focus loss is reported. Otherwise hiding the field
        // could run the commit for a lost focus, even after Escape.
        EXPECT_TRUE(bed.host.hasFocus());
        EXPECT_TRUE(bed.host.killFocusTo.empty());
    }
}

TEST(CustomEditTest, ARefusedCharacterIsDroppedAndARefusedTextGivesWayToTheLastAccepted)
{
    Bed bed;
    bed.host.refusedChars = {U'x'};
    // Refuses any text with 99 in it. Characters are checked one by one before they go in, whole
    // texts after the change.
    bed.host.textAccepted = [](const std::string& text) { return text.find("99") == std::string::npos; };
    bed.host.Begin(bed.edit, kTyped, "", U'1');
    QTest::keyClicks(&bed.edit, "x9x");
    EXPECT_EQ(bed.edit.text(), "19");
    // "199" is refused: "19" comes back with the caret at its end.
    QTest::keyClick(&bed.edit, Qt::Key_Home);
    QTest::keyClick(&bed.edit, Qt::Key_Right);
    QTest::keyClick(&bed.edit, '9');
    EXPECT_EQ(bed.edit.text(), "19");
    EXPECT_EQ(bed.edit.cursorPosition(), 2);
    EXPECT_EQ(bed.host.checkedTexts.back(), "199");
    // The caret position matters for the next key: at the end, 5 gives 195, while at the insertion
    // point it would give 159. The accepted 195 then replaces 19 as the text to fall back on.
    QTest::keyClick(&bed.edit, '5');
    EXPECT_EQ(bed.edit.text(), "195");
    EXPECT_EQ(bed.edit.LastAcceptedText(), "195");
    // The checks are asked for the cell being edited, column 3 and row 5, so a grid can apply
    // rules by cell.
    for (const auto& cell : bed.host.askedCells)
        EXPECT_EQ(cell, std::make_pair(3, 5));
}

TEST(CustomEditTest, TheCharacterIsTypedAsTheGridsCheckLeavesIt)
{
    Bed bed;
    // Turns a to z into capitals by taking off 32, as from k (107) to K (75), and leaves the space
    // and the digit alone. The opening character passes through the same check as later ones.
    bed.host.mapChar = [](char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; };
    bed.host.Begin(bed.edit, kTyped, "", U'k');
    QTest::keyClicks(&bed.edit, "ey 1");
    EXPECT_EQ(bed.edit.text(), "KEY 1");
    // The text check sees the text after the mapping, not the keys as pressed.
    EXPECT_EQ(bed.host.checkedTexts.back(), "KEY 1");
}

TEST(CustomEditTest, ARefusalBeforeAnythingWasTypedRestoresTheStartText)
{
    Bed bed;
    // Only the empty text is refused, so Delete on the fully selected Foyer brings on the refusal.
    bed.host.textAccepted = [](const std::string& text) { return !text.empty(); };
    // An earlier edit left its own text behind.
    bed.host.Begin(bed.edit, kTyped, "", U'z');
    bed.host.EndEditCell(true, false, false);
    bed.host.Begin(bed.edit, kDoubleClick, "Foyer");
    QTest::keyClick(&bed.edit, Qt::Key_Delete);
    // The fallback text must be set anew at each start. If it were carried over, the z of the
    // earlier edit would appear here in another cell.
    EXPECT_EQ(bed.edit.text(), "Foyer");
}

TEST(CustomEditTest, LosingTheFocusCommits)
{
    Bed bed;
    bed.host.Begin(bed.edit, kTyped, "", U'8');
    bed.host.other->setFocus();
    // The grid is told which widget takes the focus, and the commit follows. The second flag of
    // the end call is false here, while it is true after Enter or Escape.
    EXPECT_EQ(bed.host.killFocusTo, std::vector<QWidget*>{bed.host.other});
    EXPECT_EQ(bed.host.ends, (std::vector<EndCall>{{true, false, false}}));
    EXPECT_EQ(bed.host.committed, std::vector<std::string>{"8"});
    EXPECT_FALSE(bed.edit.IsEditing());
}

TEST(CustomEditTest, AnEditHoldsThePreTranslationOffAndTheEndResetsTheCell)
{
    Bed bed;
    // Column and row are -1 whenever no cell is being edited, both before the first start and
    // after an end.
    EXPECT_EQ(bed.edit.CellColumn(), -1);
    bed.host.Begin(bed.edit, kTyped, "a");
    EXPECT_FALSE(bed.host.preTranslation);
    EXPECT_TRUE(bed.edit.IsEditing());
    EXPECT_EQ(bed.edit.CellColumn(), 3);
    EXPECT_EQ(bed.edit.CellRow(), 5);
    bed.edit.EndEdit();
    EXPECT_TRUE(bed.host.preTranslation);
    EXPECT_FALSE(bed.edit.IsEditing());
    EXPECT_EQ(bed.edit.CellColumn(), -1);
    EXPECT_EQ(bed.edit.CellRow(), -1);
    EXPECT_FALSE(bed.edit.isVisible());
    // Ending again does nothing; a new start serves another cell with the same widget.
    bed.host.preTranslation = false;
    bed.edit.EndEdit();
    // The flag was cleared by hand above, so a second end that switched it on again would show up
    // here.
    EXPECT_FALSE(bed.host.preTranslation);
    bed.host.Begin(bed.edit, kDoubleClick, "b");
    EXPECT_EQ(bed.edit.text(), "b");
    EXPECT_TRUE(bed.edit.isVisible());
}

TEST(CustomEditTest, WithoutAGridNothingStarts)
{
    // Capturing has to begin before the call, or the assertion's log line would be missed.
    CaptureLog();
    Bed bed;
    // StartEdit is called directly because the grid is missing. All other arguments are usable, so
    // only the null pointer can stop the start.
    bed.edit.StartEdit(nullptr, kTyped, 3, 5, "a", QRect(40, 20, 120, 24), false, 4, U'q');
    EXPECT_FALSE(bed.edit.IsEditing());
    EXPECT_FALSE(bed.edit.isVisible());
    EXPECT_FALSE(LinesContaining("Assert in file CustomEditCtrlBase").empty());
}

TEST(CustomEditTest, TheEditorFollowsItsCellClippedToTheDataArea)
{
    Bed bed;
    bed.host.Begin(bed.edit, kTyped, "a");
    bed.host.dataArea = QRect(0, 0, 100, 300);
    bed.edit.UpdatePositionIfEditing();
    // The data area ends at x = 100 and the field starts at 44, which leaves a width of 56 instead
    // of 112. The height is not touched.
    EXPECT_EQ(bed.edit.geometry(), QRect(44, 27, 56, 12));
    bed.edit.EndEdit();
    bed.host.dataArea = QRect(0, 0, 400, 300);
    bed.edit.UpdatePositionIfEditing();
    // After the end neither call may move the widget. The area is wide again, so a recalculation
    // would bring the width back to 112.
    bed.edit.UpdatePosition();
    EXPECT_EQ(bed.edit.geometry(), QRect(44, 27, 56, 12));
}

TEST(CustomEditTest, ClicksCountInsideTheCellOnly)
{
    Bed bed;
    bed.host.Begin(bed.edit, kTyped, "a");
    struct Case {
        QPoint point;
        bool inside;
    };
    // The cell covers x 40 to 159 and y 20 to 43. The first two points are its opposite corners,
    // and the others lie just outside, with 160 and 44 already beyond the edge.
    const Case cases[] = {{{40, 20}, true}, {{159, 43}, true}, {{160, 30}, false}, {{100, 44}, false},
                          {{39, 30}, false}, {{100, 19}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(bed.edit.ContainsPoint(c.point), c.inside) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(bed.edit.HandleClickAt(Qt::NoModifier, c.point), c.inside);
    }
}

TEST(CustomEditTest, TheFrameIsDrawnOnlyWhileEditing)
{
    Bed bed;
    QImage image(200, 100, QImage::Format_RGB32);
    // Red is neither the frame's black nor the usual background, so untouched pixels can be told
    // apart.
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        bed.edit.DrawEditFrame(painter);
    }
    EXPECT_EQ(image.pixelColor(40, 20), QColor(Qt::red));
    bed.host.Begin(bed.edit, kTyped, "a");
    {
        QPainter painter(&image);
        painter.setPen(Qt::green);
        bed.edit.DrawEditFrame(painter);
        // Drawing uses a pen of its own and must put the caller's back, or the grid would go on
        // painting in the frame's colour.
        EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    }
    const QColor black(Qt::black);
    const QColor window = bed.host.palette().color(QPalette::Base);
    EXPECT_EQ(image.pixelColor(40, 20), black);
    EXPECT_EQ(image.pixelColor(158, 30), black);
    EXPECT_EQ(image.pixelColor(100, 43), black);
    EXPECT_EQ(image.pixelColor(100, 30), window);
    // The frame's right line is at 158, so the cell's last column, 159, stays as it was. Downwards
    // it takes the last row, 43, and leaves 44.
    EXPECT_EQ(image.pixelColor(159, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(100, 44), QColor(Qt::red));
}

TEST(CustomEditTest, TheEditTextLeavesOutControlCharacters)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Bytes below 0x20 are dropped, while 0x7F and the two bytes of é in UTF-8 stay. Those are
    // negative where char is signed, so a plain signed comparison would remove them. The literal
    // is split after \x01 because the c would otherwise be read as another hex digit.
    const Case cases[] = {{"abc", "abc"}, {"a\tb\x01" "c\r\n", "abc"}, {"\x1f", ""}, {"Caf\xC3\xA9 \x7f", "Caf\xC3\xA9 \x7f"}};
    for (const Case& c : cases) {
        // The function changes its argument in place, so each case works on a copy.
        std::string text = c.in;
        CCustomEditCtrlBase::StripControlChars(text);
        EXPECT_EQ(text, c.out);
    }
}

} // namespace
