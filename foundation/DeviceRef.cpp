#include "foundation/DeviceRef.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "foundation/NetValues.h"

namespace {

constexpr const char* kModule = "DeviceRef";
// The most characters of one number that are read; the rest of a longer run is ignored.
constexpr size_t kMaxNumberChars = 11;

// One number as atoi reads it (blanks, a sign, digits up to the first other
// character), kept as its low 32 bits. At most 11 characters never exceed a
// 64-bit value, so a long or negative number wraps instead of overflowing.
uint32_t ReadNumber(const char* text, size_t count)
{
    char buffer[kMaxNumberChars + 1] = {};
    std::memcpy(buffer, text, std::min(count, kMaxNumberChars));
    return static_cast<uint32_t>(std::strtoll(buffer, nullptr, 10));
}

} // namespace

DeviceRef::DeviceRef(const char* text)
{
    if (text != nullptr)
        Assign(std::string_view(text, ::strnlen(text, kDeviceRefTextSize + 1)), LongText::Report);
}

DeviceRef::DeviceRef(const std::string& text, LongText check)
{
    Assign(text, check);
}

void DeviceRef::Assign(std::string_view text, LongText check)
{
    if (text.size() > kDeviceRefTextSize && check == LongText::Report)
        ReportAssert(kModule, __LINE__);
    if (text.size() >= kDeviceRefTextSize)
        return;
    if (!text.empty())
        std::memcpy(m_Text, text.data(), text.size());
    m_Text[text.size()] = '\0';
    Parse();
}

void DeviceRef::Parse()
{
    const size_t length = ::strnlen(m_Text, kDeviceRefTextSize);
    if (!m_Numbers.empty() || length == 0)
        return;
    // Character 1 is the separator after the kind letter: it is skipped
    // whatever it is, and is the first mark.
    size_t mark = 1;
    for (size_t i = 2; i <= length; ++i) {
        if (i == length || m_Text[i] == '.') {
            m_Numbers.push_back(ReadNumber(m_Text + mark + 1, i - mark - 1));
            mark = i;
        }
    }
}

bool DeviceRef::operator<(const DeviceRef& other) const
{
    return std::lexicographical_compare(m_Numbers.begin(), m_Numbers.end(), other.m_Numbers.begin(),
                                        other.m_Numbers.end());
}

bool DeviceRef::operator<=(const DeviceRef& other) const
{
    return !(other < *this);
}

bool DeviceRef::operator>(const DeviceRef& other) const
{
    return other < *this;
}

bool DeviceRef::operator>=(const DeviceRef& other) const
{
    return !(*this < other);
}

uint32_t DeviceRef::GetDeviceAddress()
{
    if (m_Text[0] != 'D')
        return 0;
    Parse();
    if (m_Numbers.size() < 4) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return NetU32::FromOctets(static_cast<uint8_t>(m_Numbers[0]), static_cast<uint8_t>(m_Numbers[1]),
                              static_cast<uint8_t>(m_Numbers[2]), static_cast<uint8_t>(m_Numbers[3]))
        .Stored();
}

void CopyDeviceRefText(DeviceRefText& field, const char* text)
{
    if (text == nullptr)
        return;
    const size_t length = ::strnlen(text, kDeviceRefTextSize);
    if (length >= kDeviceRefTextSize)
        return;
    std::memcpy(field, text, length + 1);
}

void CopyDeviceRefText(DeviceRefText& field, const std::string& text)
{
    std::memset(field, 0, sizeof field);
    if (text.size() < kDeviceRefTextSize)
        std::memcpy(field, text.c_str(), text.size());
}

bool CopyDeviceRefText(DeviceRefText& field, std::string_view text)
{
    if (text.size() >= kDeviceRefTextSize)
        return false;
    std::memset(field, 0, sizeof field);
    if (!text.empty())
        std::memcpy(field, text.data(), text.size());
    return true;
}
