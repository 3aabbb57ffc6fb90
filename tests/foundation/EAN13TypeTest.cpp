#include "foundation/EAN13Type.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "foundation/Lang.h"
#include "tests/support/LogCapture.h"

namespace {

size_t Asserts() { return LinesContaining("Assert in file EAN13Type").size(); }

using Bcd = std::array<uint8_t, EAN13Type::kBcdBytes>;

Bcd BcdPairs(const EAN13Type& gtin)
{
    Bcd bytes{};
    for (uint32_t k = 0; k < bytes.size(); ++k)
        bytes[k] = gtin.GetBcdPair(k);
    return bytes;
}

} // namespace

TEST(EAN13Type, PacksTheLow13DigitsAndReadsThemBack)
{
    CaptureLog();
    struct Case {
        uint64_t number;
        Bcd bcd13;
        uint64_t readBack; // the 13 digits the form keeps
    };
    const Case cases[] = {
        {4012345678901, {0x40, 0x12, 0x34, 0x56, 0x78, 0x90, 0x10}, 4012345678901},
        {42, {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x20}, 42},
        {12345678901234, {0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x40}, 2345678901234},
        {9999999999999, {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x90}, 9999999999999},
        {0, {0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BcdPairs(EAN13Type(c.number)), c.bcd13) << c.number;
        uint8_t all[EAN13Type::kBcdBytes] = {};
        EAN13Type(c.number).GetBcdPairs(all);
        EXPECT_EQ(0, std::memcmp(all, c.bcd13.data(), sizeof all)) << c.number;
        EAN13Type back(77);
        back.SetFromBcd13(c.bcd13.data());
        EXPECT_EQ(back.Get(), c.readBack) << c.number;
    }
    EXPECT_EQ(Asserts(), 0u);

    EXPECT_EQ(EAN13Type(4012345678901).GetBcdPair(7), 0xFF);
    EXPECT_EQ(Asserts(), 1u);
}

TEST(EAN13Type, ReadsTheBcdFormsAsGiven)
{
    CaptureLog();
    struct Case {
        Bcd bcd;
        uint64_t from14;
        uint64_t from13;
    };
    const Case cases[] = {
        {{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}, 12345678901234, 1234567890123},
        // The low half of byte 6 is no digit of the 13-digit form.
        {{0x40, 0x12, 0x34, 0x56, 0x78, 0x90, 0x1F}, 40123456789025, 4012345678901},
        // Halves above 9 are not checked.
        {{0, 0, 0, 0, 0, 0, 0xFF}, 165, 15},
        {{0, 0, 0, 0, 0, 0xAB, 0}, 11100, 1110},
    };
    for (const Case& c : cases) {
        EAN13Type gtin;
        gtin.SetFromBcd14(c.bcd.data());
        EXPECT_EQ(gtin.Get(), c.from14);
        gtin.SetFromBcd13(c.bcd.data());
        EXPECT_EQ(gtin.Get(), c.from13);
    }

    EAN13Type gtin(123);
    gtin.SetFromBcd14(nullptr);
    gtin.SetFromBcd13(nullptr);
    EXPECT_EQ(gtin.Get(), 123u);
    EXPECT_EQ(Asserts(), 2u);
}

TEST(EAN13Type, TextsShowFourteenDigits)
{
    CaptureLog();
    EXPECT_EQ(EAN13Type(42).ToText(), "00000000000042");
    EXPECT_EQ(EAN13Type(12345678901234).ToText(), "12345678901234");
    EXPECT_EQ(EAN13Type(123456789012345).ToText(), "23456789012345");
    EXPECT_EQ(EAN13Type(0).ToText(), GetLang().GetTextA(1267));
    EXPECT_FALSE(EAN13Type(0).ToText().empty()) << "the English file names the missing GTIN";
    EXPECT_EQ(FormatGtin14(0), "00000000000000");
    EXPECT_EQ(FormatGtin14(UINT64_MAX), "44073709551615");
}

TEST(EAN13Type, FromTextReadsLeadingDigits)
{
    CaptureLog();
    struct Case {
        const char* text;
        uint64_t number;
        bool reported;
    };
    const Case cases[] = {
        {"0123", 123, false},
        {"  4012345678901", 4012345678901, false},
        {"42abc", 42, false},
        {"", 0, false},
        {"   ", 0, false},
        {"abc", 0, true},
        {"-5", 0, true},
        {"18446744073709551615", UINT64_MAX, false},
        {"99999999999999999999", UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        EAN13Type gtin(77);
        const size_t before = Asserts();
        EXPECT_TRUE(gtin.FromText(c.text)) << c.text;
        EXPECT_EQ(gtin.Get(), c.number) << c.text;
        EXPECT_EQ(Asserts() - before, c.reported ? 1u : 0u) << c.text;
    }
    EAN13Type gtin(77);
    EXPECT_FALSE(gtin.FromText(nullptr));
    EXPECT_EQ(gtin.Get(), 77u);
}

TEST(EAN13Type, KeepsTheNumberBigEndianAsTheRecordsDo)
{
    const EAN13Type gtin(0x0102030405060708ull);
    uint8_t bytes[8];
    std::memcpy(bytes, &gtin, sizeof bytes);
    for (uint8_t k = 0; k < 8; ++k)
        EXPECT_EQ(bytes[k], k + 1);
}

TEST(EAN13Type, LogsTheCaptionAndTheTextAtTheDetailLevel)
{
    CaptureLog();
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_INFO);
    DiagnosticsFeatureEntry entry = saved;
    EAN13Type(42).Log("Fitting");
    EXPECT_TRUE(LinesContaining("GTIN").empty()) << "not shown at the default levels";

    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_INFO, entry);
    EAN13Type(42).Log("Fitting");
    EAN13Type(7).Log(nullptr);
    GetDiagnostics().SetFeatureEntry(DF_INFO, saved);

    EXPECT_EQ(LinesContaining("Fitting - GTIN: 00000000000042").size(), 1u);
    EXPECT_EQ(LinesContaining(" - GTIN: 00000000000007").size(), 1u);
}
