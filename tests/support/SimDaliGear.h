#pragma once
// One simulated DALI control gear, as the tests' line holds it: it takes every
// forward frame of the line and answers the ones that ask it something.
// Levels change at once: fades take no simulated time, so the fade time and
// rate are stored and answered but do not slow anything down. Power cycles are
// not modelled (the gear starts as after power-on and stays powered).
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace simdali {

// What bank 0 tells about the gear. Sample data: the numbers are invented for
// the tests and belong to no real product.
struct GearIdentity {
    uint64_t gtin = 0x0123456789AB;   // 48 bits
    uint8_t firmwareMajor = 1;
    uint8_t firmwareMinor = 2;
    uint64_t serial = 0x1122334455667788;
    uint8_t deviceType = 6;           // an LED driver
    uint8_t physicalMinimum = 1;
    // Several device types: QUERY DEVICE TYPE answers MASK and QUERY NEXT
    // DEVICE TYPE lists them. Empty: the gear has deviceType alone.
    std::vector<uint8_t> deviceTypes;
    // QUERY EXTENDED VERSION NUMBER after ENABLE DEVICE TYPE 6 or 8.
    uint8_t extendedVersion = 2;
    // XORed into every RANDOMISE after the first: gear of one seed draw the
    // same first address and part afterwards when their salts differ.
    uint32_t randomSalt = 0;
    // The maker's control device instead of gear (sample data: how the line's
    // discovery expects the maker's devices to answer, no real product). It
    // joins the random-address search, its random address being bytes 7..9 of
    // its E2 image; answers the maker's "is it a control" query to address
    // byte 0xFD while it is the selected device; at its short address answers
    // QUERY CONTROL GEAR but no other standard query, the maker's version
    // queries 229 and 230, and the maker's E2 read 154 (from DTR, DTR2 the
    // high byte, auto-increment). The E2 image: bytes 0..6 the GTIN in 13-digit
    // BCD, 7..10 the low 32 bits of serial, most significant first; then 0.
    bool makersControl = false;
    uint8_t makerVersionMajor = 4;
    uint8_t makerVersionMinor = 1;
};

class SimDaliGear {
public:
    static constexpr uint8_t kMask = 0xFF;         // "no value" / no short address
    static constexpr uint32_t kNoRandom = 0xFFFFFF; // the random address of new gear

    // The seed makes RANDOMISE deterministic: the same seed, the same addresses.
    explicit SimDaliGear(uint32_t seed, const GearIdentity& identity = {});

    // One forward frame on the line (every gear sees every frame); the answer is
    // the backward frame this gear sends, if any.
    std::optional<uint8_t> Receive(uint8_t address, uint8_t data);

    uint8_t ShortAddress() const { return m_ShortAddress; }
    void SetShortAddress(uint8_t shortAddress) { m_ShortAddress = shortAddress; } // test set-up
    uint32_t RandomAddress() const { return m_RandomAddress; }
    uint8_t ActualLevel() const { return m_ActualLevel; }
    uint8_t MaxLevel() const { return m_MaxLevel; }
    uint8_t MinLevel() const { return m_MinLevel; }
    uint8_t PowerOnLevel() const { return m_PowerOnLevel; }
    uint8_t SystemFailureLevel() const { return m_SystemFailureLevel; }
    uint8_t FadeTime() const { return m_FadeTime; }
    uint8_t FadeRate() const { return m_FadeRate; }
    uint8_t SceneLevel(unsigned scene) const { return m_Scenes.at(scene); }
    uint16_t Groups() const { return m_Groups; }
    uint8_t Dtr0() const { return m_Dtr0; }
    uint8_t Dtr1() const { return m_Dtr1; }
    uint8_t Dtr2() const { return m_Dtr2; }
    bool IsInitialising() const { return m_Initialising; }
    bool IsWithdrawn() const { return m_Withdrawn; }
    // The maker's control device's E2 image (empty for gear).
    const std::vector<uint8_t>& ControlImage() const { return m_ControlImage; }
    // A memory byte as stored (no addressing rules); nullopt past the bank's end.
    std::optional<uint8_t> MemoryByte(uint8_t bank, uint8_t location) const;

private:
    static constexpr uint8_t kBank0Last = 0x1A;
    static constexpr uint8_t kBank1Last = 0x10;
    static constexpr uint8_t kBank1Lock = 0x02;

    bool Selects(uint8_t address) const;
    std::optional<uint8_t> Command(uint8_t opcode, bool repeated);
    void Configure(uint8_t opcode);
    std::optional<uint8_t> Query(uint8_t opcode);
    std::optional<uint8_t> Special(uint8_t address, uint8_t data, bool repeated);
    std::optional<uint8_t> ReadMemory();
    std::optional<uint8_t> WriteMemory(uint8_t data);
    void IncrementDtr0();
    void SetLevel(uint8_t level);
    void Reset();
    bool IsResetState() const;
    bool IsSelectedForSearch() const { return m_RandomAddress == m_SearchAddress; }
    uint8_t Status() const;
    uint8_t Steps200ms() const;
    std::vector<uint8_t> DeviceTypes() const;
    bool HasDeviceType(uint8_t type) const;
    // What the maker's control device answers at its short address.
    std::optional<uint8_t> ControlQuery(uint8_t opcode);

    GearIdentity m_Identity;
    std::mt19937 m_Random;

    uint8_t m_ShortAddress = kMask;
    uint32_t m_RandomAddress = kNoRandom;
    uint32_t m_SearchAddress = kNoRandom;
    uint8_t m_ActualLevel = 254;
    uint8_t m_MaxLevel = 254;
    uint8_t m_MinLevel = 1;
    uint8_t m_PowerOnLevel = 254;
    uint8_t m_SystemFailureLevel = 254;
    uint8_t m_FadeTime = 0;
    uint8_t m_FadeRate = 7;
    std::array<uint8_t, 16> m_Scenes{};
    uint16_t m_Groups = 0;
    uint8_t m_Dtr0 = 0;
    uint8_t m_Dtr1 = 0;
    uint8_t m_Dtr2 = 0;
    bool m_LimitError = false;
    bool m_Initialising = false;
    bool m_Withdrawn = false;
    bool m_WriteEnabled = false;
    std::array<uint8_t, kBank1Last + 1> m_Bank1{};
    uint32_t m_Randomisations = 0;
    // The device type the previous frame enabled for this one (ENABLE DEVICE TYPE).
    std::optional<uint8_t> m_EnabledType;
    std::optional<uint8_t> m_CommandType;
    size_t m_NextTypeIndex = 0;
    std::vector<uint8_t> m_ControlImage;
    uint16_t m_ControlAddress = 0;

    // The send-twice rule: the previous frame on the line, and whether it was a
    // first half that waits for its repeat.
    uint16_t m_Previous = 0;
    bool m_PreviousWaits = false;
};

} // namespace simdali
