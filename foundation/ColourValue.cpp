/*
 * Builds a colour word from mirek, Kelvin, x and y, or hue and saturation, and turns it back into
 * Kelvin, a 64-bit number or text. Each setter replaces the whole value: the temperature ones end
 * in SetWord, and the hue ones convert to a chromaticity and end in SetXY. Other kinds can still
 * arrive through SetWord, and ToText prints those it has no wording for as raw hex.
 */
#include "foundation/ColourValue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

// GetWord and SetWord move the object through memcpy, which is defined only for a trivially
// copyable type.
static_assert(std::is_trivially_copyable_v<ColourValue>, "copied whole, as eight bytes");

namespace {

constexpr uint32_t kTextChromaticity = 100;
constexpr uint32_t kTextNoColour = 125;
constexpr uint32_t kTextColourTemperature = 126;

// Two passes: the first only measures, the second writes into a buffer of that size. The first
// uses up its argument list, so it gets a copy. The old content of out is replaced, and a
// formatting failure leaves it empty.
__attribute__((format(printf, 2, 3))) void FormatInto(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        out.clear();
    } else {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

double ClampCoordinate(double v)
{
    // NaN passes through and is refused by the coordinate.
    if (v < 0.0)
        return 0.0;
    if (v > ColourCoordinate::kMax)
        return ColourCoordinate::kMax;
    return v;
}

} // namespace

uint32_t ColourValue::GetKelvin() const
{
    const uint16_t mirek = m_X.GetRaw();
    return mirek == 0 ? 0 : MirekToKelvin(mirek);
}

uint64_t ColourValue::GetWord() const
{
    uint8_t bytes[8];
    std::memcpy(bytes, this, sizeof bytes);
    uint64_t word = 0;
    // Starting from byte 7 leaves byte 0 lowest on any host. With 370 mirek (0x0172) the bytes 20
    // 00 01 72 00 00 00 00 give 0x72010020.
    for (int i = 7; i >= 0; --i)
        word = word << 8 | bytes[i];
    return word;
}

void ColourValue::SetWord(uint64_t word)
{
    uint8_t bytes[8];
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(word);
        word >>= 8;
    }
    std::memcpy(static_cast<void*>(this), bytes, sizeof bytes);
}

void ColourValue::SetMirek(uint16_t mirek)
{
    // Bytes 2-3 hold the value most significant first, as every coordinate does.
    SetWord(uint64_t{kColourTemperature} | uint64_t{static_cast<uint8_t>(mirek >> 8)} << 16 |
            uint64_t{static_cast<uint8_t>(mirek)} << 24);
}

void ColourValue::SetKelvin(uint32_t kelvin)
{
    if (kelvin == 0) {
        ReportAssert("ColourValue", __LINE__);
        return;
    }
    // 1000 K gives 1000.5 and is cut to 600; anything above 1000000 K divides to 0 and is raised
    // to 20.
    double mirek = (1000000u / kelvin) + 0.5;
    if (mirek < kMinMirek)
        mirek = kMinMirek;
    if (mirek > kMaxMirek)
        mirek = kMaxMirek;
    SetMirek(static_cast<uint16_t>(mirek));
}

void ColourValue::SetXY(double x, double y)
{
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    *this = ColourValue();
    // The reset above also zeroes the reserved bytes, which are part of the word.
    m_Kind = kColourXY;
    m_X.Set(x);
    m_Y.Set(y);
}

void ColourValue::SetFromHueSaturation(float hue, float saturation)
{
    float x = 0, y = 0;
    HueSaturationToXY(hue * 360.0f, saturation * 100.0f, x, y);
    SetXY(x, y);
}

void ColourValue::SetFromHueSaturation51200(uint32_t hue, uint32_t saturation)
{
    float x = 0, y = 0;
    // The cast comes before the division, as whole numbers would lose the fraction: hue 25600
    // becomes 180 degrees.
    HueSaturationToXY(static_cast<float>(hue) / 51200.0f * 360.0f, static_cast<float>(saturation) / 51200.0f * 100.0f,
                      x, y);
    SetXY(x, y);
}

void ColourValue::ToText(std::string* out, bool withSeparator, const char* label) const
{
    if (out == nullptr) {
        ReportAssert("ColourValue", __LINE__);
        return;
    }
    const char* separator = withSeparator ? ", " : "";
    switch (m_Kind) {
    case kColourNone:
        FormatInto(*out, "%s%s", separator, GetLang().GetTextA(kTextNoColour).c_str());
        break;
    case kColourXY:
        FormatInto(*out, "%s%s%s x = %.2lf, y = %.2lf", separator, GetLang().GetTextA(kTextChromaticity).c_str(),
                   label != nullptr ? label : "", GetX(), GetY());
        break;
    case kColourTemperature:
        FormatInto(*out, "%s%s = %uK", separator, GetLang().GetTextA(kTextColourTemperature).c_str(), GetKelvin());
        break;
    case kColourIgnore:
        FormatInto(*out, "%sColour Ignore", separator);
        break;
    // kColourPrimaryN and kColourRGBWAF land here too.
    default:
        FormatInto(*out, "%sColour ?? = %016llX", separator, static_cast<unsigned long long>(GetWord()));
        break;
    }
}
