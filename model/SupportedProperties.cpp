#include "model/SupportedProperties.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "SupportedProperties";
} // namespace

void SupportedProperties::ClearAll()
{
    for (uint32_t& word : m_words)
        word = 0;
}

void SupportedProperties::SetAll()
{
    for (uint32_t& word : m_words)
        word = 0xFFFFFFFF;
}

void SupportedProperties::Set(uint32_t n)
{
    if (n >= kPropertyCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_words[n / 32] |= BitMask(n);
}

void SupportedProperties::Clear(uint32_t n)
{
    if (n >= kPropertyCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_words[n / 32] &= ~BitMask(n);
}

bool SupportedProperties::IsSet(uint32_t n) const
{
    if (n >= kPropertyCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return (m_words[n / 32] & BitMask(n)) != 0;
}

void SupportedProperties::Or(const SupportedProperties& other)
{
    for (size_t i = 0; i < kWordCount; ++i)
        m_words[i] |= other.m_words[i];
}
