#pragma once
// A schedule's time of day: bits 24-31 the kind, bits 0-23 seconds. Kind 0 is a
// clock time; kinds 1 to 4 are an offset before or after today's dawn or dusk.
#include <cstdint>
#include <string>

enum TimeOfDayKind : uint32_t {
    TOD_Clock = 0,
    TOD_BeforeDawn = 1,
    TOD_BeforeDusk = 2,
    TOD_AfterDawn = 3,
    TOD_AfterDusk = 4,
};

class TimeOfDayWord {
public:
    TimeOfDayWord() = default;
    explicit TimeOfDayWord(uint32_t word) : m_Word(word) {}
    TimeOfDayWord(uint32_t kind, uint32_t seconds) : m_Word((kind << 24) | (seconds & kSecondsMask)) {}

    uint32_t Get() const { return m_Word; }
    uint32_t Kind() const { return m_Word >> 24; }
    uint32_t Seconds() const { return m_Word & kSecondsMask; }

    static constexpr uint32_t kSecondsMask = 0x00FFFFFF;

private:
    uint32_t m_Word = 0;
};

// Stores today's dawn (index 0) or dusk (index 1), brought into one day, and
// answers the pass-through value. An index above 1 reports an assertion and
// stores nothing.
uint32_t SetDawnDusk(uint32_t passThrough, int32_t seconds, uint32_t index);

// Seconds since midnight: dawn or dusk moved by the offset, held within the
// day (0 at the earliest, 86399 at the latest); 0 for an unknown kind.
uint32_t ResolveTimeOfDay(TimeOfDayWord word);

// The offset as hours and minutes ("1h 30m", "45 min", "2 hours").
std::string FormatOffsetDuration(TimeOfDayWord word);

// "%H:%M:%S" of a clock time; the offset and its dawn or dusk for the other
// kinds; "Invalid Time" for an unknown kind.
std::string FormatTimeOfDay(TimeOfDayWord word);
