#pragma once
// A DALI forward frame as the line carries it to the gear: an address byte and
// a data byte (IEC 62386-102). The address byte names every gear (broadcast),
// one short address, one of the 16 groups, or a special command; its low bit
// tells a direct arc power level (clear) from a command (set).
#include <cstdint>

struct DaliForwardFrame {
    enum class Target : uint8_t {
        Broadcast, // 0xFE, 0xFF
        Short,     // 0x00..0x7F: short address (A >> 1) & 0x3F
        Group,     // 0x80..0x9F: group (A >> 1) & 0x0F
        Special,   // odd 0xA1..0xBD: a special command, for every gear
        Other,     // anything else: not for a load
    };

    uint8_t address = 0;
    uint8_t data = 0;

    Target GetTarget() const;
    uint8_t GetShortAddress() const { return (address >> 1) & 0x3F; }
    uint8_t GetGroup() const { return (address >> 1) & 0x0F; }
    // Direct arc power: the data byte is a level; otherwise it is a command.
    bool IsDirectArcPower() const { return (address & 1) == 0; }
    // Whether a gear of that short address (255 none) and DALI group word
    // takes the frame. Special commands take part in no addressing.
    bool Selects(uint8_t shortAddress, uint16_t groupWord) const;
};

// Command numbers of the data byte of an addressed command frame.
namespace DaliCommand {
constexpr uint8_t kOff = 0;
constexpr uint8_t kUp = 1;
constexpr uint8_t kDown = 2;
constexpr uint8_t kStepUp = 3;
constexpr uint8_t kStepDown = 4;
constexpr uint8_t kRecallMaxLevel = 5;
constexpr uint8_t kRecallMinLevel = 6;
constexpr uint8_t kStepDownAndOff = 7;
constexpr uint8_t kOnAndStepUp = 8;
constexpr uint8_t kGoToScene = 16;          // 16..31: scene n
constexpr uint8_t kReset = 32;
constexpr uint8_t kStoreActualLevelInDtr = 33;
constexpr uint8_t kStoreDtrAsMaxLevel = 42;
constexpr uint8_t kStoreDtrAsMinLevel = 43;
constexpr uint8_t kStoreDtrAsSystemFailureLevel = 44;
constexpr uint8_t kStoreDtrAsPowerOnLevel = 45;
constexpr uint8_t kStoreDtrAsFadeTime = 46;
constexpr uint8_t kStoreDtrAsFadeRate = 47;
constexpr uint8_t kStoreDtrAsScene = 64;    // 64..79: scene n
constexpr uint8_t kRemoveFromScene = 80;    // 80..95
constexpr uint8_t kAddToGroup = 96;         // 96..111
constexpr uint8_t kRemoveFromGroup = 112;   // 112..127
constexpr uint8_t kQueryStatus = 144;
constexpr uint8_t kQueryActualLevel = 160;

// Configuration commands take effect only when the same frame is sent twice.
constexpr bool IsConfiguration(uint8_t command) { return command >= 32 && command <= 143; }
constexpr bool IsQuery(uint8_t command) { return command >= 144 && command <= 196; }
} // namespace DaliCommand

// Address bytes of the special commands that a load follows.
namespace DaliSpecial {
constexpr uint8_t kFirst = 0xA1;
constexpr uint8_t kLast = 0xBD;
constexpr uint8_t kDataTransferRegister = 0xA3;
} // namespace DaliSpecial
