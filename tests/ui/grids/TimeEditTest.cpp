// The four-field duration edit: its value in hundredths both ways, the
// field keys, typing, and the owner told of every change the user makes.
#include "ui/grids/TimeEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Bed {
    Bed()
    {
        edit.SetNotifyHandler([this] { ++notified; });
    }
    CTimeEdit edit;
    int notified = 0;
};

TEST(TimeEditTest, TheValueGoesToTheFieldsAndBack)
{
    Bed bed;
    EXPECT_EQ(bed.edit.GetText(), "00:00:00.00");
    struct Case {
        uint32_t value;
        const char* text;
    };
    const Case cases[] = {{0, "00:00:00.00"},       {1, "00:00:00.01"},       {9050, "00:01:30.50"},
                          {372340, "01:02:03.40"}, {16559999, "45:59:59.99"}};
    for (const Case& c : cases) {
        bed.edit.SetValue(c.value);
        EXPECT_EQ(bed.edit.GetText(), c.text);
        EXPECT_EQ(bed.edit.GetValue(), c.value);
    }
    EXPECT_EQ(bed.notified, 0);
    // 46 hours is out of the hours' range: they stay, the rest is taken.
    bed.edit.SetValue(46 * 360000u + 6000u);
    EXPECT_EQ(bed.edit.GetText(), "45:01:00.00");
}

TEST(TimeEditTest, HMAndSPickTheFields)
{
    Bed bed;
    struct Case {
        uint32_t key;
        int field;
    };
    const Case cases[] = {{CTimeEdit::kKeyS, 2}, {CTimeEdit::kKeyH, 0}, {CTimeEdit::kKeyH, 3},
                          {CTimeEdit::kKeyM, 1}, {CTimeEdit::kKeyH, 0}};
    for (const Case& c : cases) {
        bed.edit.OnKeyDown(c.key);
        EXPECT_EQ(bed.edit.GetCurrentField(), c.field) << c.key;
    }
    EXPECT_EQ(bed.notified, 0);
}

TEST(TimeEditTest, UpAndDownWrapAndBackspaceAndDeleteReset)
{
    Bed bed;
    bed.edit.SetValue(45 * 360000u + 30 * 6000u);
    bed.edit.SelectField(0);
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyUp);
    EXPECT_EQ(bed.edit.GetText(), "00:30:00.00");
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyDown);
    EXPECT_EQ(bed.edit.GetText(), "45:30:00.00");
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyRight);
    EXPECT_EQ(bed.edit.GetCurrentField(), 1);
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyBack);
    EXPECT_EQ(bed.edit.GetText(), "45:00:00.00");
    bed.edit.SelectField(0);
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyDelete);
    EXPECT_EQ(bed.edit.GetValue(), 0u);
    bed.edit.SelectField(3);
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyDown);
    EXPECT_EQ(bed.edit.GetText(), "00:00:00.99");
    EXPECT_EQ(bed.notified, 5);
    // Moving between the fields changes nothing.
    bed.edit.OnKeyDown(CGCMultiFieldEdit::kKeyLeft);
    EXPECT_EQ(bed.notified, 5);
}

TEST(TimeEditTest, TypedDigitsFillTheCurrentFieldAndLettersDoNothing)
{
    Bed bed;
    bed.edit.SelectField(1);
    bed.edit.OnChar('4');
    bed.edit.OnChar('2');
    EXPECT_EQ(bed.edit.GetText(), "00:42:00.00");
    EXPECT_EQ(bed.edit.GetValue(), 42u * 6000u);
    EXPECT_EQ(bed.notified, 2);
    bed.edit.OnChar('x');
    bed.edit.OnChar('h');
    EXPECT_EQ(bed.notified, 2);
    EXPECT_EQ(bed.edit.GetCurrentField(), 1);
}

} // namespace
