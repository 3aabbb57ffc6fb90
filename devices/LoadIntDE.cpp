#include "devices/LoadIntDE.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"
#include "foundation/Levels.h"
#include "foundation/tables/DaliLevelCurve.h"
#include "devices/GroupsField.h"
#include "model/ApplicationState.h"
#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/u32xMemb.h"
#include "platform/Tick.h"

namespace {

constexpr const char* kModule = "LoadIntDE.cpp";
// Faults of the catalogue data and of the class's callers report against the header.
constexpr const char* kHeader = "LoadIntDE.h";

constexpr uint32_t kFeatureLoad = 0x10013;
constexpr uint32_t kFeatureQueries = 0x1000009;

constexpr unsigned kStatusField = 10;
constexpr unsigned kFamilyDaliDevice = 21;
constexpr uint32_t kStatusLampFailure = 0x2;
constexpr uint32_t kStatusMissing = 0x4;
constexpr uint32_t kStatusBit3 = 0x8;
constexpr uint32_t kStatusContext = 2;
constexpr uint32_t kErrorNotSupported = 12;
constexpr uint32_t kBrowseToTransport = 4;
constexpr uint16_t kMaskField3 = 0x8;
constexpr uint16_t kMaskField4 = 0x10;

// Queries of the read operation that reach the load.
enum Query : uint32_t {
    kQueryStatus = 144,
    kQueryVersionNumber = 151,
    kQueryContentDtr = 152,
    kQueryPhysicalMinimum = 154,
    kQueryActualLevel = 160,
    kQueryFadeTimeRate = 165,
};

// Text-protocol commands the load answers itself.
constexpr uint16_t kQueryInputs = 151;
constexpr uint16_t kQueryNumberOfLoads = 162;
constexpr uint16_t kQueryGroupNumberOfLoads = 163;

// The write list: the configuration bytes the write operation compares with
// the image last read, in the order it writes them.
constexpr uint8_t kWriteList[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                  31, 44, 45, 42, 43, 46, 47, 51, 68, 69, 70, 71, 80, 87};
static_assert(sizeof(kWriteList) == 29, "29 writable configuration bytes");

// The bytes the gear owns: taken over from the image read from the gear.
constexpr uint16_t kGearOwnedBytes[] = {7, 8, 9, 15, 34, 35, 36, 38, 40, 53, 81, 82, 83, 48, 49, 0};

// The maker's own ballasts by GTIN (upper word 1494) with their rated power in
// 0.25 W units. The maker did not give the rows; until they are added every
// load takes its rated power from its catalogue record.
struct RatedPowerRow {
    uint64_t gtin;
    uint16_t quarterWatts;
};
constexpr RatedPowerRow kRatedPowerRows[] = {
    {0, 0}, // no row: a GTIN of 0 is never looked up
};

// The router application mode (start-up mode 5), in which loads keep their
// groups only in the system membership list.
bool IsRouterStartUp()
{
    return GetApplicationState().GetStartUpMode() == 5;
}

// Loads whose gear has losses of its own (the power model's second form).
bool HasGearLosses(uint32_t subFamily)
{
    return subFamily == 78 || subFamily == 81 || subFamily == 82;
}

// A level of the DALI DAPC / scene range back to the curve's arc level byte.
uint8_t ClampArc(uint32_t arc)
{
    return arc > 255 ? 255 : static_cast<uint8_t>(arc);
}

// A field store over a block of its own, sized for the layout.
struct LoadBlockHolder {
    explicit LoadBlockHolder(size_t size) : bytes(size, 0) {}
    std::vector<uint8_t> bytes;
};

class LoadNodeData : private LoadBlockHolder, public NodeData {
public:
    LoadNodeData(CXNode* owner, const NodeLayout& layout)
        : LoadBlockHolder(layout.ends[15]), NodeData(owner, &layout, bytes.data(), bytes.size())
    {
        MarkUniqueIDUnset();
    }
};

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CLoadIntDE::CLoadIntDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo)
{
    CVarLenFields* fields = GetVarLenFields();
    if (fields == nullptr) {
        ReportAssert("VarLenFields", __LINE__);
        return;
    }
    fields->AddField(new CGroupsField(this));
    fields->SetNode(this);
}

CLoadIntDE::~CLoadIntDE() = default;

void CLoadIntDE::BuildLoadNodeData(const NodeLayout& layout)
{
    InitNodeData(std::make_unique<LoadNodeData>(this, layout));
    NodeData* data = GetNodeData();
    if (data->GetFieldLength(kImageField) != 0)
        std::memset(data->GetFieldData(kImageField), 0xFF, data->GetFieldLength(kImageField));
    if (data->GetFieldLength(kSceneField) >= sizeof(kInitialSceneLevels))
        std::memcpy(data->GetFieldData(kSceneField), kInitialSceneLevels.data(), sizeof(kInitialSceneLevels));
    if (data->GetFieldLength(kLevelPairField) >= sizeof(LevelPair))
        BindLevelPair(reinterpret_cast<LevelPair*>(data->GetFieldData(kLevelPairField)));
    if (data->GetFieldLength(kStatusField) != 0)
        BindOutputRecord(data->GetFieldData(kStatusField));
    SetPlaceholderRandomAddress(GetID());
}

// ---- Gear image -----------------------------------------------------------------------------

uint8_t CLoadIntDE::GetImageByte(unsigned byte) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || byte >= data->GetFieldLength(kImageField)) {
        ReportAssert(kModule, __LINE__);
        return 0xFF;
    }
    return data->GetFieldData(kImageField)[byte];
}

bool CLoadIntDE::SetImageByteValue(unsigned byte, uint8_t value, bool send)
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || byte >= data->GetFieldLength(kImageField)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (data->GetFieldData(kImageField)[byte] == value)
        return false;
    SetFieldByte(kImageField, byte, value, send);
    return true;
}

bool CLoadIntDE::IsLinearFading() const
{
    return GetImageByte(kE2LinearFading) == 1;
}

uint8_t CLoadIntDE::ToArc(uint16_t level) const
{
    return ClampArc(LevelToArc(level, IsLinearFading()));
}

bool CLoadIntDE::IsOldestGear() const
{
    return GetImageByte(kE2DaliVersion) == 0 && GetImageByte(kE2VersionByte13) == 0;
}

std::vector<uint8_t> CLoadIntDE::GetDeviceTypes() const
{
    std::vector<uint8_t> types;
    const uint8_t single = GetImageByte(kE2DeviceType);
    if (single != 255)
        types.push_back(single);
    for (unsigned i = 0; i < kDeviceTypeSlots; ++i) {
        const uint8_t type = GetImageByte(kE2DeviceTypes + i);
        if (type == 255)
            break;
        types.push_back(type);
    }
    return types;
}

void CLoadIntDE::AddDeviceType(uint8_t type, bool send)
{
    // 255 ends the list: it is no device type.
    if (type == 255)
        return;
    std::vector<uint8_t> types = GetDeviceTypes();
    if (std::find(types.begin(), types.end(), type) != types.end())
        return;
    types.push_back(type);
    if (types.size() == 1) {
        SetImageByteValue(kE2DeviceType, type, send);
        return;
    }
    SetImageByteValue(kE2DeviceType, 255, send);
    for (unsigned i = 0; i < kDeviceTypeSlots && i < types.size(); ++i)
        SetImageByteValue(kE2DeviceTypes + i, types[i], send);
}

void CLoadIntDE::ClearDeviceTypes(bool send)
{
    SetImageByteValue(kE2DeviceType, 255, send);
    for (unsigned i = 0; i < kDeviceTypeSlots; ++i)
        SetImageByteValue(kE2DeviceTypes + i, 255, send);
}

bool CLoadIntDE::HasDeviceType(uint8_t type) const
{
    const std::vector<uint8_t> types = GetDeviceTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool CLoadIntDE::IsNotDT6Device() const
{
    return !(GetImageByte(kE2VersionByte14) == 0 && HasDeviceType(6));
}

bool CLoadIntDE::IsDT6Version1() const
{
    return HasDeviceType(6) && IsNotDT6Device() && GetImageByte(kE2DaliVersion) == 1;
}

uint32_t CLoadIntDE::GetLevelMessageKind() const
{
    return IsDT6Version1() ? 3 : 1;
}

uint32_t CLoadIntDE::MarkLevelCurve(uint32_t flags) const
{
    flags |= IsLinearFading() ? (1u << 27) : (1u << 26);
    return (flags & 0x0FFFFFFF) | (GetLevelMessageKind() << 28);
}

uint32_t CLoadIntDE::SubFamilyForDeviceType(uint32_t type)
{
    static constexpr uint32_t kSubFamilies[] = {78, 83, 84, 85, 86, 87, 89, 90, 91};
    return type < std::size(kSubFamilies) ? kSubFamilies[type] : kNoSubFamily;
}

bool CLoadIntDE::GetDaliSceneValue(uint32_t index, uint8_t& arc, ColourValue& colour) const
{
    colour = ColourValue();
    if (index < kDaliScenes)
        arc = GetImageByte(kE2Scenes + index);
    else if (index == kSceneOff)
        arc = 0;
    else if (index == kSceneMin)
        arc = GetImageByte(kE2MinLevel);
    else if (index == kSceneMax)
        arc = GetImageByte(kE2MaxLevel);
    else if (index == kScenePowerOn)
        arc = GetImageByte(kE2PowerOnLevel);
    else if (index == kSceneSystemFail)
        arc = GetImageByte(kE2SystemFailLevel);
    else {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return true;
}

bool CLoadIntDE::IsConfigByteChanged(uint32_t i) const
{
    if (i >= std::size(kWriteList)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return !IsDataByteUnchanged(kWriteList[i]);
}

const uint16_t* CLoadIntDE::GetE2DefaultsTable() const
{
    return kGearOwnedBytes;
}

uint16_t CLoadIntDE::GetGroupWordForWrite() const
{
    return static_cast<uint16_t>((GetImageByte(kE2GroupsHigh) << 8) | GetImageByte(kE2GroupsLow));
}

uint16_t CLoadIntDE::GetDaliGroupWord() const
{
    return GetGroupWordForWrite();
}

void CLoadIntDE::SetDaliGroupWord(uint16_t word, bool send)
{
    SetImageByteValue(kE2GroupsHigh, static_cast<uint8_t>(word >> 8), send);
    SetImageByteValue(kE2GroupsLow, static_cast<uint8_t>(word), send);
}

uint16_t CLoadIntDE::GetReadGroupWord() const
{
    const std::vector<uint8_t>& shadow = GetShadowImage();
    if (shadow.size() <= kE2GroupsLow) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return static_cast<uint16_t>((shadow[kE2GroupsHigh] << 8) | shadow[kE2GroupsLow]);
}

uint32_t CLoadIntDE::GetRandomAddress() const
{
    const uint32_t address = (uint32_t{GetImageByte(kE2LongAddressHigh)} << 16) |
                             (uint32_t{GetImageByte(kE2LongAddressMiddle)} << 8) | GetImageByte(kE2LongAddressLow);
    if (address != 0xFFFFFF)
        return address;
    // Never read from the gear: the unique id's last three bytes stand for it.
    uint8_t bytes[3] = {0xFF, 0xFF, 0xFF};
    if (NodeData* data = GetNodeData(); data != nullptr && data->GetFieldLength(2) >= 8)
        std::memcpy(bytes, data->GetFieldData(2) + 5, 3);
    auto* self = const_cast<CLoadIntDE*>(this);
    self->SetImageByteValue(kE2LongAddressHigh, bytes[0], false);
    self->SetImageByteValue(kE2LongAddressMiddle, bytes[1], false);
    self->SetImageByteValue(kE2LongAddressLow, bytes[2], false);
    return (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
}

void CLoadIntDE::SetRandomAddress(uint32_t address, bool send)
{
    SetImageByteValue(kE2LongAddressHigh, static_cast<uint8_t>(address >> 16), send);
    SetImageByteValue(kE2LongAddressMiddle, static_cast<uint8_t>(address >> 8), send);
    SetImageByteValue(kE2LongAddressLow, static_cast<uint8_t>(address), send);
}

uint32_t CLoadIntDE::SetPlaceholderRandomAddress(uint32_t shortAddress)
{
    if (shortAddress >= 64) {
        ReportAssert(kModule, __LINE__);
        SetRandomAddress(0xFFFF00, false);
        return 0xFFFF00;
    }
    const uint32_t placeholder = 0xFFFF00 + shortAddress;
    SetRandomAddress(placeholder, false);
    return placeholder;
}

bool CLoadIntDE::SetDelayMinutes1(uint32_t value)
{
    if (value > 255)
        return false;
    SetImageByteValue(kE2Delay1, static_cast<uint8_t>(value), true);
    return true;
}

bool CLoadIntDE::SetDelayMinutes2(uint32_t value)
{
    if (value > 255)
        return false;
    SetImageByteValue(kE2Delay2, static_cast<uint8_t>(value), true);
    return true;
}

bool CLoadIntDE::SetDelayMinutes3(uint32_t value)
{
    if (value > 255)
        return false;
    SetImageByteValue(kE2Delay3, static_cast<uint8_t>(value), true);
    return true;
}

uint32_t CLoadIntDE::GetWriteMode() const
{
    if (GetImageByte(kE2DaliVersion) != 0)
        return 0;
    return GetImageByte(kE2VersionByte13) == 0 ? 2 : 1;
}

uint32_t CLoadIntDE::GetSpecialLocation()
{
    const uint32_t mask = GetSubFamily() == 149 ? 7 : 3;
    return 0x180 | (GetRandomAddress() & mask);
}

bool CLoadIntDE::FixPowerOnReply(uint8_t& reply) const
{
    if (!IsOldestGear())
        return false;
    const uint8_t stored = GetImageByte(kE2PowerOnLevel);
    if (reply == stored)
        return false;
    // Such gear holds 1 for a stored 0 and 254 for a stored 255.
    if ((stored == 0 && reply == 1) || (stored == 255 && reply == 254)) {
        reply = stored;
        return true;
    }
    return false;
}

bool CLoadIntDE::HasTimerSettings() const
{
    return GetSubFamily() == kSubFamilyTimerBallast && GetSoftwareVersion() >= 0x02040000;
}

bool CLoadIntDE::SetEmergencyUnitAddress(uint32_t value, bool send)
{
    if (value > 63 && value != 255) {
        ReportAssert(kHeader, __LINE__);
        return false;
    }
    return SetImageByteValue(kE2EmergencyUnit, static_cast<uint8_t>(value), send);
}

// ---- Field 10 and the level pair -------------------------------------------------------------

uint16_t CLoadIntDE::GetReferenceLevel() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kStatusField) < kReferenceLevelOffset + 2) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint8_t* bytes = data->GetFieldData(kStatusField) + kReferenceLevelOffset;
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

void CLoadIntDE::SetReferenceLevel(uint16_t level)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kStatusField) < kReferenceLevelOffset + 2) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(level >> 8), static_cast<uint8_t>(level)};
    data->SetFieldBytes(kStatusField, kReferenceLevelOffset / 2, bytes, false, 2);
}

uint16_t CLoadIntDE::GetProportion() const
{
    return LevelPairProportion();
}

void CLoadIntDE::SetProportion(uint16_t proportion)
{
    SetLevelPairProportion(proportion);
}

// ---- Node core ------------------------------------------------------------------------------

bool CLoadIntDE::KeepGoodValues(unsigned n, unsigned first, unsigned count, std::span<uint8_t> field) const
{
    const uint8_t* current = GetNodeData()->GetFieldData(n);
    bool kept = false;
    auto keep = [&](const char* what, unsigned at, unsigned size, uint32_t value) {
        DIAG_LOG(kFeatureLoad, DL_ERROR, 0, "CLoadIntDE::SetField - %s %u of %s is out of range (%u); the load keeps its own",
                 what, at / size, GetNameAtAddress().c_str(), static_cast<unsigned>(value));
        std::memcpy(field.data() + at, current + at, size);
        kept = true;
    };
    const unsigned end = first + count;
    auto written = [&](unsigned byte) { return byte >= first && byte < end && byte < field.size(); };
    if (n == kSceneField) {
        for (unsigned at = first & ~1u; at < end && at + 1 < field.size(); at += 2) {
            const uint32_t level = (uint32_t{field[at]} << 8) | field[at + 1];
            const bool powerOnToScene = at / 2 == kScenePowerOn && level >= kPowerOnSceneBase && level <= kPowerOnSceneLast;
            if (level > kLevelIgnore && !powerOnToScene)
                keep("scene entry", at, 2, level);
        }
    } else if (n == kImageField) {
        if (written(kE2EmergencyUnit) && field[kE2EmergencyUnit] > 63 && field[kE2EmergencyUnit] != 255)
            keep("emergency unit address, byte", kE2EmergencyUnit, 1, field[kE2EmergencyUnit]);
        if (written(kE2LinearFading) && field[kE2LinearFading] > 1 && field[kE2LinearFading] != 255)
            keep("level curve, byte", kE2LinearFading, 1, field[kE2LinearFading]);
        const uint32_t subFamily = GetSubFamily();
        if (subFamily >= 148 && subFamily <= 150 && written(kE2Mode) && field[kE2Mode] > 8 && field[kE2Mode] != 255)
            keep("mode, byte", kE2Mode, 1, field[kE2Mode]);
    }
    return kept;
}

void CLoadIntDE::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                          uint16_t last)
{
    const bool image = n == kImageField || n == kSceneField;
    const uint8_t physicalMinimum = image ? GetImageByte(kE2PhysicalMinimum) : 0;
    // A record from a file or a router is checked before it is taken.
    NodeData* data = GetNodeData();
    // The field as it would become, checked before it is taken. Every device
    // of a load passes here, so a field of usual size stays off the heap.
    std::array<uint8_t, kCheckedFieldBytes> local;
    std::vector<uint8_t> large;
    if (image && source != nullptr && data != nullptr && data->GetFieldLength(n) != 0) {
        uint16_t from = first;
        uint16_t to = last;
        const uint16_t size = data->ClampToField(n, from, to);
        const uint16_t start = data->GetFieldOffset(n);
        if (size != 0) {
            const uint16_t length = data->GetFieldLength(n);
            if (length > local.size())
                large.resize(length);
            const std::span<uint8_t> field(length > local.size() ? large.data() : local.data(), length);
            std::memcpy(field.data(), data->GetFieldData(n), length);
            std::memcpy(field.data() + (from - start), source, size);
            // The checked bytes stay in the buffer until the field has taken them.
            if (KeepGoodValues(n, static_cast<unsigned>(from - start), size, field))
                source = field.data() + (from - start);
        }
    }
    CBaseDaliDE::SetField(result, n, source, notify, first, last);
    if (result.size == 0)
        return;
    if (image && GetImageByte(kE2PhysicalMinimum) != physicalMinimum)
        SetPhysicalMinimum(GetImageByte(kE2PhysicalMinimum));
    if (n == kLevelPairField || n == kStatusField)
        SetCurrentLevel(static_cast<uint16_t>(GetCurrentOutputLevelSysX()));
}

void CLoadIntDE::SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify)
{
    CBaseDaliDE::SetFieldByte(n, element, value, notify);
    // A byte of scene entries 0..15 (two bytes each) re-derives that DALI scene.
    if (n != kSceneField || element >= 2 * kDaliScenes)
        return;
    if (SyncDaliScene(element / 2, notify) && notify)
        AddPendingWork(kWorkWriteImage);
}

void CLoadIntDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation())
        ReportAssert("SysXMessageWrapper", __LINE__);
    CBaseDaliDE::MessageIn(msg, replyBuffer);
}

bool CLoadIntDE::IsDataEqual(const CXNode* other) const
{
    if (other == nullptr || GetNodeData() == nullptr || other->GetNodeData() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const NodeData& mine = *GetNodeData();
    const NodeData& theirs = *other->GetNodeData();
    if (mine.GetLayout() == nullptr || mine.GetLayout() != theirs.GetLayout())
        return false;
    std::vector<uint8_t> first(mine.GetBlock(), mine.GetBlock() + mine.GetDataSize());
    std::vector<uint8_t> second(theirs.GetBlock(), theirs.GetBlock() + theirs.GetDataSize());
    // Copies without an owner: the blanking below tells neither node anything.
    NodeData a(nullptr, mine.GetLayout(), first.data());
    NodeData b(nullptr, theirs.GetLayout(), second.data());
    for (NodeData* copy : {&a, &b}) {
        if (copy->GetFieldLength(2) != 0)
            std::memset(copy->GetFieldData(2), 0, copy->GetFieldLength(2));
        if (copy->GetFieldLength(kImageField) > kE2LongAddressLow) {
            uint8_t* image = copy->GetFieldData(kImageField);
            // Bytes 7-9 mirror the unique id, which is left out as well.
            image[CBaseDaliDE::kE2RandomHigh] = image[CBaseDaliDE::kE2RandomHigh + 1] = 0;
            image[CBaseDaliDE::kE2RandomHigh + 2] = 0;
            image[kE2ShortAddress] = 0;
            image[kE2LongAddressHigh] = image[kE2LongAddressMiddle] = image[kE2LongAddressLow] = 0;
        }
    }
    return a.EqualsLayoutAndData(b);
}

void CLoadIntDE::RefreshCurrentLevel()
{
    if (!m_bLevelLock)
        CBaseDaliDE::RefreshCurrentLevel();
}

uint32_t CLoadIntDE::ComputeCRC(bool force, uint32_t level)
{
    // DALI group bits never change a node's CRC.
    NodeData* data = GetNodeData();
    uint8_t* groups = data != nullptr ? data->GetFieldPtr(kImageField, kE2GroupsHigh) : nullptr;
    if (groups == nullptr || data->GetFieldPtr(kImageField, kE2GroupsLow) == nullptr)
        return CBaseDaliDE::ComputeCRC(force, level);
    const uint8_t saved[2] = {groups[0], groups[1]};
    groups[0] = groups[1] = 0;
    const uint32_t crc = CBaseDaliDE::ComputeCRC(force, level);
    groups[0] = saved[0];
    groups[1] = saved[1];
    return crc;
}

bool CLoadIntDE::HasDefaultConfiguration() const
{
    if (GetImageByte(kE2LinearFading) != 255)
        return false;
    const_cast<CLoadIntDE*>(this)->SetImageByteValue(kE2LinearFading, 0, true);
    return true;
}

// ---- Defaults -------------------------------------------------------------------------------

void CLoadIntDE::SetDefaults(uint32_t flags)
{
    CBaseDaliDE::SetDefaults(flags);
    SetReferenceLevel(kLevelFull);
    SetProportion(kProportionNeutral);
    SyncDaliScenes(false);
    const uint32_t subFamily = GetSubFamily();
    // Through the load's own writer, so that the gear's bytes say what the entries say.
    if (subFamily == kSubFamilyBlinds) {
        SetSceneLevelLow(kScenePowerOn, kLevelLast, nullptr, false);
        SetSceneLevelLow(kSceneMin, 51, nullptr, false);
        SetSceneLevelLow(kSceneSystemFail, kLevelIgnore, nullptr, false);
    } else if (subFamily == kSubFamilyMaskPowerOn) {
        SetSceneLevelLow(kScenePowerOn, kLevelIgnore, nullptr, false);
        SetImageByteValue(kE2CorrectLevels, 0, false);
        SetSceneLevelLow(kSceneSystemFail, kLevelIgnore, nullptr, false);
    }
    uint8_t type = 0;
    switch (subFamily) {
    case 83: type = 1; break;
    case 84: case 85: type = 3; break;
    case 86: type = 4; break;
    case 87: type = 5; break;
    case 89: type = 6; break;
    case 90: type = 7; break;
    case 91: type = 255; break;
    default: type = 0; break;
    }
    AddDeviceType(type, false);
}

void CLoadIntDE::SetE2Defaults()
{
    const uint32_t subFamily = GetSubFamily();
    if (subFamily == kSubFamilyTimerBallast) {
        SetImageByteValue(kE2Delay1, 20, false);
        SetImageByteValue(kE2Delay3, 2, false);
        SetImageByteValue(kE2Delay2, 1, false);
        SetImageByteValue(kE2TimerSwitch2, 1, false);
        SetImageByteValue(kE2TimerSwitch3, 1, false);
        SetImageByteValue(kE2TimerSwitch1, 0, false);
    }
    uint8_t powerOn = 254;
    if (subFamily == kSubFamilyBlinds) {
        SetImageByteValue(kE2BlindSettings, 7, false);
        SetImageByteValue(kE2BlindValue, 9, false);
        SetImageByteValue(kE2BlindOption, 1, false);
        powerOn = 255;
    }
    if (subFamily == kSubFamilyMaskPowerOn)
        SetImageByteValue(kE2PowerOnBehaviour, 0, false);

    uint8_t physicalMinimum = 1;
    const auto* info = dynamic_cast<const CDaliDeviceProductInfo*>(GetProductInfo());
    if (info == nullptr) {
        ReportAssert(kHeader, __LINE__);
    } else if (info->GetMinLevel() >= 1 && info->GetMinLevel() <= 254) {
        physicalMinimum = static_cast<uint8_t>(info->GetMinLevel());
    } else {
        DIAG_LOG(kFeatureLoad, DL_ERROR, 0,
                 "CLoadIntDE::SetE2Defaults - the catalogue's physical minimum %d of %s is no arc level; 1 taken",
                 static_cast<int>(info->GetMinLevel()), GetNameAtAddress().c_str());
    }
    SetImageByteValue(kE2MaxLevel, 254, false);
    SetImageByteValue(kE2MinLevel, physicalMinimum, false);
    WriteSceneEntry(kSceneMin, static_cast<uint16_t>(PercentToLevel(physicalMinimum)), false);
    SetImageByteValue(kE2PhysicalMinimum, physicalMinimum, false);
    SetImageByteValue(kE2PowerOnLevel, powerOn, false);
    SetImageByteValue(kE2FadeTime, 0, false);
    SetImageByteValue(kE2FadeRate, 7, false);
    for (const unsigned byte : {kE2GroupsHigh, kE2GroupsLow, kE2Cleared50, kE2Options51})
        SetImageByteValue(byte, 0, false);
    SetImageByteValue(kE2Mode, 1, false);
    SetImageByteValue(kE2LinearFading, 0, false);
    SetRatedPowerFromProduct();
    SetArcTarget(kArcImmediate, CHiResDALI(254));
    m_Dtr = 0;
}

bool CLoadIntDE::SetRatedPowerFromProduct()
{
    const uint64_t gtin = GetGTIN();
    uint64_t power = 0;
    bool found = false;
    for (const RatedPowerRow& row : kRatedPowerRows) {
        if (row.gtin != 0 && row.gtin == gtin) {
            power = row.quarterWatts;
            found = true;
            break;
        }
    }
    if (!found) {
        const auto* info = dynamic_cast<const CDaliDeviceProductInfo*>(GetProductInfo());
        const double watts = info != nullptr ? info->GetDefaultPowerLoadingWatts() : 0.0;
        if (watts >= 0.0 && watts * 4.0 < 4294967296.0)
            power = static_cast<uint64_t>(watts * 4.0);
        else if (!std::isnan(watts) || info != nullptr)
            DIAG_LOG(kFeatureLoad, DL_ERROR, 0,
                     "CLoadIntDE::SetRatedPowerFromProduct - the catalogue's power loading of %s is no rating; none taken",
                     GetNameAtAddress().c_str());
    }
    if (power == 0)
        return false;
    SetLoadRating(static_cast<uint32_t>(power), false);
    return true;
}

// ---- Levels, scenes and limits ---------------------------------------------------------------

uint32_t CLoadIntDE::LevelToPercent(uint32_t level) const
{
    if (level > 0xFFFF) {
        ReportAssert("Levels", __LINE__);
        return level;
    }
    return LevelToArc(static_cast<uint16_t>(level), IsLinearFading());
}

uint32_t CLoadIntDE::PercentToLevel(uint32_t arc) const
{
    if (arc >= 256)
        return arc;
    if (arc == 255)
        return kLevelIgnore;
    if (IsLinearFading())
        return arc * kLevelFull / 254;
    return kDaliLogCurve[arc];
}

uint16_t CLoadIntDE::GetLevelLimit() const
{
    return static_cast<uint16_t>(PercentToLevel(GetImageByte(kE2PhysicalMinimum)));
}

uint16_t CLoadIntDE::GetMinimumLevel() const
{
    return std::max<uint16_t>(GetLevelLimit(), kLevelsPerPercent);
}

uint16_t CLoadIntDE::GetMinLevel() const
{
    if (IsRouterStartUp())
        return ReadSceneEntry(kSceneMin);
    return static_cast<uint16_t>(PercentToLevel(GetImageByte(kE2MinLevel)));
}

uint16_t CLoadIntDE::GetMaxLevel() const
{
    if (IsRouterStartUp())
        return ReadSceneEntry(kSceneMax);
    return static_cast<uint16_t>(PercentToLevel(GetImageByte(kE2MaxLevel)));
}

bool CLoadIntDE::SetMinLevel(uint16_t level, bool send)
{
    const uint8_t before = GetImageByte(kE2MinLevel);
    StoreSceneLevel(kSceneMin << 8, level, nullptr, send);
    // The byte follows the stored entry, which the physical minimum may have raised.
    const uint8_t arc = GetSubFamily() == kSubFamilyBlinds ? 1 : ToArc(ReadSceneEntry(kSceneMin));
    SetImageByteValue(kE2MinLevel, arc, send);
    return GetImageByte(kE2MinLevel) != before;
}

uint16_t CLoadIntDE::GetSceneLevelForMessage(uint32_t sceneWord, ColourValue& colour) const
{
    const uint32_t scene = (sceneWord >> 8) & 0xFF;
    if (scene == 0xFF)
        return 0xFFFF;
    uint16_t level = kLevelIgnore;
    GetSceneLevel(level, scene, colour);
    return level;
}

void CLoadIntDE::WriteSceneEntry(unsigned index, uint16_t level, bool send)
{
    CDevice::SetSceneLevelLow(index, level, nullptr, send);
}

bool CLoadIntDE::SetSceneLevelLow(uint32_t index, uint16_t level, const ColourValue* colour, bool send)
{
    if (level > kLevelIgnore && index != kScenePowerOn)
        return CBaseDaliDE::SetSceneLevelLow(index, level, colour, send);
    bool changed = false;
    if (index == kScenePowerOn) {
        changed = SetDaliPowerOnLevel(level, send);
    } else {
        const uint8_t arc = ToArc(level);
        switch (index) {
        case kSceneMin:
            changed = SetImageByteValue(kE2MinLevel, GetSubFamily() == kSubFamilyBlinds ? 1 : arc, send);
            break;
        case kSceneMax:
            changed = SetImageByteValue(kE2MaxLevel, arc, send);
            break;
        case kSceneSystemFail:
            changed = SetImageByteValue(kE2SystemFailLevel, arc, send);
            break;
        case kSceneStored:
            // A load keeps no stored scene: the entry turns the power-on level to last level.
            ReportAssert(kModule, __LINE__);
            SetSceneLevelLow(kScenePowerOn, GetSubFamily() == kSubFamilyMaskPowerOn ? kLevelIgnore : kLevelLast,
                             nullptr, send);
            return CBaseDaliDE::SetSceneLevelLow(index, level, colour, send);
        default:
            if (index < kDaliScenes)
                changed = SetImageByteValue(kE2Scenes + index, arc, send);
            break;
        }
    }
    if (changed && IsReachable())
        AddPendingWork(kWorkWriteImage);
    return CBaseDaliDE::SetSceneLevelLow(index, level, colour, send);
}

bool CLoadIntDE::StoreSceneLevel(uint32_t sceneWord, uint16_t level, const ColourValue* colour, bool send)
{
    const uint32_t index = (sceneWord >> 8) & 0xFF;
    if (index == kSceneMin || index == kSceneMax) {
        level = std::min<uint16_t>(level, kLevelFull);
        const uint32_t physicalMinimum = PercentToLevel(GetImageByte(kE2PhysicalMinimum));
        if (physicalMinimum > level && physicalMinimum <= kLevelFull)
            level = static_cast<uint16_t>(physicalMinimum);
    }
    return CBaseDaliDE::StoreSceneLevel(sceneWord, level, colour, send);
}

bool CLoadIntDE::SetDaliPowerOnLevel(uint16_t level, bool send)
{
    const bool maskPowerOn = GetSubFamily() == kSubFamilyMaskPowerOn;
    bool changed = false;
    uint8_t arc = 254;
    if (level <= kLevelFull) {
        arc = ToArc(level);
    } else if (level >= kPowerOnSceneBase && level < kPowerOnSceneBase + kOrdinaryScenes) {
        arc = ToArc(ReadSceneEntry(level - kPowerOnSceneBase));
    } else {
        switch (level) {
        case kPowerOnSceneBase + kSceneOff: arc = 0; break;
        case kLevelLast:
            arc = 255;
            if (maskPowerOn)
                changed = SetImageByteValue(kE2PowerOnBehaviour, 0, send);
            break;
        case kLevelIgnore:
            arc = 255;
            if (maskPowerOn)
                changed = SetImageByteValue(kE2PowerOnBehaviour, 1, send);
            break;
        case kPowerOnSceneBase + kSceneMin: arc = 1; break;
        case kPowerOnSceneBase + kSceneMax: arc = 254; break;
        case kPowerOnSceneBase + kScenePowerOn: arc = ToArc(ReadSceneEntry(kSceneSystemFail)); break;
        default: arc = 254; break;
        }
    }
    if (IsOldestGear()) {
        if (arc == 0)
            arc = 1;
        else if (arc == 255)
            arc = 254;
    }
    return SetImageByteValue(kE2PowerOnLevel, arc, send) || changed;
}

bool CLoadIntDE::SyncDaliScene(uint32_t scene, bool send)
{
    if (scene >= kDaliScenes) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return SetImageByteValue(kE2Scenes + scene, ToArc(ReadSceneEntry(scene)), send);
}

bool CLoadIntDE::SyncDaliScenes(bool send)
{
    bool changed = false;
    for (uint32_t scene = 0; scene < kDaliScenes; ++scene)
        changed = SyncDaliScene(scene, send) || changed;
    changed = SetDaliPowerOnLevel(ReadSceneEntry(kScenePowerOn), send) || changed;
    if (changed && send && IsReachable())
        AddPendingWork(kWorkWriteImage);
    return changed;
}

bool CLoadIntDE::SetPhysicalMinimum(uint8_t value)
{
    const bool changed = SetImageByteValue(kE2PhysicalMinimum, value, false);
    WriteSceneEntry(kSceneMin, static_cast<uint16_t>(PercentToLevel(GetImageByte(kE2MinLevel))), false);
    return changed;
}

void CLoadIntDE::SetCurrentLevel(uint16_t level)
{
    if (m_bLevelLock)
        return;
    CBaseDaliDE::SetCurrentLevel(level);
}

void CLoadIntDE::ApplyLevelLimits()
{
    if (!m_ActualLevel.IsOn())
        return;
    const uint8_t actual = m_ActualLevel.Round();
    const uint8_t minimum = std::min<uint8_t>(GetImageByte(kE2MinLevel), 254);
    const uint8_t maximum = std::min<uint8_t>(GetImageByte(kE2MaxLevel), 254);
    if (actual < minimum)
        SetArcTarget(kArcImmediate, CHiResDALI(minimum));
    else if (actual > maximum)
        SetArcTarget(kArcImmediate, CHiResDALI(maximum));
}

// ---- Deadlines ------------------------------------------------------------------------------

void CLoadIntDE::SetTimer(uint32_t index, uint32_t ms)
{
    if (index >= std::size(m_Deadlines)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (ms == 0) {
        m_Deadlines[index] = 0;
        return;
    }
    const uint32_t deadline = platform::TickCount32() + ms;
    m_Deadlines[index] = deadline == 0 ? 1 : deadline;
}

uint32_t CLoadIntDE::GetTimerRemaining(uint32_t index)
{
    if (index >= std::size(m_Deadlines)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (m_Deadlines[index] == 0)
        return 0;
    const auto remaining = static_cast<int32_t>(m_Deadlines[index] - platform::TickCount32());
    if (remaining < 0) {
        m_Deadlines[index] = 0;
        return 0;
    }
    return static_cast<uint32_t>(remaining);
}

// ---- Direct levels and proportion ------------------------------------------------------------

void CLoadIntDE::QueueLevelMessage(const DaliMessage& message)
{
    m_LastMessageKind = message.kind;
    if (message.kind == kMsgArcLevel || message.kind == kMsgScene)
        m_bLastMessageOther = false;
    else if (message.kind >= 3 && message.kind <= 6)
        m_bLastMessageOther = true;
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    subnet->StoreModifier(static_cast<uint8_t>(GetID()), message);
}

namespace {

DaliMessage MakeMessage(uint16_t kind, uint16_t value, uint32_t data, uint32_t levelKind,
                        const ColourValue* colour = nullptr, uint32_t mode = 5)
{
    DaliMessage message;
    message.kind = kind;
    message.value = value;
    message.data = data;
    message.levelKind = levelKind;
    if (colour != nullptr) {
        uint32_t words[2];
        std::memcpy(words, colour, sizeof(words));
        message.colour1 = words[0];
        message.colour2 = words[1];
    }
    message.mode = mode;
    return message;
}

} // namespace

bool CLoadIntDE::NeedsDirectMessage(uint8_t arc, uint32_t mode, uint8_t colourKind) const
{
    if (mode == 1 || colourKind == kColourXY || colourKind == kColourTemperature)
        return true;
    switch (m_LastMessageKind) {
    case kMsgNone:
        return m_ActualLevel.Round() != arc;
    case kMsgArcLevel:
        return m_ExpectedLevel.Round() != arc;
    default:
        return true;
    }
}

void CLoadIntDE::NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t tag, uint32_t mode,
                                   uint16_t scene)
{
    SetDriven(true);
    RefreshCurrentLevel();
    RefreshOutput();
    const uint8_t colourKind = colour.GetKind();
    if (level == kLevelLast) {
        DIAG_LOG(kFeatureLoad, DL_DETAIL, 0, "\x1b" "32mCLoadIntDE::NativeDirectLevel() restoring level %u proportion %u",
                 static_cast<unsigned>(m_StoredLevel), static_cast<unsigned>(m_StoredProportion));
        SetTargetLevel(m_StoredLevel);
        SetProportion(m_StoredProportion);
        level = ScaleLevelByProportion(GetTargetLevel(), GetProportion());
        scene = 0xFFFF;
        if (mode == 2)
            mode = 0;
    } else if (GetProportion() != kProportionNeutral && level <= kLevelFull) {
        SetProportion(kProportionNeutral);
        level = ScaleLevelByProportion(GetTargetLevel(), kProportionNeutral);
    }
    // A level that is no level and no colour leaves the gear and the node as they are.
    if (level > kLevelFull && colour.GetWord() == 0) {
        if (!IsLoadDevice())
            ReportAssert("Device", __LINE__);
        return;
    }
    const bool bounded = BoundSceneLevel(level);
    if (tag == 0)
        tag = 1;
    if (level <= kLevelFull)
        SetReferenceLevel(level);
    const uint8_t arc = ToArc(level);

    bool needed = NeedsDirectMessage(arc, mode, colourKind);
    if (!needed && GetSubFamily() == kSubFamilyBlinds && scene >= kDaliScenes &&
        (m_ActualLevel.IsAtTop() || m_ActualLevel.IsOff())) {
        // A blind at an end position is driven again.
        needed = true;
        mode = 1;
    }
    if (!needed && scene >= kDaliScenes) {
        SetCurrentLevel(level);
        return;
    }
    uint32_t colourMode = 5;
    if (SupportsColourTemperature() && colourKind == kColourTemperature)
        colourMode = 2;
    else if (GetDefaultColourType() != 0 && colourKind == kColourXY)
        colourMode = 3;
    else if (SupportsColourXY() && colourKind == kColourXY)
        colourMode = 1;

    if (level == kLevelIgnore && colour.GetWord() != 0) {
        m_Tag = tag;
        QueueLevelMessage(MakeMessage(kMsgArcLevel, 255, tag, GetLevelMessageKind(), &colour, colourMode));
    } else {
        m_ExpectedLevel.SetLevel(arc);
        m_Tag = tag;
        if (mode != 0 && mode != 1) {
            QueueLevelMessage(MakeMessage(kMsgNone, 0, 0, 1));
        } else {
            if (level <= kLevelFull)
                SetCurrentLevel(level);
            m_ActualLevel = m_ExpectedLevel;
            if (IsLiveAndActive()) {
                if (scene < kDaliScenes && !bounded)
                    QueueLevelMessage(MakeMessage(kMsgScene, scene, tag, GetLevelMessageKind()));
                else
                    QueueLevelMessage(MakeMessage(kMsgArcLevel, arc, tag, GetLevelMessageKind(), &colour, colourMode));
            }
        }
    }
    if (!IsLoadDevice())
        ReportAssert("Device", __LINE__);
}

uint32_t CLoadIntDE::GetCurrentOutputLevelSysX() const
{
    return ProportionedOutputLevel();
}

bool CLoadIntDE::ApplyProportion(uint32_t tag)
{
    uint16_t level = ScaleLevelByProportion(GetTargetLevel(), GetProportion());
    BoundSceneLevel(level);
    const uint8_t arc = ToArc(level);
    const uint8_t held = arc == 255 ? 254 : arc;
    bool needed = false;
    switch (m_LastMessageKind) {
    case kMsgNone: needed = m_ActualLevel.Round() != arc; break;
    case kMsgArcLevel: case kMsgScene: needed = m_ExpectedLevel.Round() != held; break;
    case 3: case 4: needed = true; break;
    default: needed = false; break;
    }
    if (!needed) {
        SetCurrentLevel(level);
        return false;
    }
    m_ExpectedLevel.SetLevel(arc);
    m_Tag = tag;
    if (m_ActualLevel.Round() == arc) {
        QueueLevelMessage(MakeMessage(kMsgNone, 0, 0, 1));
        return false;
    }
    SetCurrentLevel(level);
    m_ActualLevel = m_ExpectedLevel;
    if (IsLiveAndActive())
        QueueLevelMessage(MakeMessage(kMsgArcLevel, arc, tag, 1));
    return true;
}

bool CLoadIntDE::ModifyProportion(int16_t step, uint32_t tag)
{
    if (GetSubFamily() == kSubFamilyBlinds)
        return true;
    if (step != 0 && GetTargetLevel() != 0) {
        const int32_t p = GetProportion();
        if (step < 0 && p != 0)
            SetProportion(static_cast<uint16_t>(std::max<int32_t>(p + step, 1)));
        else if (step > 0 && p <= kLevelFull - 1)
            SetProportion(static_cast<uint16_t>(std::min<int32_t>(p + step, kLevelFull)));
    }
    return ApplyProportion(tag);
}

bool CLoadIntDE::RequestModifyProportion(int16_t step, uint32_t tag)
{
    const IDaliSubnet* subnet = GetDaliSubnet();
    if ((subnet != nullptr && (subnet->GetSettingsBit7() || subnet->GetSettingsBit6())) ||
        IsTemporaryAbsoluteMinActive() || IsTemporaryAbsoluteMaxActive())
        return ModifyProportion(step, tag);
    if (GetSubFamily() == kSubFamilyBlinds)
        return true;
    const auto size = static_cast<uint32_t>(step < 0 ? -int32_t{step} : int32_t{step});
    QueueLevelMessage(MakeMessage(step > 0 ? kMsgStepUp : kMsgStepDown, 0, size, 1));
    return true;
}

bool CLoadIntDE::DirectProportion(uint16_t proportion, uint32_t tag)
{
    if (GetTargetLevel() != 0 && proportion != GetProportion())
        SetProportion(proportion);
    return ApplyProportion(tag);
}

// ---- Replies of the read operation -----------------------------------------------------------

void CLoadIntDE::ReportLoadEvent(uint32_t code, uint32_t value)
{
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    subnet->ReportEvent(code, static_cast<uint16_t>((value & 0xFF) | 0x100 | ((GetID() & 0x3F) << 9)));
}

uint32_t CLoadIntDE::LampFailureReply(uint32_t reply)
{
    const uint32_t before = GetNodeStatus();
    if ((reply & 0x2) == 0) {
        ClearNodeStatus(kStatusLampFailure, kStatusContext);
        return GetNodeStatus() != before ? 1 : 0;
    }
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        const uint8_t unit = GetImageByte(kE2EmergencyUnit);
        if (subnet->IsDeviceInState(unit)) {
            DIAG_LOG(kFeatureLoad, DL_DETAIL, 0, "Ignoring Lamp Failure @%u due to Buddy under test @%u\n",
                     static_cast<unsigned>(GetID() + 1), static_cast<unsigned>(unit + 1));
            return 0;
        }
    }
    SetNodeStatus(kStatusLampFailure, kStatusContext);
    const bool changed = GetNodeStatus() != before;
    if (changed && subnet != nullptr)
        ReportLoadEvent(kEventLampFailure, 0);
    return changed ? 1 : 0;
}

void CLoadIntDE::CheckActualLevelReply(uint8_t reply)
{
    const uint8_t expected = m_ExpectedLevel.Round();
    if (!HasLevelParameters() || reply == 255 || (GetNodeStatus() & kStatusLampFailure) != 0 || reply == expected ||
        GetTimerRemaining(0) != 0)
        return;
    DIAG_LOG(kFeatureLoad, DL_DETAIL, 0, "@ %u: %u != %u\n", static_cast<unsigned>(GetID() + 1),
             static_cast<unsigned>(reply), static_cast<unsigned>(expected));
    // The gear's own level is taken over, whatever lock held the node's.
    m_bLevelLock = false;
    m_ActualLevel.SetLevel(reply);
    SetCurrentLevel(static_cast<uint16_t>(PercentToLevel(reply)));
    const bool blinds = GetSubFamily() == kSubFamilyBlinds;
    const bool levelOrScene = m_LastMessageKind == kMsgArcLevel || m_LastMessageKind == kMsgScene;
    if (GetImageByte(kE2CorrectLevels) != 0 && levelOrScene && GetApplicationState().GetStandAlone() != 1) {
        ReportLoadEvent(blinds ? kEventBlindsLevelUpdate : kEventLevelCorrected, expected);
        m_Tag = kTagCorrection;
        QueueLevelMessage(MakeMessage(kMsgArcLevel, expected, kTagCorrection, 1));
        return;
    }
    if (blinds) {
        ReportLoadEvent(kEventBlindsLevelIn, expected);
        const uint32_t level = PercentToLevel(reply);
        if (level <= kLevelFull)
            SetReferenceLevel(static_cast<uint16_t>(level));
        m_ExpectedLevel.SetLevel(std::min<uint8_t>(m_ActualLevel.Round(), 254));
        return;
    }
    ReportLoadEvent(kEventLevelUpdate, expected);
    SetArcTarget(kArcStep, CHiResDALI(reply));
    AdoptArcLevel(CHiResDALI(reply));
}

uint32_t CLoadIntDE::QueryReplyResult(uint32_t query, uint32_t reply)
{
    switch (query) {
    case kQueryStatus:
        return LampFailureReply(reply);
    case kQueryVersionNumber:
        m_VersionReply = static_cast<uint8_t>(reply);
        return 0;
    case kQueryContentDtr:
        m_Dtr = static_cast<uint8_t>(reply);
        return 0;
    case kQueryPhysicalMinimum:
        // The browse-set carries the fields that changed: the image and the minimum entry.
        if (SetPhysicalMinimum(static_cast<uint8_t>(reply)))
            SendBrowseSet(kMaskField3 | kMaskField4, kBrowseToTransport);
        return 0;
    case kQueryActualLevel:
        CheckActualLevelReply(static_cast<uint8_t>(reply > 255 ? 255 : reply));
        return 0;
    case kQueryFadeTimeRate:
        m_FadeTimeIndex = static_cast<uint8_t>((reply >> 4) & 0x0F);
        return 0;
    default:
        DIAG_LOG(kFeatureLoad, DL_DETAIL, 0, "What is QueryReplyResult(%u, 0x%02X) ?\n", static_cast<unsigned>(query),
                 static_cast<unsigned>(reply));
        return 0;
    }
}

// ---- Groups ---------------------------------------------------------------------------------

void CLoadIntDE::AddToGroup(uint32_t group, uint32_t send)
{
    if (group > 0xFFFE) {
        DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
        return;
    }
    if (IsGroupMembershipFull())
        return;
    SetGroupMemberEx(group, send != 0);
    CBaseDaliDE::AddToGroup(group, send);
}

bool CLoadIntDE::SetGroupMember(uint32_t group, bool markChanged)
{
    if (IsRouterStartUp())
        return CBaseDaliDE::SetGroupMember(group, markChanged);
    if (group >= 16) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t word = GetGroupWordForWrite();
    SetDaliGroupWord(static_cast<uint16_t>(word & ~(1u << group)), markChanged);
    return GetGroupWordForWrite() != word;
}

bool CLoadIntDE::SetGroupMemberEx(uint32_t group, bool markChanged)
{
    if (IsRouterStartUp())
        return CBaseDaliDE::SetGroupMemberEx(group, markChanged);
    if (group >= 16) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t word = GetGroupWordForWrite();
    SetDaliGroupWord(static_cast<uint16_t>(word | (1u << group)), markChanged);
    return GetGroupWordForWrite() != word;
}

bool CLoadIntDE::AllocateDaliGroups(std::vector<DaliGroupAllocation>& entries)
{
    uint16_t word = 0;
    for (DaliGroupAllocation& entry : entries) {
        if (!entry.enabled)
            continue;
        if (entry.daliGroup > 15) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (!IsInGroup(entry.systemGroup, 0))
            continue;
        entry.frameFlags = MarkLevelCurve(entry.frameFlags);
        word = static_cast<uint16_t>(word | (1u << entry.daliGroup));
    }
    bool changed = SetImageByteValue(kE2GroupsLow, static_cast<uint8_t>(word), true);
    changed = SetImageByteValue(kE2GroupsHigh, static_cast<uint8_t>(word >> 8), true) || changed;
    if (changed) {
        AddPendingWork(kWorkWriteImage);
        SendBrowseSet(kMaskField3, kBrowseToTransport);
    }
    return changed;
}

void CLoadIntDE::CountLoadsPerGroup(std::map<uint32_t, uint16_t>& counts) const
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const uint32_t net : groups->GetValues())
        ++counts[ntohl(net)];
}

bool CLoadIntDE::CancelGroupAccelerations(IDaliSubnet* subnet)
{
    const Cu32xMemb* groups = GetGroupMembershipConst();
    if (subnet == nullptr || groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    bool dropped = false;
    for (const uint32_t net : groups->GetValues())
        dropped = subnet->CancelAcceleration(ntohl(net)) || dropped;
    return dropped;
}

// ---- Power ----------------------------------------------------------------------------------

uint32_t CLoadIntDE::GetLoadPowerQuarterWatts() const
{
    if (!HasLevelParameters() || (IsLive() && IsMissing()))
        return 0;
    const uint64_t level = GetCurrentLevel();
    if (level == 0 || (IsLive() && (GetNodeStatus() & (kStatusBit3 | kStatusLampFailure)) != 0))
        return 1; // standby
    const uint64_t rating = GetLoadRating();
    uint64_t power = 0;
    if (HasGearLosses(GetSubFamily())) {
        // In units of 0.0025 W: losses d, the rest y, which a larger gear loses more of at half light.
        const uint64_t losses = 9 * rating + 1320;
        uint64_t rest = 100 * rating < losses ? 1320 : 100 * rating - losses;
        if (rating > 240) {
            const uint64_t percent = level >> 9;
            const uint64_t nearest = std::min(percent, 100 - percent);
            rest = (100 - nearest * 15 / 50) * rest / 100;
        }
        power = ((level * rest / kLevelFull + losses) / 10 + 5) / 10;
    } else {
        power = level * rating / kLevelFull;
    }
    return power > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(power);
}

double CLoadIntDE::GetLoadPower() const
{
    if (!HasLevelParameters() || (IsLive() && IsMissing()))
        return 0.0;
    const double level = GetCurrentLevel();
    if (level == 0 || (IsLive() && (GetNodeStatus() & (kStatusBit3 | kStatusLampFailure)) != 0))
        return 0.3; // standby
    const double rating = GetLoadRating();
    if (!HasGearLosses(GetSubFamily()))
        return level * rating / (4.0 * kLevelFull);
    const double watts = rating * 0.25;
    const double losses = 0.09 * watts + 3.3;
    double rest = watts < losses ? 3.3 : watts - losses;
    if (watts > 60) {
        const uint32_t percent = static_cast<uint32_t>(level) >> 9;
        rest *= 1.0 - std::min(percent, 100 - percent) * 0.15 / 50;
    }
    return level * rest / kLevelFull + losses;
}

uint32_t CLoadIntDE::GetStatusFlags() const
{
    const NodeData* data = GetNodeData();
    const bool secondFlag = data != nullptr && data->GetFieldLength(kStatusField) > kSecondLampFailureByte &&
                            (data->GetFieldData(kStatusField)[kSecondLampFailureByte] & 0x2) != 0;
    const uint32_t status = GetNodeStatus();
    uint32_t flags = secondFlag || (status & kStatusLampFailure) != 0 ? 0x100 : 0;
    if ((status & kStatusMissing) != 0)
        flags |= 0x8;
    return flags;
}

// ---- Text protocol --------------------------------------------------------------------------

bool CLoadIntDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t command = query.GetCommand();
    if (command == kQueryInputs) {
        query.SetErrorCode(kErrorNotSupported);
        replyLength = BrenikNetMsg::GetReplySize(query);
        return false;
    }
    if (command == kQueryNumberOfLoads || command == kQueryGroupNumberOfLoads) {
        if (replyLength < sizeof(uint32_t)) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        if (command == kQueryGroupNumberOfLoads && (query.GetGroup() == 0 || !IsInGroup(query.GetGroup(), 1)))
            return true;
        uint32_t word = 0;
        std::memcpy(&word, reply, sizeof(word));
        ++word;
        std::memcpy(reply, &word, sizeof(word));
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0,
                 "CLoadIntDE::ServiceBrenikNetQuery - SAV_QueryNumLoads - qReply.Word: %u\n", static_cast<unsigned>(word));
        replyLength = BrenikNetMsg::GetReplySize(query);
        return true;
    }
    if (CBaseDaliDE::ServiceBrenikNetQuery(query, reply, replyLength))
        return true;
    query.SetErrorCode(kErrorNotSupported);
    return false;
}

uint32_t CLoadIntDE::GetBrenikNetDeviceType() const
{
    if (GetGTIN() != 0 || GetFamily() != kFamilyDaliDevice)
        return CBaseDaliDE::GetBrenikNetDeviceType();
    const uint32_t subFamily = GetSubFamily();
    if (subFamily == 78 || (subFamily >= 81 && subFamily <= 92))
        ReportAssert(kHeader, __LINE__);
    const std::vector<uint8_t> types = GetDeviceTypes();
    // A gear that reported no device type has no first one to name.
    if (types.empty())
        return CBaseDaliDE::GetBrenikNetDeviceType();
    return uint32_t{types.front()} * 256 + 1;
}

// ---- Line work ------------------------------------------------------------------------------

bool CLoadIntDE::StartPollControl()
{
    m_MismatchCount = 0;
    const uint32_t size = GetE2Size();
    return ReadDeviceData(7, size > 7 ? size - 7 : 0, 5);
}

bool CLoadIntDE::CompareMaps()
{
    if (GetImageByte(kE2MinLevel) < GetImageByte(kE2PhysicalMinimum))
        SetImageByteValue(kE2MinLevel, GetImageByte(kE2PhysicalMinimum), true);
    SyncDaliScenes(true);
    return CBaseDaliDE::CompareMaps();
}

bool CLoadIntDE::BuildDaliMessage(uint32_t bit)
{
    if (bit != kWorkLoad)
        return CBaseDaliDE::BuildDaliMessage(bit);
    // Device type 8 ACTIVATE, to the gear's own address.
    SendFrame(0x50, static_cast<uint8_t>(GetID() * 2 + 1), 0x08E2);
    return false;
}

uint8_t CLoadIntDE::StatusByte(unsigned n) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || n >= data->GetFieldLength(kStatusField)) {
        ReportAssert(kModule, __LINE__);
        return 0xFF;
    }
    return data->GetFieldData(kStatusField)[n];
}

void CLoadIntDE::SetStatusByte(unsigned n, uint8_t value)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || n >= data->GetFieldLength(kStatusField)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    data->SetFieldByte(kStatusField, n, value, false);
}
