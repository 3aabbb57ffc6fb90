#pragma once
// A product's GS1 Global Trade Item Number as one unsigned 64-bit value, and
// the forms in which it travels: decimal text (catalogue files, log lines,
// image file names), 48-bit big-endian bytes (devices, DDP files) and packed
// BCD (device memory). 0 means no GTIN. The value is kept as given: neither
// the digit count nor the check digit is enforced.
#include <cstdint>
#include <string>

#include "foundation/DiagnosticsTypes.h"

class CGtin {
public:
    static constexpr size_t kNetworkBytes = 6;
    static constexpr size_t kBcdBytes = 7;

    CGtin() = default;
    explicit CGtin(uint64_t value) : m_value(value) {}

    uint64_t GetValue() const { return m_value; }
    void SetValue(uint64_t value) { m_value = value; }

    // The text read as a signed 64-bit decimal number: leading blanks and a
    // sign allowed, reading stops at the first non-digit; 0 without a digit.
    void FromText(const char* text);
    void FromText(const std::string& text) { FromText(text.c_str()); }
    // The 6 bytes as a 48-bit number, most significant byte first.
    void FromNetworkBytes(const uint8_t* bytes);
    // Decimal, no leading zeros; "0" for 0.
    std::string ToString() const;

    // 13-digit BCD: bytes 0 to 5 digits 1 to 12, the high half of byte 6 the
    // check digit. A null pointer is reported and leaves the value unchanged.
    void FromBcd(const uint8_t* bcd);
    // 14-digit BCD, seven full bytes. A null pointer as for FromBcd.
    void FromBcdBytes(const uint8_t* bcd);
    // Byte 0 to 6 of the 13-digit BCD form; an index above 6 is reported and gives 0xFF.
    uint8_t GetBcdByte(uint32_t index) const;

    // The GS1 mod-10 check digit of the 12 digits in front of the last one.
    uint8_t ComputeCheckDigit() const;
    // The last decimal digit equals ComputeCheckDigit (so 0 counts as valid).
    bool IsCheckDigitValid() const;
    // The number of the first 7 characters of the decimal text (all of it when
    // shorter); 0 for 0.
    uint32_t GetCompanyPrefix() const;
    // The number of the 5 characters after the first 7; 0 for 0 and for 7
    // digits or fewer.
    uint32_t GetItemReference() const;
    // The GTIN-13 of a 7-digit company prefix and a 5-digit item reference,
    // with its check digit: the value that GetCompanyPrefix and
    // GetItemReference split again.
    static CGtin Compose(uint32_t companyPrefix, uint32_t itemReference);

    // True when this value is not 0 and equals the other: two products without
    // a GTIN are never the same product.
    bool Equals(const CGtin& other) const;

    // "<label><14 digits>" at the detail level of the feature, when it is on.
    void Trace(DiagnosticsFeatureWord featureWord, const char* label) const;

private:
    uint64_t m_value = 0;
};
