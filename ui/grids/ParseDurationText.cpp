/*
 * Parses in two passes. The first goes left to right, notes where the markers stand and rejects
 * texts of the wrong shape; the second goes right to left, collects digits into numbers and
 * assigns each to hours, minutes or seconds. Carrying and the range check follow, and the output
 * is written only after all of them have passed.
 */
#include "ui/grids/ParseDurationText.h"

#include <cctype>

namespace {

constexpr size_t kMaxChars = 20;
constexpr uint32_t kMaxHours = 45;
constexpr uint64_t kMaxFraction = 99;
// Far above any valid part, far below an overflow: a run of digits stops growing here.
constexpr uint64_t kPartCap = 1'000'000'000'000ULL;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Adds a digit at its decimal place but never goes above kPartCap, so twenty digits cannot
// overflow. Leading zeros add nothing, however many there are.
uint64_t AddDigit(uint64_t value, uint64_t digit, uint64_t scale)
{
    if (scale >= kPartCap)
        return digit == 0 ? value : kPartCap;
    const uint64_t next = value + digit * scale;
    return next > kPartCap ? kPartCap : next;
}

} // namespace

bool ParseDurationText(std::string& text, uint32_t* hundredths)
{
    if (text.empty()) {
        *hundredths = 100;
        return true;
    }
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Longer texts are not cut short into some other duration.
    if (text.size() > kMaxChars)
        return false;
    const int count = static_cast<int>(text.size());

    int dotAt = -1;
    int hourAt = -1;
    int minuteAt = -1;
    int colons = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[static_cast<size_t>(i)];
        if (c == '.') {
            if (dotAt >= 0)
                return false;
            dotAt = i;
        } else if (c == 'h') {
            if (hourAt >= 0 || colons > 0)
                return false;
            hourAt = i;
        } else if (c == 'm') {
            if (minuteAt >= 0 || colons > 0)
                return false;
            minuteAt = i;
        } else if (c == ':') {
            // A colon in the fraction would make its digits a part of their own.
            if (hourAt >= 0 || minuteAt >= 0 || colons == 2 || dotAt >= 0)
                return false;
            ++colons;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    // Only seconds can have a fraction, so a dot before a marker, as in "1.5h", fails.
    if (dotAt >= 0 && ((minuteAt >= 0 && dotAt < minuteAt) || (hourAt >= 0 && dotAt < hourAt)))
        return false;
    if (minuteAt >= 0 && hourAt >= 0 && minuteAt < hourAt)
        return false;
    if (hourAt == 0)
        return false;
    // After "h" alone the digits are minutes, so "1h30.5" fails while "1h30m5.5" is accepted.
    if (dotAt >= 0 && hourAt >= 0 && minuteAt < 0)
        return false;

    enum { kHours, kMinutes, kSeconds };
    uint64_t parts[3] = {0, 0, 0};
    int current = kSeconds;
    uint64_t value = 0;
    uint64_t scale = 1;
    std::string fractionText;
    // A marker shows what the number to its right was. For "1h30m15", "m" stores 15 as seconds,
    // "h" stores 30 as minutes, and 1 is left for the hours. In "1h30" the "h" stores 30 as
    // minutes straight away.
    for (int i = count - 1; i >= 0; --i) {
        const char c = text[static_cast<size_t>(i)];
        if (dotAt >= 0 && i > dotAt) {
            if (IsDigit(c))
                fractionText.insert(fractionText.begin(), c);
            continue;
        }
        if (IsDigit(c)) {
            value = AddDigit(value, static_cast<uint64_t>(c - '0'), scale);
            scale = scale >= kPartCap ? kPartCap : scale * 10;
            continue;
        }
        if (c == '.') {
            current = kSeconds;
        } else if (c == ':') {
            parts[current] = value;
            if (current > kHours)
                --current;
        } else if (c == 'h') {
            parts[kMinutes] = value;
            current = kHours;
        } else if (c == 'm') {
            parts[kSeconds] = value;
            current = kMinutes;
        }
        value = 0;
        scale = 1;
    }
    // The leftmost number has no marker before it, so it is stored after the loop.
    parts[current] = value;

    uint64_t fraction = 0;
    for (const char c : fractionText) {
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        if (fraction > kMaxFraction)
            return false;
    }
    if (fractionText.size() == 1)
        fraction *= 10;

    // Seconds carry first because they can push the minutes over: "59:75" becomes 60 minutes 15
    // seconds, then 1 hour 0 minutes 15 seconds.
    if (parts[kSeconds] > 59) {
        parts[kMinutes] += parts[kSeconds] / 60;
        parts[kSeconds] %= 60;
    }
    if (parts[kMinutes] > 59) {
        parts[kHours] += parts[kMinutes] / 60;
        parts[kMinutes] %= 60;
    }
    // Only whole hours are compared, so the largest result is 45:59:59.99, or 16559999 hundredths,
    // which fits the output.
    if (parts[kHours] > kMaxHours)
        return false;
    *hundredths =
        static_cast<uint32_t>(((parts[kHours] * 60 + parts[kMinutes]) * 60 + parts[kSeconds]) * 100 + fraction);
    return true;
}
