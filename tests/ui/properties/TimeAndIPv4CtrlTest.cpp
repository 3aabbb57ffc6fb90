// The time and IPv4 multi-field controls: the texts of stored values, what
// the fields give back, and what characters and keys do to the current field
// and to the modified flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IPv4.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/MFEIPAddressCtrl.h"
#include "ui/properties/TimeCtrl.h"

namespace {

// The slots are hours, minutes, seconds and hundredths, and each entry starts with its least and
// greatest value.
const std::vector<TimeFieldRange> kClock{{0, 23, 1}, {0, 59, 1}, {0, 59, 1}, {0, 99, 1}};

// Bit n of the mask picks slot n, and the ranges come out in slot order. Mask 6 has bits 1 and 2
// and gives minutes and seconds; mask 0 gives an empty vector.
std::vector<TimeFieldRange> RangesOf(uint8_t mask)
{
    std::vector<TimeFieldRange> ranges;
    for (int slot = 0; slot < 4; ++slot) {
        if ((mask & (1u << slot)) != 0)
            ranges.push_back(kClock[slot]);
    }
    return ranges;
}

TEST(TimeCtrl, StoredValuesShowForTheirMask)
{
    // The unit of the value depends on the mask. With the hundredths shown it counts hundredths:
    // 123456 is 1234.56 seconds, or 20 minutes and 34.56 seconds. Without them it counts seconds:
    // 754 = 12 * 60 + 34. So "12:34" stands for 754 under mask 6 and for 1234 under mask 12.
    struct Case {
        uint8_t mask;
        uint32_t value;
        const char* text;
        uint32_t readBack;
    } cases[] = {
        {15, 123456, "00:20:34.56", 123456},
        {3, 3725, "01:02", 3720}, // the seconds are not shown, so they are lost
        {7, 86399, "23:59:59", 86399},
        {6, 754, "12:34", 754},
        {12, 1234, "12:34", 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTimeCtrl time(c.mask, RangesOf(c.mask));
        // The stored value is set directly, and SetTime then carries it into the fields; the text
        // is read only after that.
        time.m_value = c.value;
        time.SetTime();
        EXPECT_EQ(time.GetText(), c.text);
        uint32_t value = 0;
        time.GetTime(value);
        EXPECT_EQ(value, c.readBack);
        // IsChanged compares what the fields give back with the stored value, so 3725 under mask 3
        // counts as changed although nobody typed. The modified flag follows input only and stays
        // false.
        EXPECT_EQ(time.IsChanged(), c.readBack != c.value);
        EXPECT_FALSE(time.m_bModified);
    }
}

TEST(TimeCtrl, ANewControlShowsItsMaximaAndAnEmptyMaskCountsAsSeven)
{
    CaptureLog();
    CTimeCtrl full(15, kClock);
    EXPECT_EQ(full.GetText(), "23:59:59.99");
    // The width of a field follows its range: a maximum of 9999 gets four digits.
    CTimeCtrl wide(3, {{0, 9999, 1}, {0, 59, 1}});
    EXPECT_EQ(wide.GetText(), "9999:59");
    // This is checked before the next control is made, because the empty mask logs an assert line
    // of its own.
    EXPECT_TRUE(LinesContaining("Assert in file").empty());

    CTimeCtrl empty(0, RangesOf(7));
    EXPECT_EQ(empty.GetFieldMask(), 7);
    EXPECT_EQ(empty.GetText(), "23:59:59");
    EXPECT_EQ(LinesContaining("Assert in file TimeHelper").size(), 1u);
}

TEST(TimeCtrl, KeysAndCharactersActOnTheFieldAtTheCurrentPosition)
{
    // A step is one keystroke: the key goes to OnKeyDown first and the character to OnChar after
    // it, and a zero leaves that half out.
    struct Step {
        uint32_t key; // 0: a character only
        char ch;
    };
    // A wrap stays in its field: Up on 23 hours gives 00 and touches nothing else. Digits build up
    // a number, so 4 and 2 make 42 minutes. Left from the first field goes round to the last,
    // which is why Delete clears the 56 hundredths and not the hours.
    struct Case {
        const char* name;
        uint8_t mask;
        uint32_t value;
        std::vector<Step> steps;
        const char* text;
        bool modified;
    } cases[] = {
        {"Up on 23 hours wraps", 7, 23 * 3600, {{CTimeCtrl::kKeyUp, 0}}, "00:00:00", true},
        {"Down on 0 minutes wraps", 7, 0, {{CTimeCtrl::kKeyRight, 0}, {CTimeCtrl::kKeyDown, 0}}, "00:59:00", true},
        {"typed minutes", 6, 0, {{'4', '4'}, {'2', '2'}}, "42:00", true},
        {"the second position of minutes:seconds is the seconds", 6, 0,
         {{CTimeCtrl::kKeySpace, ' '}, {'7', '7'}}, "00:07", true},
        {"Delete resets", 15, 123456, {{CTimeCtrl::kKeyLeft, 0}, {CTimeCtrl::kKeyDelete, 0}}, "00:20:34.00", true},
        {"a letter changes nothing", 3, 3600, {{'A', 'a'}}, "01:00", false},
        {"moving changes nothing", 3, 3600, {{CTimeCtrl::kKeyRight, 0}, {CTimeCtrl::kKeyLeft, 0}}, "01:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTimeCtrl time(c.mask, RangesOf(c.mask));
        time.m_value = c.value;
        time.SetTime();
        for (const Step& s : c.steps) {
            if (s.key != 0)
                time.OnKeyDown(s.key);
            if (s.ch != 0)
                time.OnChar(s.ch);
        }
        EXPECT_EQ(time.GetText(), c.text);
        EXPECT_EQ(time.m_bModified, c.modified);
    }
}

TEST(MFEIPv4Ctrl, OctetsAreFiveCharactersRightAlignedBeforeOneBlank)
{
    // Four fields of five characters and three dots make the 23 characters checked below. An octet
    // is set right in the first four characters and followed by a blank, so 10 becomes "  10 ".
    struct Case {
        uint32_t address;
        const char* text;
    } cases[] = {
        {0xC0A8010A, " 192 . 168 .   1 .  10 "},
        {0x00000000, "   0 .   0 .   0 .   0 "},
        {0xFFFFFFFF, " 255 . 255 . 255 . 255 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMFEIPv4Ctrl control;
        control.m_address = IPv4(NetU32(c.address));
        control.SetAddress();
        EXPECT_EQ(control.GetText(), c.text);
        EXPECT_EQ(control.GetText().size(), 23u);
        IPv4 read;
        control.GetAddress(read);
        EXPECT_EQ(read.Get(), c.address);
        EXPECT_FALSE(control.IsChanged());
    }
    // A control that was never given an address shows zeros, not blanks.
    EXPECT_EQ(CMFEIPv4Ctrl().GetText(), "   0 .   0 .   0 .   0 ");
}

TEST(MFEIPv4Ctrl, TypingStaysInItsFieldAndDotMovesOn)
{
    CMFEIPv4Ctrl control;
    control.m_address = IPv4(NetU32(0xC0A8010A));
    control.SetAddress();
    std::vector<std::string> shown;
    for (const char c : std::string("300")) {
        control.OnChar(c);
        // The first five characters are the first field, the only one typing may change here.
        shown.push_back(control.GetText().substr(0, 5));
    }
    // The third digit would make 300, more than an octet holds, and the field shows 0 instead.
    EXPECT_EQ(shown, (std::vector<std::string>{"   3 ", "  30 ", "   0 "}));
    EXPECT_EQ(control.GetCurrentField(), 0) << "typing never moves on";
    EXPECT_TRUE(control.m_bModified);
    EXPECT_TRUE(control.IsChanged());
    // The fourth dot finds the last field current and stays there; it does not go round to the
    // first.
    for (const int field : {1, 2, 3, 3}) {
        control.OnChar('.');
        EXPECT_EQ(control.GetCurrentField(), field);
    }
    EXPECT_EQ(control.GetText(), "   0 . 168 .   1 .  10 ");

    // The other octets of the word given stay only where there is no field.
    IPv4 read(NetU32(0x01020304));
    control.GetAddress(read);
    EXPECT_EQ(read.Get(), 0x00A8010Au);
}

TEST(MFEIPv4Ctrl, StepsWrapAndSetTheModifiedFlag)
{
    // The first field is current in a new control, so every key acts on the top octet. Up on 255
    // and Down on 0 wrap within it and leave the other three at zero, without a carry.
    struct Case {
        uint32_t address;
        uint32_t key;
        uint32_t result;
    } cases[] = {
        {0xFF000000, CMFEIPv4Ctrl::kKeyUp, 0x00000000},
        {0x00000000, CMFEIPv4Ctrl::kKeyDown, 0xFF000000},
        {0x0A000000, CMFEIPv4Ctrl::kKeyBack, 0x00000000},
        {0x0A000000, CMFEIPv4Ctrl::kKeyDelete, 0x00000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CMFEIPv4Ctrl control;
        control.m_address = IPv4(NetU32(c.address));
        control.SetAddress();
        // The flag must be down after SetAddress, or the check at the end would not show that the
        // key raised it.
        ASSERT_FALSE(control.m_bModified);
        control.OnKeyDown(c.key);
        IPv4 read;
        control.GetAddress(read);
        EXPECT_EQ(read.Get(), c.result);
        EXPECT_TRUE(control.m_bModified);
    }
}

} // namespace
