#include "foundation/MyTime.h"

#include <arpa/inet.h>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/TickClock.h"
#include "foundation/TimeState.h"
#include "platform/TimeFormat.h"
#include "platform/TimeZone.h"

namespace {

constexpr uint32_t kFirstDayOfMonthText = 351; // + day of month: 352 to 382
constexpr uint32_t kInvalidTimeText = 2541;
constexpr size_t kFormatBufferSize = 100;
constexpr uint32_t kTickRefreshDistance = 1000; // 10 s in hundredths
constexpr const char* kBadTimeValue = "Bad Time Value";
constexpr const char* kDayOfMonthPattern = "%#d";

// A language text put into a strftime format: its own "%" must stay a "%".
std::string EscapeForFormat(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

// Times from 2038 on are negative to the 32-bit time functions that the texts
// were written with; they keep giving the failure text.
bool IsNegative32(uint32_t seconds) { return static_cast<int32_t>(seconds) < 0; }

} // namespace

MyTime::MyTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1900)
        ReportAssert("MyTime", __LINE__);
    if (month < 1 || month > 12)
        ReportAssert("MyTime", __LINE__);
    if (day < 1 || day > 31)
        ReportAssert("MyTime", __LINE__);

    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1; // daylight time as the zone's rules have it on that date
    int64_t utc = 0;
    if (!platform::LocalFieldsToUtc(fields, utc)) {
        ReportAssert("MyTime", __LINE__);
        return;
    }
    const int64_t local = utc - GetZoneOffsetSeconds(true, false);
    if (local < 0 || local > static_cast<int64_t>(UINT32_MAX)) {
        ReportAssert("MyTime", __LINE__);
        return;
    }
    Set(static_cast<uint32_t>(local));
}

uint32_t MyTime::Get() const { return ntohl(m_NetworkWord); }

void MyTime::Set(uint32_t seconds) { m_NetworkWord = htonl(seconds); }

uint32_t MyTime::TruncateToDay() const { return TruncateSecondsToDay(Get()); }

bool MyTime::ToTm(std::tm& fields) const { return platform::UtcFields(Get(), fields); }

bool MyTime::ToTmLocal(std::tm& fields) const { return platform::LocalFields(Get(), fields); }

std::string MyTime::FormatGMT(const char* format) const
{
    std::tm fields{};
    if (!ToTm(fields))
        return GetLang().GetTextA(kInvalidTimeText);
    if (format == nullptr) {
        ReportAssert("MyTime", __LINE__);
        return std::string();
    }
    std::string pattern(format);
    const size_t first = pattern.find(kDayOfMonthPattern);
    if (first != std::string::npos) {
        const std::string day =
            EscapeForFormat(GetLang().GetTextA(kFirstDayOfMonthText + static_cast<uint32_t>(fields.tm_mday)));
        // Resume after each inserted text, so a text that holds the pattern is not rescanned.
        for (size_t at = first; at != std::string::npos; at = pattern.find(kDayOfMonthPattern, at + day.size()))
            pattern.replace(at, std::char_traits<char>::length(kDayOfMonthPattern), day);
    }
    return platform::FormatTimeFields(pattern.c_str(), fields, kFormatBufferSize);
}

std::string MyTime::ToText() const
{
    std::tm fields{};
    if (IsNegative32(Get()) || !ToTm(fields))
        return kBadTimeValue;
    return platform::FormatTimeFields("%H:%M:%S %d-%b-%Y", fields, kFormatBufferSize);
}

std::string MyTime::ToFileStamp() const
{
    std::tm fields{};
    if (IsNegative32(Get()) || !ToTm(fields))
        return kBadTimeValue;
    return platform::FormatTimeFields("%Y%m%d_%H_%M_%S", fields, kFormatBufferSize);
}

std::string MyTime::ToDateText() const
{
    std::tm fields{};
    if (!ToTm(fields))
        return kBadTimeValue;
    return platform::FormatTimeFields("%a %d %B %Y", fields, kFormatBufferSize);
}

void MyTime::RefreshTick(uint32_t& tick)
{
    const uint32_t now = NowTicks();
    // The distance either way round the 32-bit circle, so a tick from just
    // before the wrap is as near as it really is.
    const uint32_t ahead = now - tick;
    const uint32_t behind = tick - now;
    if ((ahead < behind ? ahead : behind) >= kTickRefreshDistance)
        tick = now;
}
