// The address, cluster and router-member dialogs as the user fills them in,
// and the four-field address edit they share.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/kit/AddressDialogRules.h"
#include "ui/kit/CustomIPv4Ctrl.h"
#include "ui/kit/DlgChangeCluster.h"
#include "ui/kit/DlgProgramRouters.h"
#include "ui/kit/DlgPromptInterfaceAddress.h"
#include "ui/kit/DlgRemoveClusterMember.h"
#include "ui/kit/DlgRemoveRouterMember.h"
#include "ui/kit/IPv4EditFields.h"

namespace {

// Presses the dialog's OK button as the user does.
void PressOk(QDialog& dialog)
{
    // ASSERT_NE returns from this helper only. A dialog without a button box therefore records the
    // failure here, and the calling test goes on to its own checks.
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
        // The button is picked by its role and not by its caption, so the helper does not depend
        // on the language the dialog's texts are in.
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no OK button";
}

// Types into the field and on into whichever field has the focus next, as the keyboard does.
void Type(CCustomIPv4Ctrl& ctrl, int field, const char* text)
{
    // A field takes the keyboard focus only in the active window, so the window is activated
    // before setFocus. A test that shows several dialogs would otherwise risk typing into the
    // wrong one.
    QApplication::setActiveWindow(ctrl.window());
    ctrl.Field(field)->setFocus();
    for (const char* c = text; *c != '\0'; ++c) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : ctrl.Field(field), *c);
    }
}

} // namespace

TEST(IPv4EditFields, FieldsReadAsTheAddressInNetworkOrder)
{
    // Numbers above 255 are cut to 255 and not refused, while a text with anything but digits has
    // no value at all. Leading zeros do not change the base: "00012" is 12.
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    } fields[] = {{"", std::nullopt}, {"0", 0}, {"7", 7}, {"255", 255}, {"256", 255}, {"999", 255},
                  {"1a", std::nullopt}, {"-1", std::nullopt}, {"00012", 12}};
    for (const Case& c : fields)
        EXPECT_EQ(IPv4EditFields::FieldValue(c.text), c.value) << c.text;

    EXPECT_EQ(IPv4EditFields::AddressOf({"", "", "", ""}).Get(), 0u);
    // Get() gives the address in host order and Stored() in network order, so the stored value is
    // compared through htonl and the test holds on either byte order.
    EXPECT_EQ(IPv4EditFields::AddressOf({"10", "254", "254", "2"}).Stored(), htonl(0x0AFEFE02));
    // Byte by byte: 192 is C0, the field without a number counts as 00, 2 is 02, and 300 is cut to
    // 255, which is FF.
    EXPECT_EQ(IPv4EditFields::AddressOf({"192", "", "2", "300"}).Get(), 0xC00002FFu);
    IPv4 address;
    address.Set(0xC0000201);
    EXPECT_EQ(IPv4EditFields::TextsOf(address), (IPv4EditFields::Texts{"192", "0", "2", "1"}));
    EXPECT_TRUE(IPv4EditFields::IsBlank({"", "", "", ""}));
    // IsBlank goes by the texts and not by the address. A single typed "0" makes the edit not
    // blank, although the address is still 0.
    EXPECT_FALSE(IPv4EditFields::IsBlank({"", "", "0", ""}));
}

TEST(AddressDialogRules, NumberBoxes)
{
    // One text is put through both parsers. Spaces around the number are allowed, spaces inside it
    // are not. A number out of range gives no value and is not cut to the limit: 2147483648 is one
    // too many for Integer but fits Unsigned, and 4294967296 fits neither.
    struct Case {
        const char* text;
        std::optional<int32_t> integer;
        std::optional<uint32_t> positive;
    } cases[] = {
        {"0", 0, 0u},
        {" 12 ", 12, 12u},
        {"-7", -7, std::nullopt},
        {"2147483647", 2147483647, 2147483647u},
        {"2147483648", std::nullopt, 2147483648u},
        {"-2147483648", INT32_MIN, std::nullopt},
        {"4294967295", std::nullopt, 4294967295u},
        {"4294967296", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1x", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressDialogRules::Integer(c.text), c.integer) << c.text;
        EXPECT_EQ(AddressDialogRules::Unsigned(c.text), c.positive) << c.text;
    }
}

TEST(AddressDialogs, ChangeClusterLeftEmptyGivesNoAddressTwiceAndTypedOnesInOrder)
{
    // Qt widgets can only be built once a QApplication exists, so this call comes before the first
    // dialog in each test.
    TestQtApp();
    {
        CDlgChangeCluster dialog(nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.FromCtrl()->IsBlank());
        EXPECT_TRUE(dialog.ToCtrl()->IsBlank());
        PressOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetFrom().Get(), 0u);
        EXPECT_EQ(dialog.GetTo().Get(), 0u);
    }
    CDlgChangeCluster dialog(nullptr);
    dialog.show();
    Type(*dialog.FromCtrl(), 0, "192.0.2.1");
    Type(*dialog.ToCtrl(), 0, "10");
    Type(*dialog.ToCtrl(), 3, "300");
    // The getters are filled by OK and not by typing, unlike those of the interface prompt tested
    // below.
    EXPECT_EQ(dialog.GetFrom().Get(), 0u) << "nothing until OK";
    PressOk(dialog);
    EXPECT_EQ(dialog.GetFrom().Stored(), htonl(0xC0000201)) << "the dot moves on to the next field";
    EXPECT_EQ(dialog.GetTo().Get(), 0x0A0000FFu) << "300 is kept at 255";
    // The cut value is written back to the field as well, so the text on screen and the address
    // returned agree.
    EXPECT_EQ(dialog.ToCtrl()->Field(3)->text().toStdString(), "255");
}

TEST(AddressDialogs, RemoveClusterMemberCountsAnEditEvenWhenUndone)
{
    TestQtApp();
    CDlgRemoveClusterMember untouched(nullptr);
    EXPECT_EQ(untouched.windowTitle().toStdString(), GetLang().GetText(3020));
    EXPECT_EQ(untouched.Label()->text().toStdString(), GetLang().GetText(3021));
    untouched.show();
    // The address is set by code here, which must not raise the changed flag, yet OK still has to
    // deliver it.
    untouched.ClusterCtrl()->SetAddress(IPv4::Parse("192.0.2.0"));
    PressOk(untouched);
    EXPECT_FALSE(untouched.IsChanged()) << "only the user's edits count";
    EXPECT_EQ(untouched.GetCluster().Get(), 0xC0000200u);

    CDlgRemoveClusterMember dialog(nullptr);
    dialog.show();
    Type(*dialog.ClusterCtrl(), 1, "5");
    // Typing and deleting the 5 leaves the control as it was at the start, so IsChanged is the
    // only sign that the user touched it.
    QTest::keyClick(dialog.ClusterCtrl()->Field(1), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.ClusterCtrl()->IsBlank());
    PressOk(dialog);
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(dialog.GetCluster().Get(), 0u);
}

TEST(AddressDialogs, ProgramRoutersAtOnceGivesSerialOneAndAllRoutersAndRefusesNoNumber)
{
    TestQtApp();
    // The scope's window collects the message boxes in its boxes vector, where the test can count
    // them and read their text.
    MainWindowScope scope;
    {
        CDlgProgramRouters dialog(nullptr);
        dialog.show();
        // The preset 1 has to be selected when the dialog opens. Otherwise "4711" typed below
        // would be added to it and not replace it.
        EXPECT_TRUE(dialog.SerialEdit()->hasSelectedText());
        PressOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetSerialNumber(), 1u);
        EXPECT_EQ(dialog.GetRouterCount(), 0u);
    }
    CDlgProgramRouters dialog(nullptr);
    dialog.show();
    QTest::keyClicks(dialog.SerialEdit(), "4711");
    dialog.CountEdit()->selectAll();
    QTest::keyClicks(dialog.CountEdit(), "two");
    PressOk(dialog);
    EXPECT_TRUE(dialog.isVisible()) << "no number: the dialog stays open";
    ASSERT_EQ(scope.window.boxes.size(), 1u);
    EXPECT_EQ(scope.window.boxes[0].text, AddressDialogRules::UnsignedMessage());
    // A refused OK leaves the count at its earlier value, and the same dialog can be corrected and
    // confirmed afterwards.
    EXPECT_EQ(dialog.GetRouterCount(), 0u);
    dialog.CountEdit()->setText(QStringLiteral("3"));
    PressOk(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetSerialNumber(), 4711u) << "the typed text replaced the selected 1";
    EXPECT_EQ(dialog.GetRouterCount(), 3u);
}

TEST(AddressDialogs, RemoveRouterMemberStartsAtZeroOnceOpenAndTakesASignedNumber)
{
    TestQtApp();
    MainWindowScope scope;
    CDlgRemoveRouterMember dialog(nullptr);
    // The router number is -1 until the dialog is shown and becomes 0 on opening, so the order of
    // these checks matters.
    EXPECT_EQ(dialog.GetRouter(), -1);
    dialog.show();
    EXPECT_EQ(dialog.GetRouter(), 0);
    EXPECT_EQ(dialog.Label()->text().toStdString(), GetLang().GetText(1564) + ":");
    dialog.RouterEdit()->setText(QStringLiteral("R5"));
    PressOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(scope.window.boxes.size(), 1u);
    EXPECT_EQ(scope.window.boxes[0].text, AddressDialogRules::IntegerMessage());
    // The box is read with the signed parser, so -5 is accepted where the boxes of the program
    // routers dialog would refuse it.
    dialog.RouterEdit()->setText(QStringLiteral("-5"));
    PressOk(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetRouter(), -5);
}

TEST(AddressDialogs, TheInterfacePromptOffersItsAddressInNetworkOrderAndFollowsEachEdit)
{
    TestQtApp();
    {
        CDlgPromptInterfaceAddress dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle().toStdString(), GetLang().GetText(2533));
        EXPECT_EQ(dialog.OkButton()->text().toStdString(), GetLang().GetText(2569));
        EXPECT_EQ(dialog.CancelButton()->text().toStdString(), GetLang().GetText(2570));
        dialog.show();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetAddress().Stored(), htonl(0x0AFEFE02));
        EXPECT_EQ(IPv4Text(dialog.GetAddress()), "10.254.254.2");
    }
    CDlgPromptInterfaceAddress dialog(nullptr);
    dialog.show();
    // The last field holds the offered 2. Selecting it first lets the 9 replace it; otherwise both
    // digits would stand in the field.
    dialog.AddressCtrl()->Field(3)->selectAll();
    Type(*dialog.AddressCtrl(), 3, "9");
    EXPECT_EQ(IPv4Text(dialog.GetAddress()), "10.254.254.9") << "before OK";
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
