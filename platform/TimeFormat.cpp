/*
 * Formats broken-down time through a C locale object handed to strftime_l, which leaves the
 * program's own locale untouched.
 */
#include "platform/TimeFormat.h"

#include <locale.h>
#include <vector>

namespace platform {

namespace {

// Built once and never freed: the C locale object is shared by every thread.
locale_t CLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

} // namespace

std::string FormatTimeFields(const char* format, const std::tm& fields, size_t bufferSize)
{
    if (format == nullptr || bufferSize == 0)
        return std::string();
    std::vector<char> buffer(bufferSize, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // If the locale object could not be made, the text follows the program's current locale
    // instead.
    const size_t length = CLocale() != static_cast<locale_t>(0)
                              ? ::strftime_l(buffer.data(), bufferSize, format, &fields, CLocale())
                              : ::strftime(buffer.data(), bufferSize, format, &fields);
#pragma GCC diagnostic pop
    // strftime answers 0 when the text does not fit, and the buffer's contents are then
    // unspecified, so the length alone decides.
    return std::string(buffer.data(), length);
}

} // namespace platform
