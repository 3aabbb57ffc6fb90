#include "foundation/HundredthsDuration.h"

#include "foundation/StringUtils.h"

namespace {

const char* Plural(long count) { return count == 1 ? "" : "s"; }

} // namespace

std::string FormatHundredthsDuration(uint32_t hundredths, bool words)
{
    // The hours are a long as on Windows, where it has 32 bits: they never
    // exceed 11930, so the 64-bit long here prints the same text.
    const long hours = static_cast<long>(hundredths / 360000u);
    const int minutes = static_cast<int>((hundredths / 6000u) % 60u);
    const int seconds = static_cast<int>((hundredths / 100u) % 60u);
    const int fraction = static_cast<int>(hundredths % 100u);
    std::string text;
    std::string part;
    if (!words)
        return FormatString(text, "%02ld:%02d:%02d.%02d", hours, minutes, seconds, fraction);
    if (hours != 0)
        text += FormatString(part, "%ld hour%s", hours, Plural(hours));
    if (minutes != 0) {
        if (!text.empty())
            text += ' ';
        text += FormatString(part, "%d minute%s", minutes, Plural(minutes));
    }
    if (seconds != 0 || fraction != 0) {
        if (!text.empty())
            text += ' ';
        text += FormatString(part, "%d", seconds);
        if (fraction != 0)
            text += FormatString(part, ".%02d", fraction);
        text += FormatString(part, " second%s", Plural(seconds));
    }
    return text.empty() ? "0.0 seconds" : text;
}
