#include "foundation/EAN13Type.h"

#include <arpa/inet.h>
#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

namespace {

constexpr uint32_t kNoGtinText = 1267;
constexpr uint64_t kFourteenDigits = 100000000000000ull; // 10^14
constexpr uint64_t kThirteenDigits = 10000000000000ull;  // 10^13

// A BCD byte read as high half x 10 + low half, each half taken as it is.
uint64_t BcdPairValue(uint8_t byte) { return static_cast<uint64_t>(byte >> 4) * 10 + (byte & 0x0F); }

} // namespace

uint64_t EAN13Type::Get() const { return (static_cast<uint64_t>(ntohl(m_High)) << 32) | ntohl(m_Low); }

void EAN13Type::Set(uint64_t number)
{
    m_High = htonl(static_cast<uint32_t>(number >> 32));
    m_Low = htonl(static_cast<uint32_t>(number));
}

uint8_t EAN13Type::GetBcdPair(uint32_t index) const
{
    if (index >= kBcdBytes) {
        ReportAssert("EAN13Type", __LINE__);
        return 0xFF;
    }
    // Of the low 13 digits, byte i holds digits 2i and 2i + 1 counted from the
    // most significant: one division by a constant finds them, not thirteen.
    const uint64_t number = Get() % kThirteenDigits;
    uint64_t pair = 0;
    switch (index) {
    case 0: pair = number / 100000000000ull; break;
    case 1: pair = number / 1000000000ull % 100; break;
    case 2: pair = number / 10000000ull % 100; break;
    case 3: pair = number / 100000ull % 100; break;
    case 4: pair = number / 1000ull % 100; break;
    case 5: pair = number / 10ull % 100; break;
    default: return static_cast<uint8_t>((number % 10) << 4);
    }
    return static_cast<uint8_t>(((pair / 10) << 4) | (pair % 10));
}

void EAN13Type::GetBcdPairs(uint8_t (&pairs)[7]) const
{
    uint64_t number = Get() % kThirteenDigits;
    pairs[6] = static_cast<uint8_t>((number % 10) << 4);
    number /= 10;
    for (int k = 5; k >= 0; --k) {
        const auto pair = static_cast<unsigned>(number % 100);
        pairs[k] = static_cast<uint8_t>(((pair / 10) << 4) | (pair % 10));
        number /= 100;
    }
}

void EAN13Type::SetFromBcd14(const uint8_t* bcd)
{
    if (bcd == nullptr) {
        ReportAssert("EAN13Type", __LINE__);
        return;
    }
    uint64_t number = 0;
    for (size_t k = 0; k < kBcdBytes; ++k)
        number = number * 100 + BcdPairValue(bcd[k]);
    Set(number);
}

void EAN13Type::SetFromBcd13(const uint8_t* bcd)
{
    if (bcd == nullptr) {
        ReportAssert("EAN13Type", __LINE__);
        return;
    }
    uint64_t number = 0;
    for (size_t k = 0; k < kBcdBytes - 1; ++k)
        number = number * 100 + BcdPairValue(bcd[k]);
    number = number * 10 + (bcd[kBcdBytes - 1] >> 4);
    Set(number);
}

std::string EAN13Type::ToText() const
{
    const uint64_t number = Get();
    if (number == 0)
        return GetLang().GetTextA(kNoGtinText);
    return FormatGtin14(number);
}

bool EAN13Type::FromText(const char* text)
{
    if (text == nullptr) {
        ReportAssert("EAN13Type", __LINE__);
        return false;
    }
    const char* p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // Text that is neither blank nor a number is a caller's mistake; it still
    // reads as 0, no GTIN.
    if (*p != '\0' && !std::isdigit(static_cast<unsigned char>(*p)))
        ReportAssert("EAN13Type", __LINE__);
    uint64_t number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        if (number > (UINT64_MAX - digit) / 10)
            number = UINT64_MAX;
        else
            number = number * 10 + digit;
    }
    Set(number);
    return true;
}

void EAN13Type::Log(const char* caption) const
{
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "%s - GTIN: %s", caption != nullptr ? caption : "", ToText().c_str());
}

std::string FormatGtin14(uint64_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%014" PRIu64, number % kFourteenDigits);
    return text;
}
