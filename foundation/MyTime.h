#pragma once
// A local wall-clock time: seconds since 1970 of UTC plus the zone offset (and
// the daylight hour), kept as one 32-bit word in network byte order as it
// travels in records. UTC rules break it down into the local wall-clock fields.
#include <cstdint>
#include <ctime>
#include <string>

class MyTime {
public:
    MyTime() = default;
    explicit MyTime(uint32_t seconds) { Set(seconds); }
    // Local wall-clock fields (month 1-12, day 1-31). A year below 1900 or a
    // month or day out of range reports an assertion; a time before 1970
    // reports one and stores 0.
    MyTime(int year, int month, int day, int hour, int minute, int second);

    uint32_t Get() const;
    void Set(uint32_t seconds);
    // The stored word as it lies in a record.
    uint32_t GetNetworkWord() const { return m_NetworkWord; }

    // The start of the value's day.
    uint32_t TruncateToDay() const;

    // The broken-down fields with UTC rules (the local wall-clock fields) and
    // with the computer's local rules. False when they cannot be made.
    bool ToTm(std::tm& fields) const;
    bool ToTmLocal(std::tm& fields) const;

    // strftime with UTC rules, at most 99 characters. "%#d" stands for the
    // language's text of the day of the month. A time that cannot be broken
    // down gives the language's invalid-time text.
    std::string FormatGMT(const char* format) const;
    // "%H:%M:%S %d-%b-%Y"; "Bad Time Value" for a time beyond the signed
    // 32-bit range or one that cannot be broken down.
    std::string ToText() const;
    // "%Y%m%d_%H_%M_%S", with the same failure text.
    std::string ToFileStamp() const;
    // "%a %d %B %Y"; "Bad Time Value" when it cannot be broken down.
    std::string ToDateText() const;

    // A stored tick is renewed once it lies 10 s or more from the current tick
    // (either way, across the 32-bit wrap); ResetTick clears it.
    static void RefreshTick(uint32_t& tick);
    static void ResetTick(uint32_t& tick) { tick = 0; }

private:
    uint32_t m_NetworkWord = 0;
};

static_assert(sizeof(MyTime) == 4, "a MyTime is the 32-bit word of the records");

// The start of the day of a plain number of seconds.
inline uint32_t TruncateSecondsToDay(uint32_t seconds) { return seconds - seconds % 86400u; }
