/*
 * Converts the one stored number to and from text, bytes and packed BCD, and does the check-digit
 * arithmetic on it. The BCD methods hand the value to an EAN13Type and read it back, while the
 * prefix and item reference are cut from the decimal text.
 */
#include "model/records/Gtin.h"

#include <cstdlib>

#include "foundation/Diagnostics.h"
#include "foundation/EAN13Type.h"

namespace {
constexpr const char* kModule = "Gtin";
constexpr size_t kCompanyPrefixDigits = 7;
constexpr size_t kItemReferenceDigits = 5;

// Expects digits only; callers pass at most seven, so the result stays far below the 32-bit limit.
uint32_t DigitsValue(const std::string& digits)
{
    uint32_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<uint32_t>(c - '0');
    return value;
}
} // namespace

void CGtin::FromText(const char* text)
{
    // The signed reading of the catalogue's xs:long: a minus sign is taken, as
    // the files have always been read.
    m_value = text != nullptr ? static_cast<uint64_t>(std::strtoll(text, nullptr, 10)) : 0;
}

void CGtin::FromNetworkBytes(const uint8_t* bytes)
{
    if (bytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Each step moves the earlier bytes up by eight bits: 00 00 00 00 01 02 gives 258.
    uint64_t value = 0;
    for (size_t i = 0; i < kNetworkBytes; ++i)
        value = (value << 8) | bytes[i];
    m_value = value;
}

std::string CGtin::ToString() const
{
    return std::to_string(m_value);
}

void CGtin::FromBcd(const uint8_t* bcd)
{
    // Starting from the current value is what keeps it when the input is refused.
    EAN13Type number(m_value);
    number.SetFromBcd13(bcd);
    m_value = number.Get();
}

void CGtin::FromBcdBytes(const uint8_t* bcd)
{
    EAN13Type number(m_value);
    number.SetFromBcd14(bcd);
    m_value = number.Get();
}

uint8_t CGtin::GetBcdByte(uint32_t index) const
{
    return EAN13Type(m_value).GetBcdPair(index);
}

uint8_t CGtin::ComputeCheckDigit() const
{
    // For 1234567890128 the last digit is dropped, the weighted sum of the rest is 3 * 22 + 26 =
    // 92, and the result is 8. The outer modulo turns 10 into 0 when the sum is a multiple of ten.
    uint64_t v = m_value / 10;
    uint32_t sum = 0;
    for (int i = 0; i < 12; ++i) {
        const uint32_t digit = static_cast<uint32_t>(v % 10);
        v /= 10;
        // Weight 3 for the digit next to the check digit and every second one from it.
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    return static_cast<uint8_t>((10 - sum % 10) % 10);
}

bool CGtin::IsCheckDigitValid() const
{
    return m_value % 10 == ComputeCheckDigit();
}

uint32_t CGtin::GetCompanyPrefix() const
{
    if (m_value == 0)
        return 0;
    return DigitsValue(ToString().substr(0, kCompanyPrefixDigits));
}

uint32_t CGtin::GetItemReference() const
{
    if (m_value == 0)
        return 0;
    const std::string text = ToString();
    if (text.size() <= kCompanyPrefixDigits)
        return 0;
    // 1234567890128 gives 89012. The cut counts from the left, so a number with fewer than 13
    // digits splits at other places.
    return DigitsValue(text.substr(kCompanyPrefixDigits, kItemReferenceDigits));
}

CGtin CGtin::Compose(uint32_t companyPrefix, uint32_t itemReference)
{
    // The final zero holds the place of the check digit, which ComputeCheckDigit ignores. Widening
    // first keeps the product from overflowing 32 bits.
    const uint64_t withoutCheck = (uint64_t{companyPrefix} * 100000 + itemReference) * 10;
    return CGtin(withoutCheck + CGtin(withoutCheck).ComputeCheckDigit());
}

bool CGtin::Equals(const CGtin& other) const
{
    return m_value != 0 && m_value == other.m_value;
}

void CGtin::Trace(DiagnosticsFeatureWord featureWord, const char* label) const
{
    DIAG_LOG(featureWord, DL_DETAIL, 0, "%s%s\n", label != nullptr ? label : "", FormatGtin14(m_value).c_str());
}
