/*
 * Pins down how CGtin takes a number apart and converts it: check digit, company prefix and item
 * reference, packed decimal bytes, text, six network bytes and the trace line. The value is held
 * as a plain integer, so leading zeros are lost and the cuts depend on how many digits remain.
 * Tests of bad input and of tracing read the captured log, so they call CaptureLog first.
 */
#include "model/records/Gtin.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

constexpr uint64_t kRestricted = 2001234567893; // GS1 restricted-circulation range

TEST(Gtin, CheckDigit)
{
    struct Case {
        uint64_t value;
        uint8_t checkDigit;
        bool valid;
    };
    // The digits before the last one are weighted 1 and 3 in turn, the rightmost of them with 3.
    // For 2001234567893 the sum is 2+0+0+3+2+9+4+15+6+21+8+27 = 97, and 3 more reach 100, so the
    // check digit is 3. The value 1 has only zeros before its last digit, which gives 0 and not 1.
    const Case cases[] = {
        {kRestricted, 3, true},
        {4006381333931, 1, true},
        {9780306406157, 7, true},
        {4006381333932, 1, false},
        {0, 0, true},
        {1, 0, false},
        // A 14-digit value: the leading digit takes no part.
        {92001234567893, 3, true},
    };
    for (const Case& c : cases) {
        const CGtin gtin(c.value);
        EXPECT_EQ(gtin.ComputeCheckDigit(), c.checkDigit) << c.value;
        EXPECT_EQ(gtin.IsCheckDigitValid(), c.valid) << c.value;
    }
}

TEST(Gtin, CompanyPrefixAndItemReferenceAreCutFromTheDecimalText)
{
    struct Case {
        uint64_t value;
        uint32_t prefix;
        uint32_t item;
    };
    // The first seven digits are the prefix and up to five after them the item: 2001234 56789 3
    // leaves the check digit out, and 9200123 45678 93 leaves out two digits.
    const Case cases[] = {
        {kRestricted, 2001234, 56789},
        {0, 0, 0},
        {1234567, 1234567, 0},     // seven digits: no item reference
        {123456789, 1234567, 89},     // fewer than twelve digits
        {501234500121, 5012345, 121}, // a dropped leading zero shifts the cut
        {92001234567893, 9200123, 45678},
    };
    for (const Case& c : cases) {
        const CGtin gtin(c.value);
        EXPECT_EQ(gtin.GetCompanyPrefix(), c.prefix) << c.value;
        EXPECT_EQ(gtin.GetItemReference(), c.item) << c.value;
    }
    // Composed again from its parts, with the check digit computed.
    EXPECT_EQ(CGtin::Compose(2001234, 56789).GetValue(), kRestricted);
    // The item is padded to five digits before the check digit is worked out: 172 becomes 00172,
    // the weighted sum is 36, and the last digit is 4.
    EXPECT_EQ(CGtin::Compose(2001234, 12192).GetValue(), 2001234121927u);
    EXPECT_EQ(CGtin::Compose(2001234, 172).GetValue(), 2001234001724u);
}

TEST(Gtin, BcdFormsRoundTrip)
{
    // Thirteen digits fill six and a half bytes from the left, so the low half of the last byte is
    // a zero that is no part of the number.
    const std::array<uint8_t, 7> expected = {0x20, 0x01, 0x23, 0x45, 0x67, 0x89, 0x30};
    const CGtin gtin(kRestricted);
    std::array<uint8_t, 7> bytes{};
    for (uint32_t i = 0; i < 7; ++i)
        bytes[i] = gtin.GetBcdByte(i);
    EXPECT_EQ(bytes, expected);

    // Starting from 77 shows that decoding replaces the old value.
    CGtin back(77);
    back.FromBcd(bytes.data());
    EXPECT_EQ(back.GetValue(), kRestricted);

    // Digits in front of the thirteenth from the right are dropped.
    EXPECT_EQ(CGtin(92001234567893).GetBcdByte(0), 0x20);

    // FromBcdBytes reads all fourteen half bytes, unlike FromBcd, so here the last digit is 9 and
    // the leading zero vanishes in the integer.
    const uint8_t fourteen[7] = {0x09, 0x20, 0x01, 0x23, 0x45, 0x67, 0x89};
    CGtin wide;
    wide.FromBcdBytes(fourteen);
    EXPECT_EQ(wide.GetValue(), 9200123456789u);
}

TEST(Gtin, BadBcdArgumentsAreReportedAndChangeNothing)
{
    CaptureLog();
    CGtin gtin(kRestricted);
    EXPECT_EQ(gtin.GetBcdByte(7), 0xFF);
    gtin.FromBcd(nullptr);
    gtin.FromBcdBytes(nullptr);
    EXPECT_EQ(gtin.GetValue(), kRestricted);
    // One report for the index 7, past the seven bytes, and one for each null pointer.
    EXPECT_EQ(AllAsserts(), 3u);
}

TEST(Gtin, TextAndNetworkForms)
{
    struct Case {
        const char* text;
        uint64_t value;
    };
    const Case cases[] = {
        {"2001234567893", kRestricted},
        {"  2001234567893", kRestricted},
        {"+42", 42},
        {"12ab34", 12},
        {"abc", 0},
        {"", 0},
        {"-1", UINT64_MAX}, // the signed reading, taken as it comes
    };
    for (const Case& c : cases) {
        // The start value 5 proves that text without a number sets 0 and does not keep what was
        // there.
        CGtin gtin(5);
        gtin.FromText(c.text);
        EXPECT_EQ(gtin.GetValue(), c.value) << c.text;
    }
    EXPECT_EQ(CGtin(0).ToString(), "0");
    EXPECT_EQ(CGtin(kRestricted).ToString(), "2001234567893");

    // The highest byte comes first: 0x01 in the fifth place and 0x00 in the sixth make 256.
    const uint8_t bytes[6] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
    CGtin gtin;
    gtin.FromNetworkBytes(bytes);
    EXPECT_EQ(gtin.GetValue(), 256u);
    const uint8_t high[6] = {0x01, 0xD2, 0x0A, 0x3F, 0x3B, 0x45};
    gtin.FromNetworkBytes(high);
    EXPECT_EQ(gtin.GetValue(), 0x01D20A3F3B45u);
}

TEST(Gtin, NoGtinEqualsNothing)
{
    // Zero means that there is no GTIN, so two such objects do not match each other.
    EXPECT_FALSE(CGtin(0).Equals(CGtin(0)));
    EXPECT_TRUE(CGtin(kRestricted).Equals(CGtin(kRestricted)));
    EXPECT_FALSE(CGtin(kRestricted).Equals(CGtin(kRestricted + 1)));
}

TEST(Gtin, TraceAtTheDetailLevelOnly)
{
    CaptureLog();
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_DEVICES);
    CGtin(kRestricted).Trace(DF_DEVICES, "Seen GTIN: ");
    EXPECT_TRUE(LinesContaining("Seen GTIN: ").empty());

    LetThrough(DF_DEVICES, DL_DETAIL);
    CGtin(kRestricted).Trace(DF_DEVICES, "Seen GTIN: ");
    const std::vector<std::string> lines = LinesContaining("Seen GTIN: ");
    ASSERT_EQ(lines.size(), 1u);
    // The trace pads to fourteen digits, so a thirteen-digit value gets a zero in front.
    EXPECT_NE(lines[0].find("Seen GTIN: 02001234567893"), std::string::npos) << lines[0];
    GetDiagnostics().SetFeatureEntry(DF_DEVICES, saved);
}

} // namespace
