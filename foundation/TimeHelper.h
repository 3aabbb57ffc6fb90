#pragma once
// A duration: an unsigned 32-bit number of seconds, or of hundredths of a
// second when its field mask selects the hundredths. The field mask chooses
// the fields that are set, split and written: 1 hours, 2 minutes, 4 seconds,
// 8 hundredths; the selected fields must be contiguous.
#include <cstdint>
#include <string>

enum TimeHelperField : uint32_t {
    THF_Hours = 1,
    THF_Minutes = 2,
    THF_Seconds = 4,
    THF_Hundredths = 8,
};

// Text styles: the clock style 01:02:03.04, and unit styles 1 h, 2 min, 3.04 s
// that differ in which zero fields they write.
enum TimeHelperStyle : uint32_t {
    THS_Clock = 0,
    THS_AllUnits = 1,
    THS_Units = 2,       // first to last non-zero field; all fields when every one is 0
    THS_UnitsHours = 3,  // as 2, but only the hours when every field is 0
    THS_UnitsMinutes = 4,
    THS_UnitsSeconds = 5,
};

class TimeHelper {
public:
    TimeHelper() = default;
    explicit TimeHelper(uint32_t value) : m_Value(value) {}

    uint32_t Get() const { return m_Value; }
    void SetValue(uint32_t value) { m_Value = value; }

    // The selected fields make the value: hours x 3600 + minutes x 60 +
    // seconds, then x 100 + hundredths when the hundredths are selected.
    void Set(uint32_t mask, uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t hundredths);
    // Reads "%u:%u:%u.%u" (hundredths selected) or "%u:%u:%u" and sets the
    // value as Set does; fields the text leaves out count 0. A text without a
    // number reports an assertion and gives 0.
    void Parse(uint32_t mask, const char* text);

    // The selected fields of the value, each taken from what the lower ones
    // leave. A selected field without an output reports an assertion.
    void Split(uint32_t mask, uint16_t* hours, uint16_t* minutes, uint16_t* seconds, uint16_t* hundredths) const;
    void SplitInts(uint32_t mask, uint32_t* hours, uint32_t* minutes, uint32_t* seconds,
                   uint32_t* hundredths) const;

    // An empty mask becomes 7 (hours to seconds); a mask with a gap stays as
    // it is. Both report an assertion.
    static uint32_t NormaliseFieldMask(uint32_t mask);

    // The text of the selected fields in a style; a style above 5 reports an
    // assertion and is written in the clock style.
    std::string ToText(uint32_t mask, uint32_t style) const;

private:
    uint32_t m_Value = 0;
};
