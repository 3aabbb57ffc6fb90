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
//   word 3     the source of a light-sensor reading
//   words 6-7  a colour value: byte 24 its kind, bytes 26-27 and 28-29 its
//              two 16-bit values (x and y, or the mired value in 26-27),
//              bytes 30-31 the coolest mirek of a colour-temperature step
//   word 8     an extra data word (action 121)
// In the routing engine bit 30 of the value word is the force bit (a
// timer-originated record) and bits 16-23 count the nested routing steps.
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
    bool GetValueFlag30() const { return (m_Words[4].Get() & kForceBit) != 0; }
    bool IsRoutable() const { return (m_Words[4].Get() & kRoutableBit) != 0; }
    void SetRoutable(bool on);
    void SetValueWord(uint32_t word) { m_Words[4].Set(word); }
    static constexpr uint32_t kRoutableBit = 0x80000000u;
    static constexpr uint32_t kForceBit = 0x40000000u;
    bool IsForced() const { return GetValueFlag30(); }
    void SetForced(bool on) { SetValueBits(kForceBit, on); }
    // Bits 16-23 of the value word.
    uint8_t GetRecursionCounter() const { return static_cast<uint8_t>(m_Words[4].Get() >> 16); }
    void SetRecursionCounter(uint8_t count)
    {
        m_Words[4].Set((m_Words[4].Get() & 0xFF00FFFFu) | (uint32_t{count} << 16));
    }

    uint32_t GetSource() const { return m_Words[3].Get(); }
    void SetSource(uint32_t source) { m_Words[3].Set(source); }

    uint16_t GetPolledIndex() const { return static_cast<uint16_t>(m_Words[5].Get() >> 16); }
    uint16_t GetPolledValue() const { return static_cast<uint16_t>(m_Words[5].Get() & 0xFFFF); }

    uint8_t GetColourKind() const { return static_cast<uint8_t>(m_Words[6].Get() >> 24); }
    uint16_t GetColourFirst() const { return static_cast<uint16_t>(m_Words[6].Get() & 0xFFFF); }   // x or mireds
    uint16_t GetColourSecond() const { return static_cast<uint16_t>(m_Words[7].Get() >> 16); }     // y
    uint16_t GetColourThird() const { return static_cast<uint16_t>(m_Words[7].Get() & 0xFFFF); }   // coolest mirek
    // Bytes 24-31 as they travel.
    const uint8_t* ColourBytes() const { return Bytes() + 24; }
    void SetColourBytes(const uint8_t* bytes);
    void SetPolled(uint16_t index, uint16_t value) { m_Words[5].Set((uint32_t{index} << 16) | value); }
    uint32_t GetExtraData() const { return m_Words[8].Get(); }
    void SetExtraData(uint32_t word) { m_Words[8].Set(word); }

private:
    void SetValueBits(uint32_t bits, bool on)
    {
        const uint32_t word = m_Words[4].Get();
        m_Words[4].Set(on ? (word | bits) : (word & ~bits));
    }

    NetU32 m_Words[kWordCount];
};

static_assert(sizeof(WfmAction) == WfmAction::kSize, "the 36-byte record of action messages");

// Appends the text of a SysXAction message: its destinations, then what the
// action record asks for. The node, when given, names groups and scenes from
// its router.
void TraceSendAndAction(const CXMsg& msg, std::string& text, const CXNode* node);
