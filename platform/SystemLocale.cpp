/*
 * Derives a hyphenated locale name from the first non-empty environment variable of three,
 * dropping suffixes before it tests for the plain locales.
 */
#include "platform/SystemLocale.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

bool GetSystemLocaleName(std::string& name)
{
    name.clear();
    const char* value = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            break;
        // Otherwise an empty LANG, tried last, would pass the null test below.
        value = nullptr;
    }
    if (value == nullptr)
        return false;
    std::string locale(value);
    // The code set and the modifier are no part of the Windows name.
    if (const size_t end = locale.find_first_of(".@"); end != std::string::npos)
        locale.erase(end);
    // "C.UTF-8" has become "C" by here, so it is refused too.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return false;
    std::replace(locale.begin(), locale.end(), '_', '-');
    name = locale;
    return true;
}

} // namespace platform
