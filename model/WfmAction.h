#pragma once
// The action record: the 36-byte payload of every SysXAction message. Routing
// entries, keys, sensors and schedules fill it to act on a group, block or
// scene. Nine 32-bit words, each kept in network byte order as it travels:
//   word 0     time in hundredths of a second (all ones: none); for the
//              time-triggered kinds a value other than 0 marks a time trigger
//   word 1     fade time in hundredths of a second (all ones: none)
//   word 2     scene word: low byte the action kind, high 16 bits the group
//   word 4     value word: bit 31 routable, bit 30 a flag of the sender's,
//              bits 16-23 cleared by the sender, bits 0-15 the value
//   word 5     a poll action's polled index (bytes 20-21) and value (22-23)
//   words 6-7  a colour value: byte 24 its kind, bytes 26-27 and 28-29 its
//              two 16-bit values (x and y, or the mired value in 26-27)
// Words 3 and 8 are carried unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/NetValues.h"

class CXMsg;
class CXNode;

class WfmAction {
public:
    static constexpr size_t kWordCount = 9;
    static constexpr size_t kSize = 36;
    static constexpr uint32_t kNone = 0xFFFFFFFF; // time or fade word: none

    WfmAction() = default; // all nine words 0

    // The record as it lies in a payload (kSize bytes).
    static WfmAction FromBytes(const uint8_t* bytes);
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_Words); }

    uint32_t GetTime() const { return m_Words[0].Get(); }
    void SetTime(uint32_t hundredths) { m_Words[0].Set(hundredths); }
    uint32_t GetFadeTime() const { return m_Words[1].Get(); }
    // True when the stored word changed.
    bool SetFadeTime(uint32_t hundredths) { return m_Words[1].Set(hundredths); }
    uint32_t GetScene() const { return m_Words[2].Get(); }
    void SetScene(uint32_t sceneWord) { m_Words[2].Set(sceneWord); }

    uint32_t GetValueWord() const { return m_Words[4].Get(); }
    uint16_t GetValue() const { return static_cast<uint16_t>(m_Words[4].Get() & 0xFFFF); }
    // Bits 0-15 of the value word; the other bits are kept.
    void SetValue(uint16_t value) { m_Words[4].Set((m_Words[4].Get() & 0xFFFF0000u) | value); }
    uint16_t GetValueHigh() const { return static_cast<uint16_t>(m_Words[4].Get() >> 16); }
    bool GetValueFlag30() const { return (m_Words[4].Get() & (1u << 30)) != 0; }
    bool IsRoutable() const { return (m_Words[4].Get() & (1u << 31)) != 0; }
    void SetRoutable(bool on);

    uint16_t GetPolledIndex() const { return static_cast<uint16_t>(m_Words[5].Get() >> 16); }
    uint16_t GetPolledValue() const { return static_cast<uint16_t>(m_Words[5].Get() & 0xFFFF); }

    uint8_t GetColourKind() const { return static_cast<uint8_t>(m_Words[6].Get() >> 24); }
    uint16_t GetColourFirst() const { return static_cast<uint16_t>(m_Words[6].Get() & 0xFFFF); }   // x or mireds
    uint16_t GetColourSecond() const { return static_cast<uint16_t>(m_Words[7].Get() >> 16); }     // y

private:
    NetU32 m_Words[kWordCount];
};

static_assert(sizeof(WfmAction) == WfmAction::kSize, "the 36-byte record of action messages");

// Appends the text of a SysXAction message: its destinations, then what the
// action record asks for. The node, when given, names groups and scenes from
// its router.
void TraceSendAndAction(const CXMsg& msg, std::string& text, const CXNode* node);
