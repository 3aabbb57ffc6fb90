// The line edit of the multi-field controls offscreen: white on black until
// its colours are set, keys handed on as the key-down and then the character,
// the current field shown as the selection in characters, clicks that pick a
// field and no context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/PropertiesPaneTest.h"
#include "ui/properties/GCColorEdit.h"
#include "ui/properties/GCContextMenu.h"
#include "ui/properties/GCLatitudeCtrl.h"
#include "ui/properties/MFEIPAddressCtrl.h"
#include "ui/properties/TimeCtrl.h"

namespace {

using propertiespane::App;

// A shown line edit with its control.
template <class Control>
struct Shown {
    template <class... Args>
    explicit Shown(Args&&... args) : control(std::forward<Args>(args)...)
    {
        // The control is attached before the edit is shown and focused, so the keys and clicks
        // sent afterwards already have a control to act on.
        edit.SetControl(&control);
        edit.resize(400, 30);
        edit.show();
        edit.setFocus();
    }
    // The control is detached while both members still exist, because the body of a destructor
    // runs before its members are destroyed.
    ~Shown() { edit.SetControl(nullptr); }

    // Made before the widget.
    QApplication& app = App();
    // Members are built in declaration order and destroyed in reverse, so App() has run before the
    // widget is made, and the control outlives the edit attached to it.
    Control control;
    CGCColorEdit edit;
};

TEST(GCColorEdit, IsWhiteOnBlackUntilTheOwnerSetsItsColours)
{
    App();
    CGCColorEdit edit;
    // Starting at -1 exposes a getter that writes nothing: the sum would stay -3, neither the 0 of
    // black nor the 765 of white.
    int red = -1;
    int green = -1;
    int blue = -1;
    edit.GetBkColour(red, green, blue);
    EXPECT_EQ(red + green + blue, 0);
    edit.GetTextColour(red, green, blue);
    EXPECT_EQ(red + green + blue, 3 * 255);

    // Each setter hands back the colour it replaces, which here is still the initial one.
    EXPECT_EQ(edit.SetBkColour(QColor(10, 20, 30)), QColor(Qt::black));
    EXPECT_EQ(edit.SetTextColour(QColor(40, 50, 60)), QColor(Qt::white));
    edit.GetBkColour(red, green, blue);
    EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{10, 20, 30}));
    // The text colour must also hold in the inactive palette group, which Qt draws with while the
    // window is not the active one.
    EXPECT_EQ(edit.palette().color(QPalette::Inactive, QPalette::Text), QColor(40, 50, 60));

    // The result is the state before the call: not bold at first, then bold from the line above.
    EXPECT_FALSE(edit.SetBold(true));
    EXPECT_TRUE(edit.SetBold(false));
    EXPECT_EQ(edit.font().weight(), QFont::Normal);
    EXPECT_FALSE(edit.SetFontWeight(0));
    EXPECT_FALSE(edit.SetNoBorder(true));
    EXPECT_FALSE(edit.hasFrame());
}

TEST(GCColorEdit, AKeyIsTheKeyDownThenItsCharacter)
{
    Shown<CMFEIPv4Ctrl> shown;
    // Space moves on and the next field ignores the blank; '.' moves on
    // without reading as Delete.
    QTest::keyClicks(&shown.edit, "10 20.3");
    // Each field is 5 characters wide with one separator after it, so the third starts at 2 * (5 +
    // 1) = 12. The fourth was never reached and keeps its 0.
    EXPECT_EQ(shown.edit.text().toStdString(), "  10 .  20 .   3 .   0 ");
    EXPECT_EQ(shown.control.GetCurrentField(), 2);
    EXPECT_EQ(shown.edit.selectionStart(), 12);
    EXPECT_EQ(shown.edit.selectedText().toStdString(), "   3 ");
    EXPECT_TRUE(shown.control.m_bModified);

    // Up turns the 3 into 4, Left goes back to the field holding 20, and Backspace puts that whole
    // field to 0 instead of removing one digit.
    QTest::keyClick(&shown.edit, Qt::Key_Up);
    QTest::keyClick(&shown.edit, Qt::Key_Left);
    QTest::keyClick(&shown.edit, Qt::Key_Backspace);
    EXPECT_EQ(shown.edit.text().toStdString(), "  10 .   0 .   4 .   0 ");
    EXPECT_EQ(shown.edit.selectedText().toStdString(), "   0 ");
}

TEST(GCColorEdit, PositionsCountCharactersNotBytes)
{
    Shown<CGCLatitudeCtrl> shown;
    // The format comes first because setting one resets the value.
    shown.control.SetFormat(LLF_SEP_SYMBOLS);
    shown.control.SetValue(-33.5);
    QTest::keyClick(&shown.edit, Qt::Key_Right);
    QTest::keyClick(&shown.edit, Qt::Key_Right);
    // The minutes start at character 5: S, blank, two digits and the degree sign. That sign takes
    // two bytes in UTF-8, so a byte offset would give 6 and select the wrong text.
    EXPECT_EQ(shown.edit.text(), QString::fromUtf8("S 33\xC2\xB0" "30'00.000\" "));
    // After the degree sign, one character.
    EXPECT_EQ(shown.edit.selectionStart(), 5);
    EXPECT_EQ(shown.edit.selectedText().toStdString(), "30");
}

TEST(GCColorEdit, AClickPicksAFieldAndNoMenuShows)
{
    Shown<CTimeCtrl> shown(uint8_t{7}, std::vector<TimeFieldRange>{{0, 23, 1}, {0, 59, 1}, {0, 59, 1}});
    // The text is far shorter than the 400 pixels of the edit, so a click 4 pixels from the right
    // edge lands behind it and must pick the last field.
    QTest::mouseClick(&shown.edit, Qt::LeftButton, {}, QPoint(shown.edit.width() - 4, 15));
    EXPECT_EQ(shown.control.GetCurrentField(), shown.control.GetFieldCount() - 1) << "behind the text";
    QTest::mouseClick(&shown.edit, Qt::LeftButton, {}, QPoint(1, 15));
    EXPECT_EQ(shown.control.GetCurrentField(), 0);
    EXPECT_EQ(shown.edit.selectedText().toStdString(), "23");

    QTest::mouseClick(&shown.edit, Qt::RightButton, {}, QPoint(10, 15));
    // The menu event is sent explicitly, so the check does not depend on the right click producing
    // one. Events are then processed to let a popup appear if there were one.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 15), shown.edit.mapToGlobal(QPoint(10, 15)));
    QApplication::sendEvent(&shown.edit, &menu);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(shown.edit.text().toStdString(), "23:59:59");
}

TEST(GCContextMenu, InsertsByPositionAndRefusesItemsWithoutText)
{
    App();
    CGCContextMenu menu;
    EXPECT_EQ(menu.GetTrackFlags(), 2u);
    // Refused are a negative position, a text id of 0 and an empty text. None of them may leave an
    // entry, as the count of 3 below confirms.
    EXPECT_FALSE(menu.InsertItem(-1, 5, 1203));
    EXPECT_FALSE(menu.InsertItem(0, 5, 0));
    EXPECT_FALSE(menu.InsertItem(CGCContextMenu::Item{0, 5, ""}));
    EXPECT_TRUE(menu.InsertItem(CGCContextMenu::Item{0, 1, "second"}));
    // Inserting at 0 again pushes "second" down to 1, and position 9, beyond the end, appends. The
    // order becomes first, second, last.
    EXPECT_TRUE(menu.InsertItem(CGCContextMenu::Item{0, 2, "first"}));
    EXPECT_TRUE(menu.InsertItem(CGCContextMenu::Item{9, 3, "last"}));
    ASSERT_EQ(menu.Menu().actions().size(), 3);
    EXPECT_EQ(menu.Menu().actions().at(0)->text(), "first");
    EXPECT_EQ(menu.Menu().actions().at(2)->text(), "last");
    // The 0 is a position: the items were given 1, 2 and 3 as their numbers, and it is "first"
    // that goes.
    menu.DeleteItem(0);
    EXPECT_EQ(menu.Menu().actions().at(0)->text(), "second");
}

} // namespace
