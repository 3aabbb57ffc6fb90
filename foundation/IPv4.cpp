#include "foundation/IPv4.h"

#include <algorithm>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace {

constexpr const char* kModule = "IPv4";

uint32_t ClassOf(uint32_t host)
{
    if (host < 0x80000000u)
        return IPv4::kClassA;
    if (host < 0xC0000000u)
        return IPv4::kClassB;
    if (host < 0xE0000000u)
        return IPv4::kClassC;
    if (host < 0xF0000000u)
        return IPv4::kClassD;
    return host < 0xF8000000u ? IPv4::kClassE : IPv4::kClassBeyond;
}

} // namespace

IPv4 IPv4::Parse(std::string_view text)
{
    if (text.empty()) {
        ReportAssert(kModule, __LINE__);
        return IPv4();
    }
    // Number k of the address (from 0) is added into byte k of the stored
    // word, as a little-endian machine adds it at shift 8 * k: that is where a
    // carry goes.
    uint32_t sum = 0;
    bool wellFormed = true;
    std::string_view rest = text;
    for (int shift = 0; shift < 32; shift += 8) {
        const size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        if (dot != std::string_view::npos)
            rest.remove_prefix(dot + 1);
        bool plainDigits = false;
        const int value = AsciiToInt(part, &plainDigits);
        sum += static_cast<uint32_t>(value) << shift;
        wellFormed = wellFormed && plainDigits && value <= 255;
    }
    if (std::count(text.begin(), text.end(), '.') > 3)
        wellFormed = false; // a fifth part is dropped
    if (!wellFormed)
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "IPv4::Parse - bad address text '%.*s'", static_cast<int>(text.size()),
                 text.data());
    return IPv4(FromOctets(static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum >> 16),
                           static_cast<uint8_t>(sum >> 24)));
}

uint32_t IPv4::GetClassBits(const IPv4& address)
{
    const uint32_t bits = ClassOf(address.Get());
    if (bits == kClassE || bits == kClassBeyond)
        ReportAssert(kModule, __LINE__);
    return bits;
}

IPv4 IPv4::GetDefaultMaskForClass(uint32_t classBits)
{
    switch (classBits) {
    case kClassB:
        return IPv4(0xFFFF0000u);
    case kClassC:
        return IPv4(0xFFFFFF00u);
    case kClassD:
    case kClassE:
        return IPv4(0xFFFFFFF0u);
    default:
        return IPv4(0xFF000000u);
    }
}

bool IPv4::IsValidHostForMask(const IPv4& mask) const
{
    const uint32_t hostBits = ~mask.Get();
    if ((hostBits & (hostBits + 1)) != 0)
        return false; // ones from the top, then zeros
    const uint32_t address = Get();
    const uint32_t host = address & hostBits;
    if (host == 0 || host == hostBits)
        return false;
    switch (ClassOf(address)) {
    case kClassA:
        return address >= 0x01000001u && address <= 0x7FFFFFFEu;
    case kClassB:
        return address >= 0x80010001u && address <= 0xBFFEFFFEu;
    case kClassC:
        return address >= 0xC0000101u && address <= 0xDFFFFEFEu;
    case kClassD:
        ReportAssert(kModule, __LINE__);
        return address >= 0xE0000101u;
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}

std::string IPv4Text(const IPv4& address)
{
    std::string text;
    return IPv4ToString(address.Stored(), text);
}
