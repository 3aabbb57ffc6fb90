/*
 * Converts a duration between one 32-bit count, its separate fields and its text. Set and Parse
 * build the count; Split and ToText take it apart again, both through SplitInts. The count doesn't
 * record whether it holds seconds or hundredths, so the mask that reads it must agree with the
 * mask that set it on the hundredths bit. A field's position, 0 for hours to 3 for hundredths,
 * ties the arrays together.
 */
#include "foundation/TimeHelper.h"

#include <cinttypes>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/tables/DurationTexts.h"

namespace {

// Listed by position. The separator and suffix tables and the local arrays are indexed the same
// way, so a change of order must be made in all of them.
constexpr uint32_t kFieldBits[kDurationFieldCount] = {THF_Hours, THF_Minutes, THF_Seconds, THF_Hundredths};
constexpr size_t kHoursPosition = 0;
constexpr size_t kMinutesPosition = 1;
constexpr size_t kSecondsPosition = 2;
constexpr size_t kHundredthsPosition = 3;

bool Selected(uint32_t mask, size_t position) { return (mask & kFieldBits[position]) != 0; }

// "%u", "%02u" and the like of a 32-bit number.
std::string Number(const char* format, uint32_t value)
{
    char text[16];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    return text;
}

// With all four fields selected, parts 1, 2, 3, 4 give 01:02:03.04, and parts 1, 2, 3, 0 give
// 01:02:03.
std::string ClockText(const uint32_t (&parts)[kDurationFieldCount], uint32_t mask)
{
    // A field is written when selected; hundredths of 0 are left out with the
    // "." before them.
    bool written[kDurationFieldCount] = {};
    for (size_t p = 0; p < kDurationFieldCount; ++p)
        written[p] = Selected(mask, p) && !(p == kHundredthsPosition && parts[p] == 0);
    std::string text;
    for (size_t p = 0; p < kDurationFieldCount; ++p) {
        if (!written[p])
            continue;
        // The width of 2 is a minimum: 5 hours give 05, while 250 hours keep all three digits.
        text += Number(p == kHoursPosition && parts[p] > 100 ? "%" PRIu32 : "%02" PRIu32, parts[p]);
        // A separator needs a later field that is really written; otherwise hundredths of 0 would
        // leave a "." at the end.
        for (size_t next = p + 1; next < kDurationFieldCount; ++next) {
            if (written[next]) {
                text += kDurationFieldSeparators[p];
                break;
            }
        }
    }
    return text;
}

// Writes one unbroken range of positions, first to last. Zero fields inside the range stay: 3605
// seconds with mask 7 in THS_Units give 1 h, 0 min, 5 s, while 3600 give just 1 h.
std::string UnitText(const uint32_t (&parts)[kDurationFieldCount], uint32_t mask, uint32_t style)
{
    size_t first = 0;
    size_t last = kHundredthsPosition;
    if (style != THS_AllUnits) {
        bool found = false;
        for (size_t p = 0; p < kDurationFieldCount; ++p) {
            if (Selected(mask, p) && parts[p] != 0) {
                if (!found)
                    first = p;
                last = p;
                found = true;
            }
        }
        if (!found) {
            // Every selected field is 0, so the style names the unit that shows it. The loop below
            // still tests the mask, so a unit that is not selected gives an empty text.
            switch (style) {
            case THS_UnitsHours:
                first = last = kHoursPosition;
                break;
            case THS_UnitsMinutes:
                first = last = kMinutesPosition;
                break;
            case THS_UnitsSeconds:
                first = last = kSecondsPosition;
                break;
            default: // all four positions
                break;
            }
        }
    }

    std::string text;
    for (size_t p = first; p <= last; ++p) {
        if (!Selected(mask, p))
            continue;
        if (!text.empty())
            text += ", ";
        // In the styles that trim zero fields, last stops before hundredths of 0. A value of 300
        // with mask 12 is therefore 3 s in THS_Units but 3.00 s in THS_AllUnits.
        const bool hundredthsFollow =
            p == kSecondsPosition && last == kHundredthsPosition && Selected(mask, kHundredthsPosition);
        if (hundredthsFollow) {
            // The hundredths become the decimals of the seconds, and end the text;
            // unlike the clock style, the unit styles write them also when 0.
            text += Number("%" PRIu32, parts[p]);
            text += Number(".%02" PRIu32, parts[kHundredthsPosition]);
            text += kDurationUnitSuffixes[kSecondsPosition];
            break;
        }
        // Nothing was written before the hundredths, so they need a leading 0 and the suffix of
        // the seconds: a value of 4 with mask 15 in THS_Units gives 0.04 s.
        if (p == kHundredthsPosition && text.empty()) {
            text += Number("0.%02" PRIu32, parts[p]);
            text += kDurationUnitSuffixes[kSecondsPosition];
            continue;
        }
        text += Number("%" PRIu32, parts[p]);
        text += kDurationUnitSuffixes[p];
    }
    return text;
}

} // namespace

// Fields are not limited to their usual range: 90 minutes simply count 5400 seconds. The sum wraps
// at 32 bits, which with hundredths leaves room for about 497 days.
void TimeHelper::Set(uint32_t mask, uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t hundredths)
{
    uint32_t value = 0;
    if (mask & THF_Hours)
        value += hours * 3600u;
    if (mask & THF_Minutes)
        value += minutes * 60u;
    if (mask & THF_Seconds)
        value += seconds;
    // Must come last, because it scales the whole sum of seconds: 1 minute, 2 seconds and 3
    // hundredths give 62 x 100 + 3 = 6203.
    if (mask & THF_Hundredths)
        value = value * 100u + hundredths;
    m_Value = value;
}

// The first number is the hours whatever the mask selects: 01:30 with mask 7 gives 5400. Set then
// ignores the numbers whose field is not selected.
void TimeHelper::Parse(uint32_t mask, const char* text)
{
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned seconds = 0;
    unsigned hundredths = 0;
    int read = 0;
    if (text != nullptr) {
        read = (mask & THF_Hundredths) ? std::sscanf(text, "%u:%u:%u.%u", &hours, &minutes, &seconds, &hundredths)
                                       : std::sscanf(text, "%u:%u:%u", &hours, &minutes, &seconds);
    }
    // Covers a null text (read stays 0), a text that starts with no number (0) and an empty one
    // (EOF, which is negative).
    if (read < 1) {
        ReportAssert("TimeHelper", __LINE__);
        m_Value = 0;
        return;
    }
    Set(mask, hours, minutes, seconds, hundredths);
}

// A higher field that is not selected is dropped, not carried down: 5400 seconds with mask 6 give
// 30 minutes. Outputs of unselected fields are not written, so callers clear theirs first.
void TimeHelper::SplitInts(uint32_t mask, uint32_t* hours, uint32_t* minutes, uint32_t* seconds,
                           uint32_t* hundredths) const
{
    uint32_t rest = m_Value;
    if (mask & THF_Hundredths) {
        if (hundredths == nullptr)
            ReportAssert("TimeHelper", __LINE__);
        else
            *hundredths = rest % 100;
        // Done even without an output, since the fields below expect rest in seconds.
        rest /= 100;
    }
    if (mask & THF_Seconds) {
        if (seconds == nullptr)
            ReportAssert("TimeHelper", __LINE__);
        else
            *seconds = rest % 60;
    }
    if (mask & THF_Minutes) {
        if (minutes == nullptr)
            ReportAssert("TimeHelper", __LINE__);
        else
            *minutes = rest % 3600 / 60;
    }
    if (mask & THF_Hours) {
        if (hours == nullptr)
            ReportAssert("TimeHelper", __LINE__);
        else
            *hours = rest / 3600;
    }
}

// SplitInts gets local parts, never a null, so a missing output is reported once, here. Hours are
// cut to their low 16 bits on the way out; use SplitInts for more than 65535 hours.
void TimeHelper::Split(uint32_t mask, uint16_t* hours, uint16_t* minutes, uint16_t* seconds,
                       uint16_t* hundredths) const
{
    uint32_t parts[kDurationFieldCount] = {};
    uint16_t* outputs[kDurationFieldCount] = {hours, minutes, seconds, hundredths};
    // Only the selected fields with an output are split; the others report.
    uint32_t present = 0;
    for (size_t p = 0; p < kDurationFieldCount; ++p) {
        if (Selected(mask, p) && outputs[p] == nullptr)
            ReportAssert("TimeHelper", __LINE__);
        else if (Selected(mask, p))
            present |= kFieldBits[p];
    }
    SplitInts(mask, &parts[0], &parts[1], &parts[2], &parts[3]);
    for (size_t p = 0; p < kDurationFieldCount; ++p) {
        if (present & kFieldBits[p])
            *outputs[p] = static_cast<uint16_t>(parts[p]);
    }
}

uint32_t TimeHelper::NormaliseFieldMask(uint32_t mask)
{
    const uint32_t fields = mask & (THF_Hours | THF_Minutes | THF_Seconds | THF_Hundredths);
    if (fields == 0) {
        ReportAssert("TimeHelper", __LINE__);
        return THF_Hours | THF_Minutes | THF_Seconds;
    }
    const bool hours = fields & THF_Hours;
    const bool minutes = fields & THF_Minutes;
    const bool seconds = fields & THF_Seconds;
    const bool hundredths = fields & THF_Hundredths;
    // The three tests together catch each mask with a gap: 5, 9, 10, 11 and 13.
    if ((hours && seconds && !minutes) || (hours && hundredths && !minutes && !seconds) ||
        (minutes && hundredths && !seconds))
        ReportAssert("TimeHelper", __LINE__);
    return mask;
}

// The style is checked before the choice of writer because UnitText would treat an unknown one
// like THS_Units.
std::string TimeHelper::ToText(uint32_t mask, uint32_t style) const
{
    uint32_t parts[kDurationFieldCount] = {};
    SplitInts(mask, &parts[0], &parts[1], &parts[2], &parts[3]);
    if (style > THS_UnitsSeconds) {
        ReportAssert("TimeHelper", __LINE__);
        style = THS_Clock;
    }
    if (style == THS_Clock)
        return ClockText(parts, mask);
    return UnitText(parts, mask, style);
}
