#include <gtest/gtest.h>

#include <QDialog>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>

#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/CtrlEditDoubleModel.h"
#include "ui/kit/ControlNotifyEvent.h"

namespace {

CCtrlEditDoubleModel UnitRange()
{
    CCtrlEditDoubleModel model;
    model.Init(2, "", -1, true, 0.0, 1.0, "", 0x8001);
    return model;
}

} // namespace

TEST(CtrlEditDoubleModel, TakesOnlyBackspaceSignsPointAndDigits)
{
    for (char32_t c : {U'\b', U'+', U'-', U'.', U'0', U'5', U'9'})
        EXPECT_TRUE(CCtrlEditDoubleModel::IsAcceptedCharacter(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U'a', U'e', U',', U' ', U'/', U':', U'\r', U'\x16', U'\u00e9'})
        EXPECT_FALSE(CCtrlEditDoubleModel::IsAcceptedCharacter(c)) << static_cast<unsigned>(c);
}

TEST(CtrlEditDoubleModel, TextReadsAsItsLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"1.5", 1.5}, {"", 0}, {"-", 0}, {"..5", 0}, {"-.5", -0.5}, {"1.2.3", 1.2},
                          {"3-4", 3}, {"+2", 2}, {"--1", 0}, {"0.75+", 0.75}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CCtrlEditDoubleModel::ReadText(c.text), c.value) << c.text;
}

TEST(CtrlEditDoubleModel, GetValueIsClampedWhileTheStoredValueIsNot)
{
    struct Case {
        double stored;
        double value;
        bool corrected;
        double bound;
    };
    const Case cases[] = {{1.5, 1.0, true, 1.0}, {-0.2, 0.0, true, 0.0}, {0.4, 0.4, false, 0}, {1.0, 1.0, false, 0}};
    for (const Case& c : cases) {
        CCtrlEditDoubleModel model = UnitRange();
        model.StoreValue(c.stored);
        EXPECT_DOUBLE_EQ(model.GetStoredValue(), c.stored);
        EXPECT_DOUBLE_EQ(model.GetValue(), c.value);
        EXPECT_EQ(model.RangeCorrection().has_value(), c.corrected) << c.stored;
        if (c.corrected) {
            EXPECT_DOUBLE_EQ(*model.RangeCorrection(), c.bound);
        }
    }
}

TEST(CtrlEditDoubleModel, WithoutRangeNothingIsClamped)
{
    CCtrlEditDoubleModel model;
    model.Init(1, "lx", 7, false, 0.0, 1.0, "owner", 0);
    EXPECT_EQ(model.SetValue(250.04), "250.0");
    EXPECT_DOUBLE_EQ(model.GetValue(), 250.04);
    EXPECT_FALSE(model.RangeCorrection().has_value());
    EXPECT_EQ(model.GetUnitText(), "lx");
    EXPECT_EQ(model.GetOwnerText(), "owner");
    EXPECT_EQ(model.GetBuddyId(), 7);
}

TEST(CtrlEditDoubleModel, SetValueOutsideTheRangeIsReportedAndClamped)
{
    CaptureLog();
    CCtrlEditDoubleModel model = UnitRange();
    EXPECT_EQ(model.SetValue(0.333), "0.33");
    EXPECT_TRUE(LinesContaining("Assert in file CtrlEditDoubleModel").empty());
    EXPECT_EQ(model.SetValue(2.0), "1.00");
    EXPECT_EQ(model.SetValue(-2.0, 3), "0.000");
    EXPECT_DOUBLE_EQ(model.GetStoredValue(), 0.0);
    EXPECT_EQ(model.GetDecimals(), 3);
    EXPECT_EQ(LinesContaining("Assert in file CtrlEditDoubleModel").size(), 2u);
}

namespace {

struct Notice {
    unsigned message;
    int id;
    int param;
};

struct EditFixture {
    QApplication& app = KitTestApp();
    QWidget window;
    CCtrlEditDouble* edit;
    std::vector<Notice> notices;

    EditFixture()
    {
        edit = new CCtrlEditDouble(&window);
        edit->SetControlId(1201);
        edit->Init(2, "", -1, true, 0.0, 1.0, "", 0x8001);
        QObject::connect(edit, &CCtrlEditDouble::NotifyParent, [this](unsigned message, int id, int param) {
            notices.push_back({message, id, param});
        });
    }
};

} // namespace

TEST(CtrlEditDouble, EnterClampsRewritesAndTellsTheParent)
{
    EditFixture f;
    QTest::keyClicks(f.edit, "1.5");
    EXPECT_EQ(f.edit->text(), "1.5");
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 1.0); // clamped already while typing
    EXPECT_TRUE(f.notices.empty());
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.edit->text(), "1.00");
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices[0].message, 0x8001u);
    EXPECT_EQ(f.notices[0].id, 1201);
    EXPECT_EQ(f.notices[0].param, 1);
}

TEST(CtrlEditDouble, ValidateReportsAValueOutsideTheRange)
{
    EditFixture f;
    QTest::keyClicks(f.edit, "1.5");
    EXPECT_FALSE(f.edit->Validate());
    EXPECT_EQ(f.edit->text(), "1.00");
    EXPECT_TRUE(f.edit->Validate());
    EXPECT_EQ(f.notices.size(), 2u);
}

TEST(CtrlEditDouble, LettersAreDroppedAndEditingKeysStoreTheValue)
{
    EditFixture f;
    QTest::keyClicks(f.edit, "0.4x5e");
    EXPECT_EQ(f.edit->text(), "0.45");
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 0.45);
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 0.4);
    QTest::keyClick(f.edit, Qt::Key_Home);
    QTest::keyClick(f.edit, Qt::Key_Delete);
    EXPECT_EQ(f.edit->text(), ".4");
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 0.4);
    EXPECT_TRUE(f.notices.empty());
}

TEST(CtrlEditDouble, AClickReformatsAndTheLossOfFocusApplies)
{
    EditFixture f;
    QTest::keyClicks(f.edit, "0.5");
    QTest::mouseClick(f.edit, Qt::LeftButton);
    EXPECT_EQ(f.edit->text(), "0.50");
    EXPECT_TRUE(f.notices.empty());
    f.edit->selectAll();
    QTest::keyClicks(f.edit, "-3");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(f.edit, &out);
    EXPECT_EQ(f.edit->text(), "0.00");
    EXPECT_EQ(f.notices.size(), 1u);
}

TEST(CtrlEditDouble, LosingTheFocusWhileValidatingDoesNotApplyAgain)
{
    EditFixture f;
    int focusLosses = 0;
    QObject::connect(f.edit, &CCtrlEditDouble::NotifyParent, [&f, &focusLosses](unsigned, int, int) {
        // The parent's answer takes the focus away, as a window it opens would.
        if (++focusLosses > 3)
            return;
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(f.edit, &out);
    });
    QTest::keyClicks(f.edit, "7");
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(focusLosses, 1);
    EXPECT_EQ(f.edit->text(), "1.00");
}

TEST(CtrlEditDouble, DoubleClickSelectsTheWholeText)
{
    EditFixture f;
    f.edit->SetValue(0.25);
    EXPECT_EQ(f.edit->text(), "0.25");
    QTest::mouseDClick(f.edit, Qt::LeftButton, Qt::NoModifier, QPoint(3, f.edit->height() / 2));
    EXPECT_EQ(f.edit->selectedText(), "0.25");
}

TEST(CtrlEditDouble, AMissingBuddyIsReportedWhenTheFocusGoes)
{
    CaptureLog();
    EditFixture f;
    f.edit->Init(2, "", 77, true, 0.0, 1.0, "", 0);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(f.edit, &out);
    EXPECT_EQ(LinesContaining("Assert in file CtrlEditDouble line").size(), 1u);
    QWidget buddy(&f.window);
    buddy.setProperty(CCtrlEditDouble::kControlIdProperty, 77);
    QApplication::sendEvent(f.edit, &out);
    EXPECT_EQ(LinesContaining("Assert in file CtrlEditDouble line").size(), 1u);
}

TEST(CtrlEditDouble, RefusedKeysReachTheDialogSoEscapeClosesIt)
{
    KitTestApp();
    QDialog dialog;
    auto* edit = new CCtrlEditDouble(&dialog);
    edit->Init(2, "", -1, true, 0.0, 1.0, "", 0);
    dialog.show();
    edit->setFocus();
    QTest::keyClicks(edit, "0.5a");
    EXPECT_EQ(edit->text(), "0.5");
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

namespace {

// A dialog-like parent that keeps the messages its fields send it.
class NoticeWindow : public QWidget {
public:
    std::vector<Notice> received;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() >= QEvent::User) {
            const auto* notice = static_cast<ControlNotifyEvent*>(event);
            EXPECT_EQ(event->type(), ControlNotifyEvent::TypeOf(notice->Message()));
            received.push_back({notice->Message(), notice->ControlId(), notice->Param()});
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

TEST(CtrlEditDouble, TheParentIsSentTheNotifyMessageAtOnce)
{
    KitTestApp();
    NoticeWindow window;
    auto* edit = new CCtrlEditDouble(&window);
    edit->SetControlId(1202);
    edit->Init(2, "", -1, true, 0.0, 1.0, "", 0x8002);
    QTest::keyClicks(edit, "1.5");
    EXPECT_TRUE(window.received.empty());
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(window.received.size(), 1u); // sent, not posted: there before Enter returns
    EXPECT_EQ(window.received[0].message, 0x8002u);
    EXPECT_EQ(window.received[0].id, 1202);
    EXPECT_EQ(window.received[0].param, 1);

    edit->Init(2, "", -1, true, 0.0, 1.0, "", 0); // no message: the parent hears nothing
    EXPECT_TRUE(edit->Validate());
    EXPECT_EQ(window.received.size(), 1u);
}
