/*
 * Models one DALI control gear as a state machine that takes one forward frame at a time and gives
 * back a reply byte or nothing. Receive sorts each frame by its address byte: special commands go
 * to Special, direct levels to SetLevel, and the rest to Command, which passes settings to
 * Configure and questions to Query. The three DTR registers carry operands between frames, so a
 * sender loads them before the command that uses them. Settings, INITIALISE and RANDOMISE act only
 * on an immediate repeat, which Receive detects and the handlers arm through m_PreviousWaits. The
 * random-address search needs INITIALISE first, and memory writes need ENABLE WRITE MEMORY first.
 */
#include "tests/support/SimDaliGear.h"

#include <algorithm>
#include <cmath>

namespace simdali {

namespace {

constexpr uint8_t kYes = 0xFF;
constexpr uint8_t kVersion = 0x08; // version 2.0 in the 6.2 bit form
constexpr uint8_t kUnlock = 0x55;  // the lock byte value that opens bank 1 to writes

// Commands by their data byte (address byte with the selector bit set).
enum : uint8_t {
    kOff = 0,
    kUp = 1,
    kDown = 2,
    kStepUp = 3,
    kStepDown = 4,
    kRecallMax = 5,
    kRecallMin = 6,
    // First of sixteen consecutive opcodes, the offset being the scene number: 21 recalls scene 5.
    // The scene, group and scene-level codes below are bases of the same kind.
    kGoToScene = 16,
    // Lower bound of the send-twice range, which ends at kEnableWriteMemory; it shares its value
    // with kReset.
    kFirstConfig = 32,
    kReset = 32,
    kStoreActualInDtr0 = 33,
    kSetMax = 42,
    kSetMin = 43,
    kSetSystemFailure = 44,
    kSetPowerOn = 45,
    kSetFadeTime = 46,
    kSetFadeRate = 47,
    kSetScene = 64,
    kRemoveFromScene = 80,
    kAddToGroup = 96,
    kRemoveFromGroup = 112,
    kSetShortAddress = 128,
    kEnableWriteMemory = 129,
    kFirstQuery = 144,
    kQueryStatus = 144,
    kQueryPresent = 145,
    kQueryVersion = 151,
    kQueryPhysicalMinimum = 154,
    kQueryDtr0 = 152,
    kQueryDeviceType = 153,
    kQueryDtr1 = 156,
    kQueryDtr2 = 157,
    kQueryOperatingMode = 158,
    kQueryActual = 160,
    kQueryMax = 161,
    kQueryMin = 162,
    kQueryPowerOn = 163,
    kQuerySystemFailure = 164,
    kQueryFade = 165,
    kQuerySceneLevel = 176,
    kQueryGroupsLow = 192,
    kQueryGroupsHigh = 193,
    kQueryRandomH = 194,
    kQueryRandomM = 195,
    kQueryRandomL = 196,
    kReadMemory = 197,
    kQueryNextDeviceType = 167,
    kQueryExtendedVersion = 255,
    // The maker's own commands to its control devices.
    kMakerReadE2 = 154,
    kMakerVersionHigh = 229,
    kMakerVersionLow = 230,
};

constexpr uint8_t kEndOfTypes = 254;
// The address byte of the maker's query to the device the search selected.
constexpr uint8_t kSelectedDevice = 0xFD;
// m_ControlAddress is 16 bits wide, so it can point past this size; ControlQuery then gives no
// answer.
constexpr size_t kControlImageSize = 256;

// Special commands by their address byte.
enum : uint8_t {
    kTerminate = 0xA1,
    kDtr0 = 0xA3,
    kInitialise = 0xA5,
    kRandomise = 0xA7,
    kCompare = 0xA9,
    kWithdraw = 0xAB,
    kSearchH = 0xB1,
    kSearchM = 0xB3,
    kSearchL = 0xB5,
    kProgramShort = 0xB7,
    kVerifyShort = 0xB9,
    kQueryShort = 0xBB,
    kEnableDeviceType = 0xC1,
    kDtr1 = 0xC3,
    kDtr2 = 0xC5,
    kWriteMemory = 0xC7,
    kWriteMemoryNoReply = 0xC9,
};

// Odd bytes from 0xA1 to 0xFD. 0xFE and 0xFF are left out because Selects treats them as
// broadcast.
bool IsSpecial(uint8_t address) { return address >= 0xA0 && address < 0xFE && (address & 1) != 0; }

// A short address byte of the form 0AAAAAA1, as the addressing commands carry it.
bool IsShortAddressByte(uint8_t data) { return (data & 0x81) == 0x01; }

// Index 0 is the least significant byte: ByteOf(0x112233, 2) is 0x11. The index must stay below 8,
// since shifting a 64-bit value by 64 or more is undefined.
uint8_t ByteOf(uint64_t value, unsigned index) { return static_cast<uint8_t>(value >> (8 * index)); }

} // namespace

SimDaliGear::SimDaliGear(uint32_t seed, const GearIdentity& identity) : m_Identity(identity), m_Random(seed)
{
    // Zero would be a stored level that switches the lamp off, so empty scenes need the mask value
    // instead.
    m_Scenes.fill(kMask);
    // Level 0 means off, so the lowest lit level is at least 1 even when the identity gives a
    // physical minimum of 0.
    m_MinLevel = std::max<uint8_t>(m_Identity.physicalMinimum, 1);
    m_Bank1.fill(0xFF); // OEM data not yet written
    // Location 0 reports the last location of the bank. The lock byte keeps the 0xFF from the
    // fill, so bank 1 starts locked.
    m_Bank1[0] = kBank1Last;
    m_Bank1[1] = 0; // the indicator byte
    if (m_Identity.makersControl) {
        m_ControlImage.assign(kControlImageSize, 0);
        // 13 decimal digits, the first the most significant, two to a byte.
        uint64_t value = m_Identity.gtin;
        std::array<uint8_t, 14> digits{};
        // Digits come off the low end, so the array fills backwards and a short number gets
        // leading zeros. The default GTIN 0x0123456789AB is 1250999896491 in decimal.
        for (int i = 12; i >= 0; --i) {
            digits[static_cast<size_t>(i)] = static_cast<uint8_t>(value % 10);
            value /= 10;
        }
        // The fourteenth digit stays 0 and pads the last low nibble: the default GTIN becomes 12
        // 50 99 98 96 49 10 in hex.
        for (size_t i = 0; i < 7; ++i)
            m_ControlImage[i] = static_cast<uint8_t>(digits[2 * i] << 4 | digits[2 * i + 1]);
        // The default serial puts 55 66 77 88 in bytes 7 to 10. RANDOMISE derives its address from
        // the same serial bits, so 0x556677 matches bytes 7 to 9.
        for (size_t i = 0; i < 4; ++i)
            m_ControlImage[7 + i] = ByteOf(m_Identity.serial, static_cast<unsigned>(3 - i));
    }
}

std::optional<uint8_t> SimDaliGear::Receive(uint8_t address, uint8_t data)
{
    const uint16_t frame = static_cast<uint16_t>(address << 8 | data);
    // A first half is repeated only by the very next frame on the line; a
    // pair that has acted does not make a third frame its repeat.
    const bool repeated = m_PreviousWaits && frame == m_Previous;
    // The comparison above has to come before these two updates. The flag is cleared for every
    // frame, and only a handler that sees a first half sets it again, so of three equal RESET
    // frames the second acts and the third waits anew.
    m_Previous = frame;
    m_PreviousWaits = false;
    // ENABLE DEVICE TYPE reaches only the very next frame.
    m_CommandType = m_EnabledType;
    // The type moves to m_CommandType before dispatch, because an ENABLE DEVICE TYPE frame sets
    // m_EnabledType again for the frame after it.
    m_EnabledType.reset();

    // This test must precede IsSpecial, which would also accept 0xFD. The device answers only
    // while initialised and while its random address equals the search address.
    if (m_Identity.makersControl && address == kSelectedDevice)
        return m_Initialising && IsSelectedForSearch() && data == kQueryPresent ? std::optional<uint8_t>(kYes)
                                                                                 : std::nullopt;
    // Special commands carry no gear address, so they skip Selects and every gear handles them.
    if (IsSpecial(address))
        return Special(address, data, repeated);
    if (address >= 0xA0 && address < 0xFE)
        return std::nullopt; // reserved address bytes
    if (!Selects(address))
        return std::nullopt;
    // A clear lowest address bit makes the data byte a level rather than an opcode.
    if ((address & 1) == 0) {
        m_WriteEnabled = false;
        SetLevel(data); // direct arc power
        return std::nullopt;
    }
    // Only the memory commands and queries leave memory writing enabled.
    if (data < kFirstQuery && data != kEnableWriteMemory)
        m_WriteEnabled = false;
    return Command(data, repeated);
}

std::optional<uint8_t> SimDaliGear::MemoryByte(uint8_t bank, uint8_t location) const
{
    // The lock byte does not matter for reading; it guards writes only.
    if (bank == 1)
        return location <= kBank1Last ? std::optional<uint8_t>(m_Bank1[location]) : std::nullopt;
    if (bank != 0 || location > kBank0Last || location == 0x01) // 0x01 is reserved
        return std::nullopt;
    switch (location) {
    case 0x00: return kBank0Last;
    case 0x02: return 1; // the last memory bank
    case 0x09: return m_Identity.firmwareMajor;
    case 0x0A: return m_Identity.firmwareMinor;
    case 0x13: return 1; // hardware version
    case 0x14: return 0;
    case 0x15: return 0xFF; // no version of the system part
    case 0x16: return kVersion;
    case 0x17: return 0xFF; // no control device part
    case 0x18: return 0;
    case 0x19: return 1;
    case 0x1A: return 0;
    default: break;
    }
    // Location 0x03 gives byte 5 of the GTIN and 0x08 gives byte 0.
    if (location >= 0x03 && location <= 0x08)
        return ByteOf(m_Identity.gtin, 0x08 - location); // most significant byte first
    // Only 0x0B to 0x12 get here, which map to serial bytes 7 down to 0. A new location handled in
    // the switch must keep that true, or the index leaves the range ByteOf allows.
    return ByteOf(m_Identity.serial, 0x12 - location);
}

bool SimDaliGear::Selects(uint8_t address) const
{
    if (address >= 0xFE)
        return true;
    // Receive has already turned away 0xA0 to 0xFD, which leaves the group bytes 0x80 to 0x9F. For
    // 0x86 the shift and mask give group 3, tested as bit 3 of m_Groups.
    if (address >= 0x80)
        return (m_Groups >> ((address >> 1) & 0x0F) & 1) != 0;
    return m_ShortAddress != kMask && (address >> 1) == m_ShortAddress;
}

std::optional<uint8_t> SimDaliGear::Command(uint8_t opcode, bool repeated)
{
    if (opcode >= kFirstQuery)
        return Query(opcode);
    // The first half changes no setting; it only arms the flag that lets Receive recognise the
    // very next frame as its repeat.
    if (opcode >= kFirstConfig && opcode <= kEnableWriteMemory) {
        if (repeated)
            Configure(opcode);
        else
            m_PreviousWaits = true;
        return std::nullopt;
    }
    // A scene holding the mask value leaves the level alone, so gear outside the scene is
    // unaffected.
    if (opcode >= kGoToScene && opcode < kGoToScene + 16) {
        const uint8_t level = m_Scenes[opcode - kGoToScene];
        if (level != kMask)
            SetLevel(level);
        return std::nullopt;
    }
    // Dimming steps leave a lamp that is off off, and never leave the limits.
    const bool on = m_ActualLevel != 0;
    switch (opcode) {
    case kOff: m_ActualLevel = 0; break;
    case kUp:
        // The sum is capped before it is narrowed to a byte: 250 + 9 is 259 and becomes 254, where
        // narrowing first would wrap to 3.
        if (on)
            m_ActualLevel = static_cast<uint8_t>(std::min<unsigned>(m_MaxLevel, m_ActualLevel + Steps200ms()));
        break;
    case kDown:
        // Signed arithmetic is needed because the difference can fall below zero: 5 - 9 is -4,
        // which the minimum level then replaces.
        if (on)
            m_ActualLevel = static_cast<uint8_t>(std::max<int>(m_MinLevel, m_ActualLevel - Steps200ms()));
        break;
    case kStepUp:
        if (on && m_ActualLevel < m_MaxLevel)
            ++m_ActualLevel;
        break;
    case kStepDown:
        if (on && m_ActualLevel > m_MinLevel)
            --m_ActualLevel;
        break;
    // Unlike UP and STEP UP, the two recalls also light a lamp that is off.
    case kRecallMax: m_ActualLevel = m_MaxLevel; m_LimitError = false; break;
    case kRecallMin: m_ActualLevel = m_MinLevel; m_LimitError = false; break;
    default: break;
    }
    return std::nullopt;
}

// Reached only for the second of two equal adjacent frames. Operands come from m_Dtr0, which must
// therefore be loaded before the pair, as a DTR frame between the halves would break the repeat.
void SimDaliGear::Configure(uint8_t opcode)
{
    // Storing a DTR0 of 0xFF has the same effect as removing the scene.
    if (opcode >= kSetScene && opcode < kSetScene + 16) {
        m_Scenes[opcode - kSetScene] = m_Dtr0;
        return;
    }
    if (opcode >= kRemoveFromScene && opcode < kRemoveFromScene + 16) {
        m_Scenes[opcode - kRemoveFromScene] = kMask;
        return;
    }
    if (opcode >= kAddToGroup && opcode < kAddToGroup + 16) {
        // Opcode 99 is group 3 and sets bit 0x0008.
        m_Groups = static_cast<uint16_t>(m_Groups | 1u << (opcode - kAddToGroup));
        return;
    }
    if (opcode >= kRemoveFromGroup && opcode < kRemoveFromGroup + 16) {
        m_Groups = static_cast<uint16_t>(m_Groups & ~(1u << (opcode - kRemoveFromGroup)));
        return;
    }
    switch (opcode) {
    case kReset: Reset(); break;
    case kStoreActualInDtr0: m_Dtr0 = m_ActualLevel; break;
    case kSetMax:
        // The upper bound of 254 keeps the mask value out of the limits: a DTR0 of 255 gives 254.
        // A lamp above the new maximum is pulled down at once.
        m_MaxLevel = std::clamp<uint8_t>(m_Dtr0, m_MinLevel, 254);
        m_ActualLevel = std::min(m_ActualLevel, m_MaxLevel);
        break;
    case kSetMin:
        // The new minimum stays between the physical minimum and the current maximum, which keeps
        // the range valid for the clamp in SetLevel.
        m_MinLevel = std::clamp<uint8_t>(m_Dtr0, std::max<uint8_t>(m_Identity.physicalMinimum, 1), m_MaxLevel);
        // A lamp that is off must not be lit by raising the minimum.
        if (m_ActualLevel != 0)
            m_ActualLevel = std::max(m_ActualLevel, m_MinLevel);
        break;
    case kSetSystemFailure: m_SystemFailureLevel = m_Dtr0; break;
    case kSetPowerOn: m_PowerOnLevel = m_Dtr0; break;
    // Time and rate are both held to 15 because QUERY FADE packs them into one nibble each.
    case kSetFadeTime: m_FadeTime = std::min<uint8_t>(m_Dtr0, 15); break;
    case kSetFadeRate: m_FadeRate = std::clamp<uint8_t>(m_Dtr0, 1, 15); break;
    case kSetShortAddress:
        // 0xFF deletes the short address, and 0x07 sets address 3. A byte of any other form leaves
        // the old address in place.
        if (m_Dtr0 == kMask)
            m_ShortAddress = kMask;
        else if (IsShortAddressByte(m_Dtr0))
            m_ShortAddress = static_cast<uint8_t>(m_Dtr0 >> 1);
        break;
    case kEnableWriteMemory: m_WriteEnabled = true; break;
    default: break; // commands this gear does not know
    }
}

// Falls back to the single type when no list is given, so the result has at least one entry and
// Query may call front() on it.
std::vector<uint8_t> SimDaliGear::DeviceTypes() const
{
    return m_Identity.deviceTypes.empty() ? std::vector<uint8_t>{m_Identity.deviceType} : m_Identity.deviceTypes;
}

bool SimDaliGear::HasDeviceType(uint8_t type) const
{
    const std::vector<uint8_t> types = DeviceTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::optional<uint8_t> SimDaliGear::ControlQuery(uint8_t opcode)
{
    switch (opcode) {
    case kQueryPresent: return kYes;
    case kMakerVersionHigh: return m_Identity.makerVersionMajor;
    case kMakerVersionLow: return m_Identity.makerVersionMinor;
    // This opcode has the same value as QUERY PHYSICAL MINIMUM. The two do not clash because Query
    // hands a maker's device over to this switch before reaching its own.
    case kMakerReadE2: {
        if (m_ControlAddress >= m_ControlImage.size())
            return std::nullopt;
        // The read position is separate from m_Dtr0, so repeated reads walk through the image
        // while QUERY DTR0 still returns the loaded value.
        const uint8_t value = m_ControlImage[m_ControlAddress];
        ++m_ControlAddress;
        return value;
    }
    default: return std::nullopt;
    }
}

std::optional<uint8_t> SimDaliGear::Query(uint8_t opcode)
{
    if (m_Identity.makersControl)
        return ControlQuery(opcode);
    if (opcode >= kQuerySceneLevel && opcode < kQuerySceneLevel + 16)
        return m_Scenes[opcode - kQuerySceneLevel];
    switch (opcode) {
    case kQueryStatus: return Status();
    case kQueryPresent: return kYes;
    case kQueryVersion: return kVersion;
    case kQueryPhysicalMinimum: return m_Identity.physicalMinimum;
    case kQueryDtr0: return m_Dtr0;
    case kQueryDeviceType:
        // Asking for the device type restarts the list. With types 6 and 8 the replies are 0xFF,
        // then 6, 8 and 254 to the follow-up queries.
        m_NextTypeIndex = 0;
        return m_Identity.deviceTypes.size() > 1 ? kMask : DeviceTypes().front();
    case kQueryNextDeviceType: {
        // Only gear of several types lists them; past the last it says so.
        if (m_Identity.deviceTypes.size() <= 1)
            return std::nullopt;
        if (m_NextTypeIndex >= m_Identity.deviceTypes.size())
            return kEndOfTypes;
        return m_Identity.deviceTypes[m_NextTypeIndex++];
    }
    case kQueryOperatingMode: return 0; // the standard mode
    case kQueryExtendedVersion:
        // m_CommandType is set only when the frame just before this one was ENABLE DEVICE TYPE;
        // one frame in between, and there is no answer.
        if (m_CommandType && (*m_CommandType == 6 || *m_CommandType == 8) && HasDeviceType(*m_CommandType))
            return m_Identity.extendedVersion;
        return std::nullopt;
    case kQueryDtr1: return m_Dtr1;
    case kQueryDtr2: return m_Dtr2;
    case kQueryActual: return m_ActualLevel;
    case kQueryMax: return m_MaxLevel;
    case kQueryMin: return m_MinLevel;
    case kQueryPowerOn: return m_PowerOnLevel;
    case kQuerySystemFailure: return m_SystemFailureLevel;
    // Time in the high nibble, rate in the low one: time 4 and rate 7 give 0x47.
    case kQueryFade: return static_cast<uint8_t>(m_FadeTime << 4 | m_FadeRate);
    case kQueryGroupsLow: return static_cast<uint8_t>(m_Groups);
    case kQueryGroupsHigh: return static_cast<uint8_t>(m_Groups >> 8);
    case kQueryRandomH: return ByteOf(m_RandomAddress, 2);
    case kQueryRandomM: return ByteOf(m_RandomAddress, 1);
    case kQueryRandomL: return ByteOf(m_RandomAddress, 0);
    case kReadMemory: return ReadMemory();
    default: return std::nullopt;
    }
}

std::optional<uint8_t> SimDaliGear::Special(uint8_t address, uint8_t data, bool repeated)
{
    // A block write may reload the DTRs between its bytes; any other special command ends write
    // access.
    const bool keepsWriting =
        address == kDtr0 || address == kDtr1 || address == kDtr2 || address == kWriteMemory || address == kWriteMemoryNoReply;
    if (!keepsWriting)
        m_WriteEnabled = false;
    // The addressing commands act only on gear that has been initialised.
    const bool searching = m_Initialising;
    switch (address) {
    // Ends the search state only; the random, search and short addresses all survive.
    case kTerminate:
        m_Initialising = false;
        m_Withdrawn = false;
        break;
    case kDtr0:
        m_Dtr0 = data;
        m_ControlAddress = data; // the maker's read starts in the low page unless DTR2 follows
        break;
    case kDtr1: m_Dtr1 = data; break;
    case kDtr2:
        m_Dtr2 = data;
        // Replaces the high byte only. DTR0 clears that byte, so it must be sent first: DTR0 0x10
        // then DTR2 0x01 give 0x0110, but the reverse order gives 0x0010.
        m_ControlAddress = static_cast<uint16_t>((m_ControlAddress & 0xFF) | data << 8);
        break;
    case kInitialise: {
        // 0x00 picks all gear, 0xFF gear without a short address, and a short address byte the one
        // gear holding it.
        const bool chosen = data == 0x00 || (data == 0xFF && m_ShortAddress == kMask) ||
                            (IsShortAddressByte(data) && m_ShortAddress != kMask && (data >> 1) == m_ShortAddress);
        if (!chosen)
            break;
        if (!repeated) {
            m_PreviousWaits = true;
            break;
        }
        m_Initialising = true;
        // A new INITIALISE brings withdrawn gear back into the search.
        m_Withdrawn = false;
        break;
    }
    case kRandomise:
        if (!searching)
            break;
        if (!repeated) {
            m_PreviousWaits = true;
            break;
        }
        if (m_Identity.makersControl) {
            // The maker's control device takes its serial as its random address.
            m_RandomAddress = static_cast<uint32_t>(m_Identity.serial >> 8) & 0xFFFFFF;
            break;
        }
        m_RandomAddress = m_Random() & 0xFFFFFF;
        // The post-increment leaves the first draw unsalted. RESET does not clear the counter, so
        // later draws stay salted.
        if (m_Randomisations++ != 0)
            m_RandomAddress = (m_RandomAddress ^ m_Identity.randomSalt) & 0xFFFFFF;
        break;
    case kCompare:
        // Answering for any search address at or above its own lets a searcher halve the range
        // until it finds the lowest address still taking part. Withdrawn gear stays silent so that
        // the next one can be found.
        if (searching && !m_Withdrawn && m_RandomAddress <= m_SearchAddress)
            return kYes;
        break;
    case kWithdraw:
        if (searching && IsSelectedForSearch())
            m_Withdrawn = true;
        break;
    case kSearchH:
    case kSearchM:
    case kSearchL:
        if (searching) {
            const unsigned shift = address == kSearchH ? 16 : address == kSearchM ? 8 : 0;
            // Clears one byte of the 24-bit address and puts the new one in: 0xFFFFFF with a
            // middle byte of 0x12 becomes 0xFF12FF.
            m_SearchAddress = (m_SearchAddress & ~(0xFFu << shift)) | uint32_t{data} << shift;
        }
        break;
    case kProgramShort:
        if (searching && IsSelectedForSearch()) {
            if (data == kMask)
                m_ShortAddress = kMask;
            else if (IsShortAddressByte(data))
                m_ShortAddress = static_cast<uint8_t>(data >> 1);
        }
        break;
    case kVerifyShort:
        // Needs no match with the search address. Gear without a short address cannot match, as
        // the shifted byte is at most 0x3F.
        if (searching && IsShortAddressByte(data) && m_ShortAddress == (data >> 1))
            return kYes;
        break;
    case kQueryShort:
        // The reply uses the form PROGRAM SHORT ADDRESS takes, so address 3 is sent as 0x07.
        if (searching && IsSelectedForSearch())
            return m_ShortAddress == kMask ? kMask : static_cast<uint8_t>(m_ShortAddress << 1 | 1);
        break;
    case kWriteMemory: return WriteMemory(data);
    // Performs the same write but drops the echoed byte.
    case kWriteMemoryNoReply: WriteMemory(data); break;
    // ENABLE DEVICE TYPE opens the next command to the extended commands of a
    // device type; of those this gear answers QUERY EXTENDED VERSION NUMBER.
    case kEnableDeviceType: m_EnabledType = data; break;
    default: break;
    }
    return std::nullopt;
}

std::optional<uint8_t> SimDaliGear::ReadMemory()
{
    if (m_Dtr1 > 1)
        return std::nullopt; // no such bank: the location stays where it is
    // The read must come before the increment. The location moves on even when the byte gives no
    // answer, so a block read passes over the reserved location 0x01.
    const std::optional<uint8_t> value = MemoryByte(m_Dtr1, m_Dtr0);
    IncrementDtr0();
    return value;
}

std::optional<uint8_t> SimDaliGear::WriteMemory(uint8_t data)
{
    if (!m_WriteEnabled || m_Dtr1 > 1)
        return std::nullopt;
    const uint8_t location = m_Dtr0;
    // Refused writes advance the location too, which keeps the bytes that follow at their intended
    // places.
    IncrementDtr0();
    // Bank 0 is read-only; in bank 1 the lock byte is always writable and
    // guards the rest, whose first two bytes are the gear's own.
    if (m_Dtr1 != 1 || location > kBank1Last || location < kBank1Lock)
        return std::nullopt;
    // The lock byte is exempt so that it can open the bank; writing any value other than 0x55 to
    // it closes the bank again.
    if (location != kBank1Lock && m_Bank1[kBank1Lock] != kUnlock)
        return std::nullopt;
    m_Bank1[location] = data;
    return data;
}

void SimDaliGear::IncrementDtr0()
{
    // Stops at 0xFF instead of wrapping, so a long block access cannot run on into location 0.
    if (m_Dtr0 < 0xFF)
        ++m_Dtr0;
}

void SimDaliGear::SetLevel(uint8_t level)
{
    if (level == kMask)
        return; // MASK: the level stays
    // Zero has to be handled before the clamp, which would otherwise raise it to the minimum and
    // keep the lamp lit.
    if (level == 0) {
        m_ActualLevel = 0;
        m_LimitError = false;
        return;
    }
    const uint8_t limited = std::clamp(level, m_MinLevel, m_MaxLevel);
    // With a maximum of 200, a request for 230 gives 200 and sets the error; a later level within
    // the limits clears it.
    m_LimitError = limited != level;
    m_ActualLevel = limited;
}

// The short address, the DTRs, bank 1 and the initialise and withdrawn flags are left as they are.
void SimDaliGear::Reset()
{
    m_ActualLevel = 254;
    m_PowerOnLevel = 254;
    m_SystemFailureLevel = 254;
    m_MinLevel = std::max<uint8_t>(m_Identity.physicalMinimum, 1);
    m_MaxLevel = 254;
    m_FadeRate = 7;
    m_FadeTime = 0;
    m_Scenes.fill(kMask);
    m_Groups = 0;
    m_SearchAddress = kNoRandom;
    m_RandomAddress = kNoRandom;
    m_LimitError = false;
}

// Compares against the values Reset assigns, so a change to one must be made in the other. New
// gear also passes, and any level other than 254 makes it fail.
bool SimDaliGear::IsResetState() const
{
    return m_ActualLevel == 254 && m_PowerOnLevel == 254 && m_SystemFailureLevel == 254 &&
           m_MinLevel == std::max<uint8_t>(m_Identity.physicalMinimum, 1) && m_MaxLevel == 254 && m_FadeRate == 7 &&
           m_FadeTime == 0 && m_Groups == 0 && m_RandomAddress == kNoRandom && m_SearchAddress == kNoRandom &&
           std::all_of(m_Scenes.begin(), m_Scenes.end(), [](uint8_t s) { return s == kMask; });
}

// New gear without a short address reports 0x64: lamp on 0x04, reset state 0x20 and no short
// address 0x40.
uint8_t SimDaliGear::Status() const
{
    // Bits 0 and 1 (gear and lamp failure), 4 (fading) and 7 (power cycle seen)
    // stay clear: nothing of that is simulated.
    uint8_t status = 0;
    if (m_ActualLevel != 0)
        status |= 0x04;
    if (m_LimitError)
        status |= 0x08;
    if (IsResetState())
        status |= 0x20;
    if (m_ShortAddress == kMask)
        status |= 0x40;
    return status;
}

uint8_t SimDaliGear::Steps200ms() const
{
    // Fade rate X gives 506 / sqrt(2)^X steps a second; UP and DOWN run 200 ms.
    const double perSecond = 506.0 / std::pow(std::sqrt(2.0), m_FadeRate);
    // Rate 7 gives about 44.7 steps a second, so 9 steps in 200 ms. Rates 1 to 15 give 72 down to
    // 1, which fits the byte.
    return static_cast<uint8_t>(std::max(1L, std::lround(perSecond * 0.2)));
}

} // namespace simdali
