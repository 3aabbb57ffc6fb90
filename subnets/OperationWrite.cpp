// COperationWrite: the differences between a DALI device's design and the
// image last read from it, written state by state.
#include "subnets/OperationWrite.h"

#include <cmath>

#include "devices/BaseDaliDE.h"
#include "devices/CorvantisDE.h"
#include "devices/DaliColourDE.h"
#include "devices/LoadIntDE.h"
#include "foundation/ColourMaths.h"
#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "OperationWrite";

constexpr const char* kStateNames[OPWriteStateCount] = {
    "Idle",
    "OPWriteE2",
    "OPWritePanelData",
    "OPWriteSceneColour",
    "OPWriteWAFSceneColour",
    "OPWriteSceneIntensity",
    "OPWriteCTLimit",
    "OPWriteLoad",
    "OPWriteGroups",
    "OPWriteDipSwitch",
    "OPWriteBlindsChn",
    "OPWriteBlindsRun",
    "OPWriteBindssLog",
    "OPWriteOption",
    "OPWritePowerOnIgnore",
    "OPWrite296Controller",
};

// DALI addresses of the special commands.
constexpr uint8_t kAddressDtr = 0xA3;
constexpr uint8_t kAddressDtr1 = 0xC3;
constexpr uint8_t kAddressDtr2 = 0xC5;
// The maker's write: DTR (and DTR2) hold the address, then the command and the value.
constexpr uint8_t kMakerWrite = 132;
constexpr uint8_t kMakerData = 0xC3;
constexpr uint8_t kFlagsOwnTwice = 0xD8;

// Standard commands.
constexpr uint8_t kAddToGroup = 96;
constexpr uint8_t kRemoveFromGroup = 112;
constexpr uint8_t kRemoveFromScene = 80;
constexpr uint8_t kStoreScene = 64;
constexpr uint8_t kStoreSystemFailure = 44;
constexpr uint8_t kStorePowerOn = 45;
constexpr uint8_t kStoreMaxLevel = 42;

// Colour commands (device type 8) as command words: device type in bits 8-15.
constexpr uint32_t kSetTemporaryX = 0x08E0;
constexpr uint32_t kSetTemporaryY = 0x08E1;
constexpr uint32_t kSetTemporaryTc = 0x08E7;
constexpr uint32_t kSetTemporaryRgb = 0x08EB;
constexpr uint32_t kSetTemporaryWaf = 0x08EC;
constexpr uint32_t kSetTemporaryRgbwafControl = 0x08ED;
constexpr uint32_t kStoreTcLimit = 0x08F2;
// RGBWAF control: channels controlled by the colour point.
constexpr uint8_t kRgbwafControlColour = 128;

// The scene panel's colour-temperature range: bank 0x47, offset 0x2A.
constexpr uint32_t kPanelDataLocation = 0x472A;

// Node kinds with settings of their own.
constexpr uint32_t kKindsDipSwitch[] = {131, 132, 133, 135};
constexpr uint32_t kKindLedDimmer = 86;
constexpr uint32_t kKindMaskPowerOn = 153;
constexpr uint8_t kOptionLimit = 9;

// The image bytes of the maker's load settings.
constexpr uint32_t kByteDipSwitch = 38;
constexpr uint32_t kByteBlindsChn = 32;
constexpr uint32_t kByteBlindsRun = 33;
constexpr uint32_t kByteBlindsLog = 37;
constexpr uint32_t kByteOption = 38;
constexpr uint32_t kBytePowerOnIgnore = 41;
constexpr uint32_t kByteController = 88;

// The load parameters: image byte and command of each entry.
struct LoadEntry {
    uint8_t imageByte;
    uint32_t command;
};
constexpr LoadEntry kLoadTable[COperationWrite::kLoadEntries] = {
    {16, 64}, {17, 65}, {18, 66}, {19, 67}, {20, 68}, {21, 69}, {22, 70}, {23, 71},
    {24, 72}, {25, 73}, {26, 74}, {27, 75}, {28, 76}, {29, 77}, {30, 78}, {31, 79},
    {44, 44}, {45, 45}, {42, 42}, {43, 43}, {46, 46}, {47, 47},
    {51, kMakerWrite},
    // Device type 1: test intervals, execution time-out, prolong time, emergency level.
    {68, 0x01EC}, {69, 0x01ED}, {70, 0x01EE}, {71, 0x01EF}, {80, 0x01E9},
    // Device type 6: the dimming curve (device type 4 on the LED dimmer).
    {87, 0x06E3},
};
constexpr uint32_t kEntryPowerOn = 17;
constexpr uint32_t kEntryMaxLevel = 18;
constexpr uint32_t kEntryMakerWrite = 22;
constexpr uint32_t kEntryDimmingCurve = 28;
constexpr uint32_t kDimmingCurveDT4 = 0x04E1;
// The scene path writes entries 0..17 of colour gear with their colours.
constexpr uint32_t kFirstEntryAfterScenes = 18;

// The four limits in the order of STORE COLOUR TEMPERATURE LIMIT's DTR2.
constexpr CDaliColourDE::ColourTemperatureWord kLimitWords[] = {
    CDaliColourDE::kCoolest, CDaliColourDE::kWarmest, CDaliColourDE::kPhysicalCoolest,
    CDaliColourDE::kPhysicalWarmest};

uint8_t StoreCommandOf(uint32_t index)
{
    if (index < 16)
        return static_cast<uint8_t>(kStoreScene + index);
    return index == 16 ? kStoreSystemFailure : kStorePowerOn;
}

// The code of GetDaliSceneValue for a scene index.
uint32_t SceneCodeOf(uint32_t index)
{
    if (index < 16)
        return index;
    return index == 16 ? CDevice::kSceneSystemFail : CDevice::kScenePowerOn;
}

// A 16-bit value for the DTR1:DTR pair of an extended command word.
uint32_t WithDtrPair(uint32_t command, uint16_t value)
{
    return command | (uint32_t{value} & 0xFF) << 16 | (uint32_t{value} >> 8) << 24;
}

uint16_t RawCoordinate(double value)
{
    return static_cast<uint16_t>(std::lround(value * 65536.0));
}

bool IsKindIn(uint32_t kind, const uint32_t* first, const uint32_t* last)
{
    for (const uint32_t* k = first; k != last; ++k)
        if (*k == kind)
            return true;
    return false;
}

} // namespace

COperationWrite::COperationWrite(CBaseDaliDE* device, IDaliSubnet* subnet) : COperation(device, subnet)
{
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
        return;
    }
    m_E2Size = static_cast<uint16_t>(device->GetFieldLength(CBaseDaliDE::kE2Field));
    if (m_E2Size == 0)
        ReportAssert(kModule, __LINE__);
    if (IsFinished())
        return;
    if (device->IsLoadDevice()) {
        const CLoadIntDE* load = Load();
        if (load == nullptr) {
            ReportAssert(kModule, __LINE__);
            m_State = kStateFinished;
            return;
        }
        m_ConfiguredGroups = load->GetGroupWordForWrite();
        m_ChangedGroups = static_cast<uint16_t>(m_ConfiguredGroups ^ load->GetReadGroupWord());
        if (device->GetSubFamily() == kColourGearKind && ColourGear() != nullptr) {
            m_bColourGear = 1;
            m_State = OPWriteSceneIntensity;
        } else {
            m_State = OPWriteLoad;
        }
    } else {
        m_State = OPWriteE2;
    }
    HandleTransaction(0);
}

const char* COperationWrite::StateName(uint32_t state)
{
    return state < OPWriteStateCount ? kStateNames[state] : "?";
}

CLoadIntDE* COperationWrite::Load() const
{
    return dynamic_cast<CLoadIntDE*>(m_pDevice);
}

CDaliColourDE* COperationWrite::ColourGear() const
{
    return dynamic_cast<CDaliColourDE*>(m_pDevice);
}

bool COperationWrite::Differs(uint32_t n) const
{
    // Bytes beyond the read image were never read: nothing to compare them with.
    if (n >= m_E2Size || n >= m_pDevice->GetShadowImage().size())
        return false;
    return !m_pDevice->IsDataByteUnchanged(n);
}

// ---- Finding the work ------------------------------------------------------------------------

void COperationWrite::HandleTransaction(uint32_t /*reply*/)
{
    if (!ValidateDevice())
        return;
    if (m_bSent) {
        m_bSent = false;
        StateDone();
        return;
    }
    switch (m_State) {
    case OPWriteE2: FindWork(Find::E2); break;
    case OPWriteSceneIntensity: FindWork(Find::Scenes); break;
    case OPWriteLoad: FindWork(Find::Load); break;
    default: break;
    }
}

void COperationWrite::StateDone()
{
    switch (m_State) {
    case OPWriteE2:
        FindWork(Find::E2);
        return;
    case OPWritePanelData:
        if (auto* panel = dynamic_cast<CorvantisDE*>(m_pDevice)) {
            const uint32_t value = uint32_t{m_PanelData[0]} | uint32_t{m_PanelData[1]} << 8 |
                                   uint32_t{m_PanelData[2]} << 16 | uint32_t{m_PanelData[3]} << 24;
            panel->SetMirek(value);
        }
        m_State = kStateFinished;
        return;
    case OPWriteSceneColour:
        SetState(OPWriteWAFSceneColour);
        m_WafPart = 0;
        return;
    case OPWriteWAFSceneColour:
        // The colour continues in the next transaction until its store is out.
        if (m_WafPart == 0)
            SetState(OPWriteSceneIntensity);
        return;
    case OPWriteSceneIntensity:
        ++m_Cursor;
        FindWork(Find::Scenes);
        return;
    case OPWriteCTLimit:
        FindWork(Find::Limits);
        return;
    case OPWriteLoad:
        FindWork(Find::Load);
        return;
    case OPWriteGroups:
        FindWork(Find::Groups);
        return;
    case OPWriteBlindsChn:
        FindWork(Find::BlindsRun);
        return;
    case OPWriteBlindsRun:
        FindWork(Find::BlindsLog);
        return;
    case OPWriteBindssLog:
        FindWork(Find::Option);
        return;
    case OPWrite296Controller:
        ++m_Cursor;
        FindWork(Find::Controller);
        return;
    default:
        // The dip switch, the option and the power-on setting end the write.
        m_State = kStateFinished;
        return;
    }
}

void COperationWrite::FindWork(Find from)
{
    const uint32_t kind = m_pDevice->GetSubFamily();
    if (from != Find::E2 && Load() == nullptr) {
        // Another node took the address: it has no load settings to write.
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
        return;
    }
    switch (from) {
    case Find::E2: {
        uint32_t n = m_Cursor < kFirstWritableE2 ? kFirstWritableE2 : m_Cursor;
        while (n < m_E2Size && !Differs(n))
            ++n;
        m_Cursor = static_cast<uint16_t>(n);
        if (n < m_E2Size) {
            SetState(OPWriteE2);
            return;
        }
        if (IsKindIn(kind, std::begin(kKindsDipSwitch), std::end(kKindsDipSwitch))) {
            SetState(OPWriteDipSwitch);
            return;
        }
        if (m_pDevice->IsSpecialReadType()) {
            if (auto* panel = dynamic_cast<CorvantisDE*>(m_pDevice)) {
                uint32_t value = panel->GetMirekRecord();
                if (panel->GetMirek(value)) {
                    // The bytes in the order the panel's record is read back.
                    for (uint32_t i = 0; i < 4; ++i)
                        m_PanelData[i] = static_cast<uint8_t>(value >> (8 * i));
                    SetState(OPWritePanelData);
                    return;
                }
            }
        }
        m_State = kStateFinished;
        return;
    }
    case Find::Scenes:
        for (uint32_t i = m_Cursor; i < kSceneIndexes; ++i) {
            if (Load()->IsConfigByteChanged(i)) {
                m_Cursor = static_cast<uint16_t>(i);
                SetState(OPWriteSceneColour);
                return;
            }
        }
        m_Cursor = 0;
        [[fallthrough]];
    case Find::Limits:
        if (CDaliColourDE* gear = m_bColourGear ? ColourGear() : nullptr) {
            const uint32_t pending = gear->GetColourTemperatureChanges();
            for (uint32_t k = 0; k < 4; ++k) {
                if ((pending & (1u << k)) != 0) {
                    gear->ClearColourTemperatureChange(1u << k);
                    m_Cursor = static_cast<uint16_t>(k);
                    SetState(OPWriteCTLimit);
                    return;
                }
            }
            // The scene path has written the scenes, system-failure and power-on levels with their colours;
            // a second store of them without the colour would store the gear's actual colour instead.
            m_Cursor = kFirstEntryAfterScenes;
        }
        [[fallthrough]];
    case Find::Load:
        for (uint32_t i = m_Cursor; i < kLoadEntries; ++i) {
            if (Load()->IsConfigByteChanged(i)) {
                m_Cursor = static_cast<uint16_t>(i);
                SetState(OPWriteLoad);
                return;
            }
        }
        m_Cursor = 0;
        [[fallthrough]];
    case Find::Groups:
        if (m_ChangedGroups != 0) {
            SetState(OPWriteGroups);
            return;
        }
        [[fallthrough]];
    case Find::BlindsChn:
        if (Differs(kByteBlindsChn)) {
            SetState(OPWriteBlindsChn);
            return;
        }
        [[fallthrough]];
    case Find::BlindsRun:
        if (Differs(kByteBlindsRun)) {
            SetState(OPWriteBlindsRun);
            return;
        }
        [[fallthrough]];
    case Find::BlindsLog:
        if (Differs(kByteBlindsLog)) {
            SetState(OPWriteBindssLog);
            return;
        }
        [[fallthrough]];
    case Find::Option:
        if (kind >= 148 && kind <= 150 && Differs(kByteOption) && m_pDevice->GetDataByte(kByteOption) < kOptionLimit) {
            SetState(OPWriteOption);
            return;
        }
        [[fallthrough]];
    case Find::PowerOnIgnore:
        if (kind == kKindMaskPowerOn && Differs(kBytePowerOnIgnore)) {
            SetState(OPWritePowerOnIgnore);
            return;
        }
        m_Cursor = 0;
        [[fallthrough]];
    case Find::Controller:
        for (uint32_t i = m_Cursor; i < kControllerBytes; ++i) {
            if (Differs(kByteController + i)) {
                m_Cursor = static_cast<uint16_t>(i);
                SetState(OPWrite296Controller);
                return;
            }
        }
        m_State = kStateFinished;
        return;
    }
}

// ---- Building the transactions -----------------------------------------------------------------

uint32_t COperationWrite::CreateTransaction()
{
    if (!ValidateDevice())
        return m_Result;
    while (m_State != kStateFinished) {
        m_Frames = 0;
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "@COperationWrite State: %s m_Destination: %u, m_Index %u",
                 StateName(m_State), static_cast<unsigned>(m_Destination), static_cast<unsigned>(m_Cursor));
        if (BuildState()) {
            m_bSent = true;
            return kResultRunning;
        }
        if (m_Frames != 0) {
            // Frames are queued but the state could not finish its work: they go out, and the write ends.
            m_State = kStateFinished;
            m_bSent = false;
            return kResultRunning;
        }
        if (m_State == OPWriteSceneIntensity) {
            // A scene the load cannot give a level for: the rest is left to the next write.
            m_State = kStateFinished;
            break;
        }
        // Nothing to write in this state: on to the next at once.
        const uint32_t before = m_State;
        const uint16_t cursor = m_Cursor;
        StateDone();
        if (m_State == before && m_Cursor == cursor && m_WafPart == 0) {
            ReportAssert(kModule, __LINE__);
            m_State = kStateFinished;
        }
    }
    // What was written counts as read back until the next poll or read shows otherwise.
    if (!m_bImageReset) {
        m_bImageReset = true;
        m_pDevice->ResetE2Image(false);
    }
    return m_Result;
}

bool COperationWrite::BuildState()
{
    if (m_State >= OPWriteSceneColour && m_State != OPWriteDipSwitch && Load() == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
        return false;
    }
    // Read only where a state needs it: a load without one takes its placeholder.
    const auto random = [this] { return m_pDevice->GetRandomAddress(); };
    switch (m_State) {
    case OPWriteE2:
        return BuildE2();
    case OPWritePanelData:
        WriteMemoryBank(m_PanelData.data(), kPanelDataLocation);
        m_Frames = 7;
        return true;
    case OPWriteSceneColour:
        return WriteSceneColour(m_Cursor);
    case OPWriteWAFSceneColour:
        return WriteWafColour(m_Cursor);
    case OPWriteSceneIntensity:
        return WriteSceneLevel(m_Cursor);
    case OPWriteCTLimit:
        if (m_Cursor >= 4)
            ReportAssert(kModule, __LINE__);
        return WriteColourTemperatureLimit(m_Cursor);
    case OPWriteLoad:
        return BuildLoad();
    case OPWriteGroups:
        return BuildGroups();
    case OPWriteDipSwitch:
        return WriteControlByte(kByteDipSwitch, m_pDevice->GetDataByte(kByteDipSwitch));
    case OPWriteBlindsChn:
        return WriteControlByte(0xB0 + (random() & 1), m_pDevice->GetDataByte(kByteBlindsChn));
    case OPWriteBlindsRun:
        return WriteControlByte(0xC0 + (random() & 1), m_pDevice->GetDataByte(kByteBlindsRun));
    case OPWriteBindssLog:
        return WriteControlByte(0xA0, m_pDevice->GetDataByte(kByteBlindsLog));
    case OPWriteOption:
        return WriteControlByte(Load()->GetSpecialLocation(), m_pDevice->GetDataByte(kByteOption));
    case OPWritePowerOnIgnore:
        return WriteControlByte(0x130 + (random() & 7), m_pDevice->GetDataByte(kBytePowerOnIgnore));
    case OPWrite296Controller: {
        if (m_Cursor >= kControllerBytes) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        const uint32_t address = (m_Cursor + 19u) * 16u + (random() & 7);
        const uint8_t data = m_pDevice->GetDataByte(kByteController + m_Cursor);
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "m_Index = %u Address = %04X Data = %u", static_cast<unsigned>(m_Cursor),
                 static_cast<unsigned>(address), static_cast<unsigned>(data));
        return WriteControlByte(address, data);
    }
    default:
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
        return false;
    }
}

uint32_t COperationWrite::FrameCost(uint32_t command)
{
    if ((command & 0xFF00) == 0)
        return 1;
    uint32_t cost = 1;
    switch (command & 0xFFFF) {
    case 0x08E0:
    case 0x08E1:
    case 0x08E7:
    case 0x08F2:
        cost += 2; // DTR1 and DTR0 before the command
        break;
    default:
        break;
    }
    if ((command & 0xFF) >= 0xE0)
        cost += 1; // ENABLE DEVICE TYPE
    return cost;
}

bool COperationWrite::Queue(uint8_t flags, uint8_t address, uint32_t command)
{
    const uint32_t cost = FrameCost(command);
    if (!HasRoom(cost) || SendFrame(flags, address, command) == 0)
        return false;
    m_Frames += cost;
    return true;
}

bool COperationWrite::BuildE2()
{
    // The address, then the maker's write command; every data frame stores one byte and moves on.
    Queue(kFlagsTwice, kAddressDtr, m_Cursor & 0xFF);
    if (m_Cursor >= 256)
        Queue(kFlagsOwn, kAddressDtr2, (m_Cursor >> 8) & 0xFF);
    Queue(kFlagsOwn, m_Destination, kMakerWrite);
    uint32_t written = 0;
    while (m_Cursor < m_E2Size && Differs(m_Cursor) && HasRoom(1)) {
        if (!Queue(kFlagsOwn, kMakerData, m_pDevice->GetDataByte(m_Cursor)))
            break;
        ++written;
        ++m_Cursor;
        // The next transaction sends the new high byte.
        if (m_Cursor % 256 == 0)
            break;
    }
    return written != 0;
}

uint8_t COperationWrite::PowerOnValue(uint8_t value, uint8_t& flags) const
{
    if (value != 0 && value != 255)
        return value;
    switch (Load()->GetWriteMode()) {
    case 1:
        // The maker's first gear takes 0 and 255 by its own store.
        flags = kFlagsOwnTwice;
        return value;
    case 2:
        // The oldest gear cannot store 0 or 255.
        return value == 0 ? 1 : 254;
    default:
        return value;
    }
}

uint32_t COperationWrite::LoadEntryCost(uint32_t entry) const
{
    if (entry == kEntryMakerWrite)
        return 3;
    return 1 + FrameCost(kLoadTable[entry].command);
}

bool COperationWrite::SendLoadEntry(uint32_t entry)
{
    const LoadEntry& e = kLoadTable[entry];
    uint8_t value = m_pDevice->GetDataByte(e.imageByte);
    if (entry == kEntryMakerWrite) {
        return Queue(kFlagsTwice, kAddressDtr, e.imageByte) && Queue(kFlagsOwn, m_Destination, kMakerWrite) &&
               Queue(kFlagsOwn, kMakerData, value);
    }
    uint8_t flags = kFlagsTwice;
    uint32_t command = e.command;
    if (entry == kEntryMaxLevel && value == 255)
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "Trying to set DALI Max Level @%u to 255 ????\n",
                 static_cast<unsigned>(m_ShortAddress) + 1);
    if (entry == kEntryPowerOn)
        value = PowerOnValue(value, flags);
    if (entry == kEntryDimmingCurve && m_pDevice->GetSubFamily() == kKindLedDimmer)
        command = kDimmingCurveDT4;
    return Queue(kFlagsForward, kAddressDtr, value) && Queue(flags, m_Destination, command);
}

bool COperationWrite::BuildLoad()
{
    bool built = false;
    while (m_Cursor < kLoadEntries) {
        if (!Load()->IsConfigByteChanged(m_Cursor)) {
            ++m_Cursor;
            continue;
        }
        // An entry goes whole or waits for the next transaction: its DTR must not be left
        // for another store to pick up.
        if (!HasRoom(LoadEntryCost(m_Cursor)))
            break;
        if (!SendLoadEntry(m_Cursor))
            break;
        built = true;
        ++m_Cursor;
    }
    return built;
}

bool COperationWrite::BuildGroups()
{
    bool built = false;
    for (uint32_t g = 0; g < 16; ++g) {
        const auto bit = static_cast<uint16_t>(1u << g);
        if (bit < m_GroupBit || (m_ChangedGroups & bit) == 0)
            continue;
        if (!HasRoom(1))
            break;
        const uint8_t command = (m_ConfiguredGroups & bit) != 0 ? kAddToGroup : kRemoveFromGroup;
        if (!Queue(kFlagsTwice, m_Destination, command + g))
            break;
        m_ChangedGroups = static_cast<uint16_t>(m_ChangedGroups & ~bit);
        m_GroupBit = bit;
        built = true;
    }
    return built;
}

bool COperationWrite::WriteControlByte(uint32_t address, uint8_t value)
{
    Queue(kFlagsTwice, kAddressDtr, address & 0xFF);
    if (address >= 256)
        Queue(kFlagsOwn, kAddressDtr2, (address >> 8) & 0xFF);
    Queue(kFlagsOwn, m_Destination, kMakerWrite);
    return Queue(kFlagsOwn, kMakerData, value);
}

// ---- Scenes and colours ------------------------------------------------------------------------

bool COperationWrite::WriteSceneColour(uint32_t index)
{
    CDaliColourDE* gear = ColourGear();
    if (gear == nullptr || index >= kSceneIndexes)
        return false;
    uint8_t level = 0;
    ColourValue colour;
    if (!gear->GetDaliSceneValue(SceneCodeOf(index), level, colour))
        return false;
    switch (colour.GetKind()) {
    case kColourXY:
        if (gear->SupportsColourXY()) {
            return Queue(kFlagsForward, m_Destination, WithDtrPair(kSetTemporaryX, RawCoordinate(colour.GetX()))) &&
                   Queue(kFlagsForward, m_Destination, WithDtrPair(kSetTemporaryY, RawCoordinate(colour.GetY())));
        }
        if (gear->GetDefaultColourType() == 4) {
            return Queue(kFlagsForward, kAddressDtr, kRgbwafControlColour) &&
                   Queue(kFlagsForward, m_Destination, kSetTemporaryRgbwafControl);
        }
        return false;
    case kColourTemperature:
        return Queue(kFlagsForward, m_Destination, WithDtrPair(kSetTemporaryTc, RawCoordinate(colour.GetX())));
    case kColourIgnore:
        if (index < 16)
            return Queue(kFlagsTwice, m_Destination, kRemoveFromScene + index);
        return false;
    default:
        return false;
    }
}

bool COperationWrite::WriteWafColour(uint32_t index)
{
    CDaliColourDE* gear = ColourGear();
    if (gear == nullptr || index >= kSceneIndexes) {
        m_WafPart = 0;
        return false;
    }
    uint8_t level = 0;
    ColourValue colour;
    if (!gear->GetDaliSceneValue(SceneCodeOf(index), level, colour) || colour.GetKind() != kColourXY ||
        gear->SupportsColourXY() || gear->GetDefaultColourType() != 4) {
        m_WafPart = 0;
        return false;
    }
    const uint16_t rawX = RawCoordinate(colour.GetX());
    const uint16_t rawY = RawCoordinate(colour.GetY());
    if (rawY == 0) {
        // No colour has a y of 0.
        m_WafPart = 0;
        return false;
    }
    const RgbwLevels levels = XYToRGBWLevels(static_cast<float>(rawX / 65535.0), static_cast<float>(rawY / 65535.0));

    // Three parts, each whole in a transaction: the RGB levels, the WAF levels, the store.
    // With the engine's ENABLE DEVICE TYPE frames they do not fit one packet.
    bool built = false;
    while (m_WafPart < 3) {
        if (m_WafPart == 0) {
            if (!HasRoom(5))
                break;
            Queue(kFlagsForward, kAddressDtr, levels.red);
            Queue(kFlagsForward, kAddressDtr1, levels.green);
            Queue(kFlagsForward, kAddressDtr2, levels.blue);
            Queue(kFlagsForward, m_Destination, kSetTemporaryRgb);
        } else if (m_WafPart == 1) {
            if (!HasRoom(5))
                break;
            // The WAF levels take amber from DTR1 and free colour from DTR2: the colour is all in the
            // RGBW shares, so they are 0, not the green and blue left there.
            Queue(kFlagsForward, kAddressDtr, levels.white);
            Queue(kFlagsForward, kAddressDtr1, 0);
            Queue(kFlagsForward, kAddressDtr2, 0);
            Queue(kFlagsForward, m_Destination, kSetTemporaryWaf);
        } else {
            if (!HasRoom(1))
                break;
            Queue(kFlagsTwice, m_Destination, StoreCommandOf(index));
        }
        built = true;
        ++m_WafPart;
    }
    if (m_WafPart >= 3)
        m_WafPart = 0;
    return built;
}

bool COperationWrite::WriteSceneLevel(uint32_t index)
{
    if (index >= kSceneIndexes)
        return false;
    uint8_t level = 0;
    ColourValue colour;
    if (!Load()->GetDaliSceneValue(SceneCodeOf(index), level, colour))
        return false;
    uint8_t flags = kFlagsTwice;
    if (index == 17)
        level = PowerOnValue(level, flags);
    return Queue(kFlagsForward, kAddressDtr, level) && Queue(flags, m_Destination, StoreCommandOf(index));
}

bool COperationWrite::WriteColourTemperatureLimit(uint32_t limit)
{
    CDaliColourDE* gear = ColourGear();
    if (gear == nullptr)
        return false;
    const uint16_t value = limit < 4 ? gear->GetColourTemperature(kLimitWords[limit]) : 0;
    return Queue(kFlagsForward, kAddressDtr2, limit & 0xFF) &&
           Queue(kFlagsTwice, m_Destination, WithDtrPair(kStoreTcLimit, value));
}
