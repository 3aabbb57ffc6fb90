#pragma once
// The set of property ids (0 to 809) a node class offers the property view:
// bit n is bit (n mod 32) of word n / 32.
#include <cstddef>
#include <cstdint>

class SupportedProperties {
public:
    static constexpr uint32_t kPropertyCount = 810;
    static constexpr size_t kWordCount = 26;
    static_assert(kWordCount * 32 >= kPropertyCount && (kWordCount - 1) * 32 < kPropertyCount,
                  "one word per 32 property ids");

    SupportedProperties() = default; // all clear
    SupportedProperties(const SupportedProperties&) = default;
    SupportedProperties& operator=(const SupportedProperties&) = default;

    void ClearAll();
    // Every byte 0xFF: the spare bits above id 809 are set as well.
    void SetAll();
    // An id of kPropertyCount or more reports an assertion and changes nothing.
    void Set(uint32_t n);
    void Clear(uint32_t n);
    // An id of kPropertyCount or more reports an assertion and gives false.
    bool IsSet(uint32_t n) const;
    static uint32_t BitMask(uint32_t n) { return 1u << (n % 32); }
    // Word-wise OR of the other set into this one.
    void Or(const SupportedProperties& other);

    uint32_t GetWord(size_t index) const { return index < kWordCount ? m_words[index] : 0; }

private:
    uint32_t m_words[kWordCount] = {};
};
