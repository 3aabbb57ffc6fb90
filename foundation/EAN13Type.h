#pragma once
// A product's or device's global trade item number (GTIN) as one 64-bit
// number, and the packed decimal (BCD) forms in which devices report it. The
// value is taken as given: no check digit is computed or tested here.
#include <cstdint>
#include <string>

class EAN13Type {
public:
    EAN13Type() = default;
    explicit EAN13Type(uint64_t number) { Set(number); }

    uint64_t Get() const;
    void Set(uint64_t number);

    // Byte 0 to 6 of the 13-digit BCD form: the low 13 digits two to a byte,
    // most significant first, the last digit alone in the high half of byte 6.
    // An index above 6 reports an assertion and gives 0xFF.
    uint8_t GetBcdPair(uint32_t index) const;
    // All seven bytes of that form at once.
    void GetBcdPairs(uint8_t (&pairs)[7]) const;
    // The 14 digits of the 7-byte form; the 13 digits of the 13-digit form (the
    // low half of byte 6 is ignored). A null pointer reports an assertion and
    // changes nothing.
    void SetFromBcd14(const uint8_t* bcd);
    void SetFromBcd13(const uint8_t* bcd);

    // The 14-digit text; the language's no-GTIN text for 0.
    std::string ToText() const;
    // The decimal value of the text (leading blanks skipped, reading stops at
    // the first non-digit, values beyond 64 bits saturate). False, with no
    // change, for a null text.
    bool FromText(const char* text);

    // "%s - GTIN: %s" with the caption, at the detail level of DF_INFO.
    void Log(const char* caption) const;

    static constexpr size_t kBcdBytes = 7;

private:
    // The high word first, each in network byte order: the 8 bytes are the
    // number in big-endian order, as the records hold it.
    uint32_t m_High = 0;
    uint32_t m_Low = 0;
};

static_assert(sizeof(EAN13Type) == 8, "a GTIN is the 8-byte field of the records");

// The low 14 decimal digits with leading zeros.
std::string FormatGtin14(uint64_t number);
