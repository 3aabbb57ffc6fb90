#pragma once
// An output level on the model's one scale: 0 to 51200 for 0 to 100 % (512 per
// percent); a few values above carry special meanings.
#include <cstdint>
#include <string>

constexpr uint16_t kLevelFull = 51200;
constexpr uint16_t kLevelSpecial = 51201; // passed through unchanged by level conversions
constexpr uint16_t kLevelMask = 51202;    // no change
constexpr uint16_t kLevelOff = 51840;
constexpr uint16_t kLevelMax = 51841;
constexpr uint16_t kLevelMin = 51842;
constexpr uint16_t kLevelFail = 51843;
constexpr uint16_t kLevelsPerPercent = 512;

class LevelValue {
public:
    LevelValue() = default;
    explicit LevelValue(uint16_t level) : m_Level(level) {}

    uint16_t Get() const { return m_Level; }

    // The percentage "%3.1f" ("%3.0f" for a whole percentage when whole numbers
    // are asked for), or the name of a special value. An unknown value above
    // 51200 gives "?? %u %X" and reports an assertion.
    std::string ToText(bool wholeNumbers) const;

    // The DALI arc level of the level (LevelToArc).
    uint16_t ToArc(bool linear) const;

    // A level scaled to a byte: level x 255 / 51200, rounded down. The special
    // values above 51200 give 255 rather than wrapping past the byte.
    static uint8_t ToByte(uint16_t level);

private:
    uint16_t m_Level = 0;
};
