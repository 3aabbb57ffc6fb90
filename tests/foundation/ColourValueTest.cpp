/*
 * Checks a colour held in eight bytes: the setters and the getters are compared with the raw
 * memory, where byte 0 is the kind and the components follow with their high byte first. FromBytes
 * and Bytes copy memory into and out of a value, so the tests can set up or see states that the
 * setters do not show. The tests that expect complaints start a log capture first and then count
 * the assertion lines.
 */
#include "foundation/ColourValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "foundation/ColourMaths.h"
#include "tests/support/LogCapture.h"

namespace {

// Fills the leading bytes of a value and leaves the rest zero. The copy has no bound of its own,
// so a caller may pass at most eight bytes.
ColourValue FromBytes(std::initializer_list<uint8_t> bytes)
{
    uint8_t raw[8] = {};
    std::copy(bytes.begin(), bytes.end(), raw);
    ColourValue value;
    // The cast to void* tells the compiler that overwriting a class object byte by byte is
    // intended.
    std::memcpy(static_cast<void*>(&value), raw, sizeof raw);
    return value;
}

std::array<uint8_t, 8> Bytes(const ColourValue& value)
{
    std::array<uint8_t, 8> raw{};
    std::memcpy(raw.data(), &value, raw.size());
    return raw;
}

std::string Text(const ColourValue& value, bool withSeparator, const char* label = nullptr)
{
    // The string starts with other text, so a ToText that appended instead of replacing would fail
    // the comparison.
    std::string out = "old text";
    value.ToText(&out, withSeparator, label);
    return out;
}

} // namespace

TEST(ColourValue, LayoutAsTheRoutersStoreIt)
{
    ColourValue value;
    // 0.3127 * 65536 = 20493.1 and 0.3290 * 65536 = 21561.3, so rounding and truncating give the
    // same stored numbers here.
    value.SetXY(0.3127, 0.3290);
    // x = 20493 (0x500D), y = 21561 (0x5439), most significant byte first.
    EXPECT_EQ(Bytes(value), (std::array<uint8_t, 8>{0x10, 0, 0x50, 0x0D, 0x54, 0x39, 0, 0}));
    EXPECT_EQ(value.GetKind(), kColourXY);
    EXPECT_DOUBLE_EQ(value.GetX(), 20493 / 65536.0);
    EXPECT_DOUBLE_EQ(value.GetY(), 21561 / 65536.0);
    // The word reads the bytes as the Windows program does, byte 0 lowest.
    EXPECT_EQ(value.GetWord(), 0x000039540D500010ull);

    ColourValue copy;
    copy.SetWord(value.GetWord());
    EXPECT_EQ(Bytes(copy), Bytes(value));
}

TEST(ColourValue, SetXYClampsAndClearsTheWord)
{
    CaptureLog();
    ColourValue value;
    // With all bits set beforehand, a byte that SetXY forgets to write would show up as 0xFF.
    value.SetWord(~0ull);
    value.SetXY(1.2, -0.1);
    EXPECT_EQ(Bytes(value), (std::array<uint8_t, 8>{0x10, 0, 0xFF, 0xFE, 0, 0, 0, 0})); // 65534 = 0.99997
    EXPECT_TRUE(LinesContaining("Assert in file").empty());

    // Not a number is stored as 0 and reported, unlike the silent clamping above; the valid y is
    // still stored, 0.5 * 65536 = 0x8000.
    value.SetXY(std::numeric_limits<double>::quiet_NaN(), 0.5);
    EXPECT_EQ(Bytes(value), (std::array<uint8_t, 8>{0x10, 0, 0, 0, 0x80, 0, 0, 0}));
    EXPECT_EQ(LinesContaining("Assert in file ColourCoordinate").size(), 1u);
}

TEST(ColourValue, GetKelvinOfTheMirekValue)
{
    // Kelvin is a million divided by the mirek value, brought down to a step of 25: 1000000 / 153
    // = 6535.9 gives 6525. Results outside the range end at its limits, so 700 gives 1666 rather
    // than 1428 and 10 gives 50000 rather than 100000. Zero gives 0 instead of a division by zero.
    const struct {
        uint16_t mirek;
        uint32_t kelvin;
    } cases[] = {{370, 2700}, {153, 6525}, {0, 0}, {700, 1666}, {10, 50000}};
    for (const auto& c : cases) {
        const ColourValue value = FromBytes({kColourTemperature, 0, static_cast<uint8_t>(c.mirek >> 8),
                                             static_cast<uint8_t>(c.mirek)});
        EXPECT_EQ(value.GetKelvin(), c.kelvin) << c.mirek;
    }
}

TEST(ColourValue, SetMirekClearsTheWord)
{
    ColourValue value;
    value.SetWord(~0ull);
    value.SetMirek(0x0172); // 370
    EXPECT_EQ(Bytes(value), (std::array<uint8_t, 8>{kColourTemperature, 0, 0x01, 0x72, 0, 0, 0, 0}));
    EXPECT_EQ(value.GetKelvin(), 2700u);
    // The setter stores the extreme value unchanged.
    value.SetMirek(0xFFFF);
    EXPECT_EQ(Bytes(value), (std::array<uint8_t, 8>{kColourTemperature, 0, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(ColourValue, FromHueAndSaturation)
{
    const struct {
        float hue, saturation; // 0..1
    } cases[] = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.2f}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << " / " << c.saturation);
        float x = 0, y = 0;
        // This function takes degrees and percent, while the setters take fractions or fractions
        // times 51200. Hue 0.25 and saturation 0.5 become 90 and 50 here, and 12800 and 25600 in
        // the scaled form.
        HueSaturationToXY(c.hue * 360, c.saturation * 100, x, y);
        ColourValue expected;
        expected.SetXY(x, y);

        ColourValue value;
        value.SetFromHueSaturation(c.hue, c.saturation);
        EXPECT_EQ(value.GetWord(), expected.GetWord());
        ColourValue scaled;
        scaled.SetFromHueSaturation51200(static_cast<uint32_t>(c.hue * 51200), static_cast<uint32_t>(c.saturation * 51200));
        EXPECT_EQ(scaled.GetWord(), expected.GetWord());
    }
    ColourValue white;
    // Without saturation the hue has no effect and the result is the white point. The tolerance of
    // 1e-4 leaves room for the storage step of 1/65536, about 0.000015.
    white.SetFromHueSaturation(0.3f, 0);
    EXPECT_NEAR(white.GetX(), 0.3127, 1e-4);
    EXPECT_NEAR(white.GetY(), 0.3290, 1e-4);
}

TEST(ColourValue, ToText)
{
    CaptureLog();
    ColourValue xy;
    xy.SetXY(0.3127, 0.3290);
    // The label goes directly after the word Colour in an x/y text and is left out of a
    // temperature text. Kinds without a text of their own print the whole word as 16 hex digits,
    // so byte 7 comes first and the kind last.
    const struct {
        ColourValue value;
        bool separator;
        const char* label;
        const char* text;
    } cases[] = {
        {ColourValue(), false, nullptr, "No Colour"},
        {ColourValue(), true, nullptr, ", No Colour"},
        {xy, false, nullptr, "Colour x = 0.31, y = 0.33"},
        {xy, true, " (scene 3)", ", Colour (scene 3) x = 0.31, y = 0.33"},
        {FromBytes({kColourTemperature, 0, 0x01, 0x72}), false, nullptr, "Colour Temperature = 2700K"},
        {FromBytes({kColourTemperature, 0, 0x00, 0x0A}), true, "ignored", ", Colour Temperature = 50000K"},
        {FromBytes({kColourIgnore}), false, nullptr, "Colour Ignore"},
        {FromBytes({kColourIgnore}), true, nullptr, ", Colour Ignore"},
        // All 64 bits, also above the low 32.
        {FromBytes({kColourRGBWAF, 0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), false, nullptr,
         "Colour ?? = BC9A785634120080"},
        {FromBytes({kColourPrimaryN, 0, 0, 3}), true, nullptr, ", Colour ?? = 0000000003000040"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.value, c.separator, c.label), c.text);
    EXPECT_TRUE(LinesContaining("Assert in file").empty());

    // A null target is reported once and the call returns.
    xy.ToText(nullptr, true);
    EXPECT_EQ(LinesContaining("Assert in file ColourValue").size(), 1u);
}
