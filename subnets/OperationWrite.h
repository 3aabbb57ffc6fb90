#pragma once
// COperationWrite: brings a DALI device in line with its design. It compares
// the device's memory image with the image last read from the device and
// writes only what differs: for the maker's control devices a run of E2 bytes
// (and the scene panel's colour-temperature range), for loads the scene
// levels and colours, the colour-temperature limits, the load parameters, the
// groups and the few bytes the maker's loads keep at their own addresses.
// A write never retries: the next poll or read finds what did not stick.
#include <array>
#include <cstdint>

#include "devices/Operation.h"

class CLoadIntDE;
class CDaliColourDE;

// The steps of the write; the values index the state-name table.
enum OperationWriteState : uint32_t {
    OPWriteIdle = 0,
    OPWriteE2 = 1,
    OPWritePanelData = 2,
    OPWriteSceneColour = 3,
    OPWriteWAFSceneColour = 4,
    OPWriteSceneIntensity = 5,
    OPWriteCTLimit = 6,
    OPWriteLoad = 7,
    OPWriteGroups = 8,
    OPWriteDipSwitch = 9,
    OPWriteBlindsChn = 10,
    OPWriteBlindsRun = 11,
    OPWriteBindssLog = 12,
    OPWriteOption = 13,
    OPWritePowerOnIgnore = 14,
    OPWrite296Controller = 15,
    OPWriteStateCount = 16,
};

class COperationWrite : public COperation {
public:
    // A packet holds this many frames; the engine refuses more.
    static constexpr uint32_t kPacketFrames = 8;
    // E2 bytes below this belong to the device (GTIN, random address, options).
    static constexpr uint32_t kFirstWritableE2 = 10;
    // Scene indexes: 0..15 the scenes, then the system-failure and power-on levels.
    static constexpr uint32_t kSceneIndexes = 18;
    static constexpr uint32_t kLoadEntries = 29;
    static constexpr uint32_t kControllerBytes = 7;
    static constexpr uint32_t kColourGearKind = 91;

    COperationWrite(CBaseDaliDE* device, IDaliSubnet* subnet);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;

    static const char* StateName(uint32_t state);
    uint32_t GetCursor() const { return m_Cursor; }
    uint16_t GetConfiguredGroups() const { return m_ConfiguredGroups; }
    uint16_t GetChangedGroups() const { return m_ChangedGroups; }
    const std::array<uint8_t, 4>& GetPanelData() const { return m_PanelData; }

private:
    // Where the search for the next work starts.
    enum class Find {
        E2,
        Scenes,
        Limits,
        Load,
        Groups,
        BlindsChn,
        BlindsRun,
        BlindsLog,
        Option,
        PowerOnIgnore,
        Controller,
    };

    // Moves to the first state from the search point on that has something to write, or ends.
    void FindWork(Find from);
    // The state's frames were sent (or it had none): what follows it.
    void StateDone();
    // The frames of the current state; false when it has none.
    bool BuildState();

    bool BuildE2();
    bool BuildLoad();
    bool BuildGroups();
    bool WriteSceneColour(uint32_t index);
    bool WriteWafColour(uint32_t index);
    bool WriteSceneLevel(uint32_t index);
    bool WriteColourTemperatureLimit(uint32_t limit);
    bool WriteControlByte(uint32_t address, uint8_t value);

    // One frame counted with the frames the engine adds to it; false when refused.
    bool Queue(uint8_t flags, uint8_t address, uint32_t command);
    bool HasRoom(uint32_t frames) const { return m_Frames + frames <= kPacketFrames; }
    // What a command costs in the packet once the engine has expanded it.
    static uint32_t FrameCost(uint32_t command);
    uint32_t LoadEntryCost(uint32_t entry) const;
    bool SendLoadEntry(uint32_t entry);
    // The level and store flags a power-on level of 0 or 255 takes on this gear.
    uint8_t PowerOnValue(uint8_t value, uint8_t& flags) const;
    bool Differs(uint32_t n) const;

    CLoadIntDE* Load() const;
    CDaliColourDE* ColourGear() const;

    std::array<uint8_t, 4> m_PanelData{};
    uint16_t m_E2Size = 0;
    uint16_t m_Cursor = 0;
    uint16_t m_GroupBit = 1;
    uint16_t m_ConfiguredGroups = 0;
    uint16_t m_ChangedGroups = 0;
    uint8_t m_bColourGear = 0;
    // The part of the WAF colour write the next transaction starts with.
    uint8_t m_WafPart = 0;
    // Frames in the packet being built.
    uint32_t m_Frames = 0;
    // The last transaction carried frames of the current state.
    bool m_bSent = false;
    bool m_bImageReset = false;
};
