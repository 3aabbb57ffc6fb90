#pragma once
// The 32-bit scene/action word of the control logic: byte 0 the action code
// (below 0x80), byte 1 the block (high nibble) and the scene (low nibble), or
// one of the special scene codes 0x80 to 0x86, bytes 2 and 3 the group.
#include <cstdint>

class BigSceneType {
public:
    static constexpr uint8_t kFirstSpecialScene = 0x80;
    static constexpr uint8_t kFirstInvalidAction = 0x80;
    static constexpr uint8_t kPresenceDetection = 4;
    static constexpr uint8_t kSceneRecall = 14;
    static constexpr uint8_t kConstantLight = 15;

    constexpr explicit BigSceneType(uint32_t word = 0) : m_Word(word) {}
    BigSceneType(uint16_t group, uint8_t block, uint8_t scene, uint8_t action);

    constexpr uint32_t Word() const { return m_Word; }
    constexpr uint8_t Action() const { return static_cast<uint8_t>(m_Word & 0xFF); }
    constexpr uint8_t SceneByte() const { return static_cast<uint8_t>((m_Word >> 8) & 0xFF); }
    constexpr uint16_t Group() const { return static_cast<uint16_t>(m_Word >> 16); }
    constexpr bool IsOrdinaryScene() const { return SceneByte() < kFirstSpecialScene; }
    // A code of 0x80 or more is reported and leaves the word as it is.
    void SetAction(uint8_t code);

private:
    uint32_t m_Word;
};
