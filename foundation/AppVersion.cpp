/*
 * Turns a version word, one byte per part from the highest down, into text and tests
 * compatibility. The text is built from Get(), the test from Stored().
 */
#include "foundation/AppVersion.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/VersionConstants.h"

std::string AppVersion::ToString(bool twoDigitMinor) const
{
    std::string text;
    const uint32_t word = Get();
    const unsigned major = word >> 24;
    const unsigned minor = (word >> 16) & 0xFF;
    const unsigned third = (word >> 8) & 0xFF;
    const unsigned fourth = word & 0xFF;
    if (word == 0)
        return FormatString(text, "%s", GetLang().GetTextA(kNoVersionTextId).c_str());
    if (fourth != 0)
        return FormatString(text, "%u.%u.%u.%u", major, minor, third, fourth);
    if (third != 0)
        return FormatString(text, "%u.%u.%u", major, minor, third);
    if (twoDigitMinor)
        return FormatString(text, "%u.%02u", major, minor);
    return FormatString(text, "%u.%u", major, minor);
}

std::string AppVersion::ToStringWithPrefix(const char* prefix, bool twoDigitMinor) const
{
    if (prefix == nullptr) {
        ReportAssert("AppVersion", __LINE__);
        prefix = "";
    }
    std::string text;
    return FormatString(text, "%s", prefix) + ToString(twoDigitMinor);
}

bool AppVersion::IsCompatible() const { return IsCompatibleVersion(Stored()); }
