/*
 * Turns line frames, presence ticks and simulated detections into one presence state, and turns
 * that state into the frames the sensor sends next. Frames arrive through the model hooks:
 * OnInputFrame gathers event bits and RunInputStep passes them to RunPresenceMachine. Ticks enter
 * at CountPresenceTick, detections at DetectPresence; both set m_PresenceState first and then call
 * QueuePoll, after which RunStateMachines fills the model's frame registers. Most announcing
 * states last until the sensor's own frame is seen again, so sending and state change are separate
 * steps. The product's GTIN decides key numbering, record position and available functions, and
 * the memory bytes supply times and mode bits.
 */
#include "devices/MSensorDE.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "devices/KeyBase.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/Entity.h"
#include "model/records/Gtin.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "MSensorDE";
constexpr const char* kPresenceModule = "newpir";

#include "products/sample/MakerCompanyPrefix.inc"

enum class SensorRole { FirstGenerationMulti, FirstGenerationOccupancy, Successor, NoIRKeys };

struct SensorVariantGtin {
    SensorRole role;
    uint32_t itemReference;
};

// The macro exists just around the include and turns every SENSOR_VARIANT_GTIN line there into one
// table entry, so its first argument must be a SensorRole name.
constexpr SensorVariantGtin kSensorVariantGtins[] = {
#define SENSOR_VARIANT_GTIN(role, item) {SensorRole::role, item},
#include "products/sample/SensorVariantGtins.inc"
#undef SENSOR_VARIANT_GTIN
};

// Node kinds.
constexpr uint32_t kMultiSensor = 131;
constexpr uint32_t kPresenceSensor = 132;
constexpr uint32_t kOccupancySensor = 133;
constexpr uint32_t kExternalSensor = 134;
constexpr uint32_t kSensorInterface = 135;

constexpr uint32_t kImageLength = 256;
// At six bytes a record, 19 records fill 114 bytes: memory 48 to 161, or 54 to 167 for the first
// generation.
constexpr uint8_t kRecordCount = 19;
constexpr uint8_t kRecordBase = 48;
constexpr uint8_t kFirstGenerationRecordBase = 54;
constexpr uint16_t kIRKeyBase = 6;

// Memory bytes.
constexpr uint32_t kOptions = 10;
constexpr uint32_t kHoldOn = 33;
constexpr uint32_t kHoldOff = 34;
constexpr uint32_t kInput2Time = 36;
constexpr uint32_t kSensorMode = 38;
constexpr uint32_t kSceneMask24 = 46;
constexpr uint32_t kSceneMask16 = 47;
constexpr uint8_t kConsumption1000 = 0x40;
constexpr uint8_t kModeNoFailure = 0x02;
constexpr uint8_t kModeNoPresence = 0x04;
constexpr uint8_t kModeUnits = 0x20;
// Tested in the kE2Enable byte by ResetPresence, unlike the kMode bits above, which belong to byte
// kSensorMode.
constexpr uint8_t kDeviceModeExitDelay = 0x02;
constexpr uint32_t kExitDelayAtDefaults = 60;

// Keys.
constexpr uint32_t kPanelKey = 0;
constexpr uint32_t kPanelKeyKind = 6;
constexpr uint32_t kPresenceKeyKind = 4;
constexpr uint32_t kLightKeyKind = 5;
constexpr uint32_t kPanelKeyCode = 204;
constexpr uint32_t kPresenceKeyCode = 1112;
constexpr uint32_t kLightKeyCode = 1111;
// Compared with the low byte of a key's first data word. A presence or light key carrying this
// code gets no simulated values.
constexpr uint8_t kActionNotSent = 34;
constexpr uint32_t kPresenceMode = CKeyBase::KM_PIR;
constexpr uint32_t kLightMode = CKeyBase::KM_LightSensor;
constexpr uint32_t kSensorValue = 6000;
constexpr uint32_t kRetriggerStep = 2000;
// The simulation kind in which someone is there to be seen.
constexpr uint32_t kSimulatePresence = 1;

// Frames and tags.
constexpr uint8_t kQueryActualLevel = 160;
constexpr uint8_t kPirRetrigger = 40;
constexpr uint8_t kStoreActualLevel = 33;
constexpr uint8_t kStoreDtrAsScene15 = 79;
constexpr uint8_t kGoToScene15 = 31;
constexpr uint8_t kOff = 0;
constexpr uint8_t kMakerOff = 30;
constexpr uint8_t kTagScene15 = 7;
constexpr uint8_t kTagRetrigger = 67;
constexpr uint8_t kOwnAddress = 0x10;

// The light values the simulation reports run 1..200, 0, 1, ... over every multisensor.
constexpr uint32_t kSensorTickLimit = 200;
// Shared by every instance in the process, hence atomic: two sensors counting at the same time
// must not lose a step.
std::atomic<uint32_t> g_SensorTicks{0};

// The default input records: kind byte, data byte, byte 1.
struct DefaultRecord {
    uint8_t kind;
    uint8_t data;
    uint8_t value;
};
constexpr DefaultRecord kDefaultRecords[kRecordCount] = {
    {0x02, 31, 0}, {0x80, 31, 4}, {0x80, 29, 4}, {0x80, 30, 4}, {0x84, 254, 6}, {0x00, 6, 4}, {0x81, 16, 4},
    {0x81, 17, 4}, {0x81, 18, 4}, {0x81, 19, 4}, {0x81, 20, 4}, {0x81, 21, 4}, {0x81, 22, 4}, {0x81, 23, 4},
    {0x00, 0, 4},  {0x00, 16, 4}, {0x03, 31, 0}, {0x85, 1, 0},  {0x85, 2, 0},
};
// The record whose target is used as a direct level.
constexpr uint32_t kDirectLevelRecord = 4;

// Memory bytes 10..47 at the defaults (15, the short address, is not written).
constexpr uint8_t kDefaultBytes[] = {
    0x03, 0x0A, 0xFF, 0x81, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0x40, 0x3C, 0x06, 0x82, 0x01, 0x21, 0x21, 0x00, 0x08, 0x04, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF,
};
constexpr uint32_t kDefaultBytesFirst = 10;
// The first entry is byte 10, so 38 entries end at byte 47, right before the records at 48. Adding
// or dropping one would shift every byte behind it.
static_assert(std::size(kDefaultBytes) == 38, "bytes 10 to 47");
constexpr uint8_t kPresenceSensorByte32 = 9;
// Bytes 37..47 after a RESET.
constexpr uint8_t kResetBytes[] = {0x00, 0xF9, 0x00, 0x08, 0x04, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF};
constexpr uint32_t kResetBytesFirst = 37;

// The memory indexes the device itself changes.
constexpr uint16_t kE2Defaults[] = {15, 32, 35, 37, 0};

// A null entity yields 0, which GetVariant answers with no flags set, so a node without product
// data is handled as a later-generation device.
uint64_t InfoGtin(const CEntity* info)
{
    return info != nullptr ? info->GetProductId().GetGtin() : 0;
}

// The GTIN of a node: its GTIN field, else its product's.
uint64_t NodeGtin(const CXNode* node)
{
    // The length test comes before the read so that a field too short for a 64-bit number is not
    // used. A stored 0 counts as not set and falls through to the product.
    if (node->HasField(CBaseDaliDE::kGtinField) && node->GetFieldLength(CBaseDaliDE::kGtinField) >= 8) {
        if (const uint64_t gtin = node->GetGTIN(); gtin != 0)
            return gtin;
    }
    return InfoGtin(node->GetProductInfo());
}

template <class Node>
CXNode* MakeNode(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    // The factory gets null for a sub-family and product that do not belong together. Otherwise
    // the caller receives a raw pointer from new and has to take charge of it.
    if (!IsNodeClassInfo(subFamily, info))
        return nullptr;
    return new Node(subFamily, id, info);
}

} // namespace

// ---- Variants and features ----------------------------------------------------------------------

CMSensorDE::Variant CMSensorDE::GetVariant(uint64_t gtin)
{
    Variant variant;
    if (gtin == 0)
        return variant;
    // The loop goes on after a match, so a GTIN listed under two roles collects the flags of both.
    for (const SensorVariantGtin& entry : kSensorVariantGtins) {
        if (CGtin::Compose(kMakerCompanyPrefix, entry.itemReference).GetValue() != gtin)
            continue;
        switch (entry.role) {
        case SensorRole::FirstGenerationMulti:
            // This role sets both flags. Code that tests firstGeneration alone, such as the key
            // numbering in the constructor, therefore covers these devices too.
            variant.firstGenerationMulti = true;
            variant.firstGeneration = true;
            break;
        case SensorRole::FirstGenerationOccupancy:
            variant.firstGeneration = true;
            break;
        case SensorRole::Successor:
            variant.successor = true;
            break;
        case SensorRole::NoIRKeys:
            variant.noIRKeys = true;
            break;
        }
    }
    return variant;
}

CMSensorDE::Features CMSensorDE::GetSensorFeatures(uint32_t nodeKind, uint64_t gtin)
{
    const Variant variant = GetVariant(gtin);
    Features features;
    switch (nodeKind) {
    case kMultiSensor:
        features.light = true;
        features.presence = true;
        // First-generation devices number their presence key from 0, which is also kPanelKey, so a
        // panel key would claim the same index.
        features.panelKey = !variant.firstGenerationMulti;
        break;
    case kOccupancySensor:
    case kSensorInterface:
        features.presence = true;
        // False just for a variant that is first generation without being a multisensor. Every
        // other GTIN, unknown ones included, keeps the panel key.
        features.panelKey = !(variant.firstGeneration && !variant.firstGenerationMulti);
        break;
    case kExternalSensor:
        features.light = true;
        break;
    default:
        features.presence = true;
        break;
    }
    return features;
}

DaliControlModelTraits CMSensorDE::TraitsFor(const Variant& variant)
{
    DaliControlModelTraits traits = kMultisensorModelTraits;
    if (variant.firstGeneration) {
        // The scene programming follows input record 3's target wherever the records lie.
        traits.recordBase = kFirstGenerationRecordBase;
        // 54 + 6 * 3 + 2 = 74: six bytes a record, with the target in byte 2 of record 3. If the
        // record base changes, this must move with it.
        traits.sceneTargetByte = static_cast<uint8_t>(kFirstGenerationRecordBase + 6 * 3 + 2);
        traits.sceneTargetAfter132 = traits.sceneTargetByte;
    }
    return traits;
}

// ---- Construction ------------------------------------------------------------------------------

CMSensorDE::CMSensorDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CBaseDaliDE(CProductId(subFamily, InfoGtin(info)), id, info),
      model(*this, TraitsFor(GetVariant(InfoGtin(info))), *this),
      m_Variant(GetVariant(InfoGtin(info)))
{
    // The lock covers the body, not the initialisers. Because model is declared before m_Variant,
    // its traits are worked out from info again; m_Variant is not yet initialised at that point.
    CCSLockGuard system(&GetGlobalLock(), "CMSensorDE::CMSensorDE");
    InitModelNodeData(kImageLength);
    SetKeyRecords(m_Variant.firstGeneration ? kFirstGenerationRecordBase : kRecordBase, kRecordCount);
    if (m_Variant.firstGeneration) {
        // Without a panel key everything moves down by one: presence answers at 0 to 2 and light
        // at 3, instead of 1 to 3 and 4.
        m_PresenceKey = 0;
        m_LightKey = 3;
        m_PresenceKeyLast = 2;
    }
    if (m_Variant.firstGeneration || m_Variant.noIRKeys)
        SetIRKeyBase(kNoIRKeyBase, false);
    else
        SetIRKeyBase(kIRKeyBase, true);
    DIAG_LOG(DF_DEVICES, DL_INFO, 0, "\x1b" "35mCMSensorDE::CMSensorDE - sz: %u", static_cast<unsigned>(GetDataSize()));
}

size_t CMSensorDE::GetMemorySize() const
{
    return CXParent::GetMemorySize() + 1260;
}

// ---- Memory defaults ---------------------------------------------------------------------------

void CMSensorDE::ResetToDefaults(CDaliControlModel& m)
{
    m.WriteResetBytes();
    constexpr uint8_t kNoTarget = 0xFF;
    for (uint32_t input = 0; input < kRecordCount; ++input) {
        const DefaultRecord& d = kDefaultRecords[input];
        // For record 4 the lowest address bit is cleared, 0xFF becoming 0xFE, which in DALI marks
        // a direct level instead of a command. RunPresenceMachine tests the same bit.
        const uint8_t target = input == kDirectLevelRecord ? static_cast<uint8_t>(kNoTarget & 0xFE) : kNoTarget;
        CDaliControlModel::InputRecord record = CDaliControlModel::MakeDefaultRecord(d.kind, d.data, kNoTarget);
        record.address = target;
        record.value = d.value;
        m.WriteRecord(input, record);
    }
    for (uint32_t n = 0; n < std::size(kResetBytes); ++n)
        m.WriteMemoryByte(kResetBytesFirst + n, kResetBytes[n]);
}

void CMSensorDE::SetE2Defaults()
{
    // The reset has to come first. It also writes bytes 37 to 47, and the loop below then replaces
    // them with the values of the full defaults.
    ResetToDefaults(model);
    for (uint32_t n = 0; n < std::size(kDefaultBytes); ++n) {
        const uint32_t index = kDefaultBytesFirst + n;
        // The short address stays as it is, so restoring the defaults does not take the device off
        // its place on the line.
        if (index == kE2ShortAddress)
            continue;
        uint8_t value = kDefaultBytes[n];
        if (index == 32 && GetSubFamily() == kPresenceSensor)
            value = kPresenceSensorByte32;
        model.WriteMemoryByte(index, value);
    }
    // Must follow the loop, since it picks the starting state from the mode bytes just written.
    ResetPresence();
    model.CompareSearchAddress();
}

const uint16_t* CMSensorDE::GetE2DefaultsTable() const
{
    return kE2Defaults;
}

bool CMSensorDE::HasDefaultConfiguration() const
{
    // The returned answer is the base's alone. The method also edits the memory image through the
    // data pointer although it is const, and SetupKeys calls it for that effect.
    const bool result = CBaseDaliDE::HasDefaultConfiguration();
    NodeData* data = GetNodeData();
    // The writes below go straight into the field, so its length is checked here. The highest
    // index they reach is 54 + 18 = 72.
    if (data == nullptr || data->GetFieldLength(kE2Field) < kImageLength) {
        ReportAssert(kModule, __LINE__);
        return result;
    }
    // The presence outputs 2 and 3 start disabled and input 1 recalls scene 0.
    uint8_t* image = data->GetFieldData(kE2Field);
    const uint32_t base = model.Traits().recordBase;
    image[base + 6 * 2] |= 0x07;
    image[base + 6 * 3] |= 0x07;
    image[base + 6 * 1 + 3] = 16;
    return result;
}

// ---- Keys --------------------------------------------------------------------------------------

void CMSensorDE::SetupKeys()
{
    const Features features = GetSensorFeatures(GetSubFamily(), NodeGtin(this));
    if (features.panelKey)
        CreateKey(kPanelKey, kPanelKeyKind, kPanelKeyCode, -1);
    if (features.presence) {
        CreateKey(m_PresenceKey, kPresenceKeyKind, kPresenceKeyCode, -1);
        // The presence defaults belong to the key being made, not to a label being looked up.
        if (!IsReadingKeyTable())
            HasDefaultConfiguration();
    }
    if (features.light)
        CreateKey(m_LightKey, kLightKeyKind, kLightKeyCode, -1);
}

CXNode* CMSensorDE::GetKeyNode(uint32_t index) const
{
    // Several key indexes lead to one node: 1, 2 and 3 all give key 1, or 0, 1 and 2 give key 0 in
    // the first generation.
    if (index >= m_PresenceKey && index <= m_PresenceKeyLast)
        return CBaseDaliDE::GetKeyNode(m_PresenceKey);
    return CBaseDaliDE::GetKeyNode(index);
}

CXNode* CMSensorDE::PresenceKey() const
{
    // Null has two meanings. A product without the function returns it silently, while a key that
    // should exist but does not is also reported.
    if (!GetSensorFeatures(GetSubFamily(), NodeGtin(this)).presence)
        return nullptr;
    CXNode* key = CBaseDaliDE::GetKeyNode(m_PresenceKey);
    if (key == nullptr)
        ReportAssert(kModule, __LINE__);
    return key;
}

CXNode* CMSensorDE::LightKey() const
{
    // m_LightKey holds an index even on devices without a light function, so the feature has to be
    // asked before the key is looked up.
    if (!GetSensorFeatures(GetSubFamily(), NodeGtin(this)).light)
        return nullptr;
    CXNode* key = CBaseDaliDE::GetKeyNode(m_LightKey);
    if (key == nullptr)
        ReportAssert(kModule, __LINE__);
    return key;
}

uint8_t CMSensorDE::FirstActionCode(const CXNode* key)
{
    return static_cast<uint8_t>(GetKeyDataWord(key, 0) & 0xFF);
}

// ---- Sensor values -----------------------------------------------------------------------------

void CMSensorDE::CountSensorTicks()
{
    uint32_t now = g_SensorTicks.load();
    uint32_t next = 0;
    // When another thread got in between, compare_exchange_weak reloads now and next is worked out
    // afresh. The count goes 199, 200, 0, and it advances even if this sensor has no light key.
    do {
        next = now >= kSensorTickLimit ? 0 : now + 1;
    } while (!g_SensorTicks.compare_exchange_weak(now, next));
    // A sensor without the light function has no light to report.
    const CXNode* light = LightKey();
    if (light != nullptr && FirstActionCode(light) != kActionNotSent)
        StorePollReply(kQueryActualLevel, next);
}

void CMSensorDE::SendSensorValue()
{
    CXNode* presence = PresenceKey();
    if (presence == nullptr || FirstActionCode(presence) == kActionNotSent)
        return;
    if (IDaliKey* key = AsDaliKey(presence))
        key->SendSpecialValue(kPresenceMode, kSensorValue);
}

void CMSensorDE::StorePollReply(uint32_t query, uint32_t answer)
{
    // The answer is kept in one byte, so 256 and above is refused instead of being cut down. The
    // simulated values end at 200 and always pass.
    if (query != kQueryActualLevel || answer >= 256) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Stored before the key lookup, so GetLightValue shows the new level even when no key can pass
    // it on.
    m_LightValue = static_cast<uint8_t>(answer);
    CXNode* light = CBaseDaliDE::GetKeyNode(m_LightKey);
    IDaliKey* key = light != nullptr ? AsDaliKey(light) : nullptr;
    if (key == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    key->SendSpecialValue(kLightMode, answer);
}

void CMSensorDE::Simulate(uint32_t kind, uint32_t /*value*/)
{
    // Every simulation step moves the light value and reports presence, whatever the kind. Kind 1
    // additionally drives the presence machine.
    CountSensorTicks();
    SendSensorValue();
    if (kind == kSimulatePresence)
        DetectPresence();
}

void CMSensorDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    const uint16_t command = msg.OperationCommandOrNone();
    // This command ends here in every case and never reaches the base class.
    if (command == SysXPIRForceUnoccupied) {
        const CXNode* presence = PresenceKey();
        if (presence == nullptr || !msg.IsGroupMessage())
            return;
        const auto* engine = dynamic_cast<const CKeyBase*>(presence);
        const unsigned function = engine != nullptr ? engine->GetCurrentFunction() : 0;
        // The key's group is the upper half of word 4 * function. With function 2 current, word 8
        // is read; a value of 0x00050000 there matches group 5.
        if (msg.GetGroup() == (GetKeyDataWord(presence, 4 * function) >> 16))
            AddPendingWork(kWorkRefresh);
        return;
    }
    if (command == SysXReplySensorLightLevel) {
        const uint32_t value = msg.GetOperationDataOrZero();
        if (value > kSensorTickLimit) {
            DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CMSensorDE::MessageIn - light level %u out of range; ignored",
                     static_cast<unsigned>(value));
            return;
        }
        // Scales 0..200 to 0..51200: 100 gives 25600. The range check above is what keeps the
        // result within 16 bits.
        SetCurrentLevel(static_cast<uint16_t>(value * 51200u / 200u));
        return;
    }
    // No return here: a message without a command triggers the presence value and is then handled
    // by the base as well.
    if (command == 0)
        SendSensorValue();
    CBaseDaliDE::MessageIn(msg, replyBuffer);
}

// ---- Node answers ------------------------------------------------------------------------------

uint32_t CMSensorDE::GetFailureStatus() const
{
    if (GetDataByte(kSensorMode) & kModeNoFailure)
        return 0;
    return CBaseDaliDE::GetFailureStatus();
}

uint32_t CMSensorDE::GetCurrentConsumption() const
{
    // Asked first, so a missing device draws nothing even when its option bit would claim 1000.
    if (IsDeviceMissing())
        return 0;
    if (GetDataByte(kOptions) & kConsumption1000)
        return 1000;
    return CBaseDaliDE::GetCurrentConsumption();
}

void CMSensorDE::SetDeviceMode(uint8_t mode, bool send)
{
    CBaseDaliDE::SetDeviceMode(mode, send);
    // Enabling events also lifts the suppression that GetFailureStatus honours, so failures are
    // reported again from then on.
    if (mode & kEnableEvents)
        SetDataByte(kSensorMode, static_cast<uint8_t>(GetDataByte(kSensorMode) & ~kModeNoFailure), send);
}

bool CMSensorDE::QueuePoll(bool force)
{
    // Outside these two states, or while scenes are still being programmed, the poll is forced.
    // Callers therefore set m_PresenceState before calling: with kOccupiedToAnnounce set,
    // QueuePoll(false) still forces it.
    const bool settled = model.IsSceneProgrammingDone() &&
                         (m_PresenceState == kOccupied || m_PresenceState == kExitDelay);
    if (CBaseDaliDE::QueuePoll(force || !settled))
        return true;
    NotifyLevelChanged();
    return false;
}

void CMSensorDE::CopyConfigurationFrom(const CXNode* other)
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (other->GetSubFamily() != GetSubFamily()) {
        DIAG_LOG(DF_DEVICES, DL_INFO, 0, "\x1b" "34mCMSensorDE::CopyConfigurationFrom(%s) - can't auto heal",
                 other->GetName().c_str());
        return;
    }
    const Variant mine = GetVariant(NodeGtin(this));
    const Variant theirs = GetVariant(NodeGtin(other));
    struct KeyPair {
        uint32_t from;
        uint32_t to;
    };
    std::vector<KeyPair> pairs;
    // Each pair follows the shift in key numbering: presence 0 becomes 1 and light 3 becomes 4, or
    // the reverse. Other combinations, two equal variants included, copy nothing at all.
    if (mine.successor && theirs.firstGenerationMulti)
        pairs = {{0, 1}, {3, 4}};
    else if (mine.firstGenerationMulti && theirs.successor)
        pairs = {{1, 0}, {4, 3}};
    else
        return;
    for (const KeyPair& pair : pairs) {
        const CXNode* source = other->GetChild(pair.from);
        CXNode* target = GetChild(pair.to);
        // One missing key is reported and skipped; the other pair is still copied.
        if (source == nullptr || target == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        target->CopyConfigurationFrom(source);
    }
    constexpr unsigned kNameField = 8;
    if (HasField(kNameField) && other->HasField(kNameField)) {
        SetFieldResult result;
        SetField(result, kNameField, other->GetFieldPointer(kNameField), true, 0, 0xFFFF);
    }
    MarkFieldsChanged(0xFFFF);
}

// ---- The presence machine on the frames of the line -------------------------------------------

uint8_t CMSensorDE::RecordByteAt(uint32_t input, unsigned n) const
{
    return model.RecordByte(input, n);
}

uint16_t CMSensorDE::HoldTicks(uint8_t units) const
{
    // With the unit bit set, 3 gives 60 ticks, 0 gives none and 255 gives 5100, which fits 16
    // bits. With it clear, the argument is ignored and the result is 20.
    return (GetDataByte(kSensorMode) & kModeUnits) ? static_cast<uint16_t>(units * kTicksPerUnit) : kTicksPerUnit;
}

uint16_t CMSensorDE::OnHoldTicks() const
{
    // The 3 is a count of ticks, not of units, so it does not pass through HoldTicks.
    return (RecordByteAt(1, 0) & kOwnAddress) ? 3 : HoldTicks(GetDataByte(kHoldOn));
}

void CMSensorDE::SetHoldTime(uint16_t ticks)
{
    m_HoldTime = ticks;
    // A time at least as long cancels the running one, and the next tick starts it. A shorter one
    // does not cut the running time: with 1200 running, a new 100 stays parked and is cleared when
    // the 1200 expire. The comparison uses the full length, not what is left.
    if (ticks >= m_TimeOut) {
        m_TimeOut = 0;
        m_Count = 0;
    }
}

void CMSensorDE::EnterExitDelay()
{
    m_PresenceState = kExitDelay;
    // Goes straight into m_TimeOut, so the delay runs at once. Clearing m_HoldTime drops a parked
    // hold time that belonged to the state just left.
    m_TimeOut = HoldTicks(GetDataByte(kInput2Time));
    m_Count = 0;
    m_HoldTime = 0;
}

void CMSensorDE::ResetPresence()
{
    m_Count = 0;
    m_HoldTime = 0;
    m_TimeOut = 0;
    const uint8_t mode = GetDataByte(kSensorMode);
    if (mode & kModeNoPresence) {
        m_PresenceState = kPresenceOff;
        return;
    }
    m_PresenceState = kUnoccupied;
    // The device then starts as if someone had just left: after 60 ticks, 3 seconds at 50 ms each,
    // it announces itself unoccupied.
    if (GetDataByte(kE2Enable) & kDeviceModeExitDelay) {
        m_PresenceState = kExitDelay;
        m_TimeOut = kExitDelayAtDefaults;
    }
}

void CMSensorDE::RunInputStep(CDaliControlModel& m)
{
    // The bits describe one input step. They are cleared before and after it so that no event is
    // acted on twice.
    m_PresenceEvents = 0;
    m.RunCommonInputStep();
    // The echo of a frame the device sent for input 2 counts as input 2's own frame.
    if (m_LastConfirmedTag == 2)
        m_PresenceEvents |= 0x2;
    if (m_PresenceEvents != 0)
        RunPresenceMachine(m_PresenceEvents);
    m_PresenceEvents = 0;
}

void CMSensorDE::OnInputFrame(CDaliControlModel& /*model*/, uint32_t input, bool ownFrame)
{
    // Bits 0 to 2 stand for own frames of inputs 1 to 3. Bit 3 below marks every frame that
    // concerns input 3, own or not, so an own frame of input 3 gives 0x0C.
    if (ownFrame && input >= 1 && input <= 3)
        m_PresenceEvents |= static_cast<uint8_t>(1u << (input - 1));
    if (input == 3)
        m_PresenceEvents |= 0x8;
}

void CMSensorDE::RunPresenceMachine(uint8_t events)
{
    if (GetDataByte(kSensorMode) & kModeNoPresence) {
        m_PresenceState = kPresenceOff;
        return;
    }
    const bool own1 = (events & 0x1) != 0;
    const bool own2 = (events & 0x2) != 0;
    const bool own3 = (events & 0x4) != 0;
    const bool concerns3 = (events & 0x8) != 0;
    const uint8_t data = model.Data();
    const bool command = (model.Address() & 1) != 0;
    // Plain frames are commands below 32 and direct levels without the frame flag; their content
    // decides the new state.
    const bool plain = command ? data < 32 : !model.FrameFlag();
    // For other frames the content says nothing about the lamps. They merely complete an
    // announcement, and just when the machine is waiting for that very input.
    if (!plain) {
        if (own1 && m_PresenceState == kOccupiedToAnnounce) {
            SetHoldTime(OnHoldTicks());
            m_PresenceState = kOccupied;
        } else if (own2 && m_PresenceState == kWaitingForInput2) {
            EnterExitDelay();
        } else if (own3 && m_PresenceState == kUnoccupiedToAnnounce) {
            m_PresenceState = kUnoccupied;
        }
        return;
    }
    // The maker's off command is the unoccupied action when input 3 sends it.
    const bool makerOffOfInput3 = command && data == kMakerOff && RecordByteAt(3, 3) == kMakerOff;
    const bool off = command ? data == kOff || (data == kMakerOff && !makerOffOfInput3) : data == 0;
    // Tested before own3, so an ordinary off on input 3's target starts the byte 34 hold even when
    // the sensor sent it. The maker's off, when it is input 3's action, is excluded above and
    // leads to unoccupied.
    if (concerns3 && off) {
        SetHoldTime(HoldTicks(GetDataByte(kHoldOff)));
        m_PresenceState = kSwitchedOffByOthers;
    } else if (own2) {
        EnterExitDelay();
    } else if (own3 || (concerns3 && makerOffOfInput3)) {
        m_PresenceState = kUnoccupied;
    } else if (!(concerns3 || own1) || data == 0) {
        // Not the presence targets' business.
    } else if (command && data >= 16 && data <= 31 &&
               ((GetDataByte(data >= 24 ? kSceneMask24 : kSceneMask16) >> (data & 7)) & 1) == 0) {
        // A scene whose mask bit is 0 switches presence off. Command 18 looks at bit 2 of byte 47,
        // command 25 at bit 1 of byte 46. While in this state detections are ignored, but a later
        // frame on the line can set a new state.
        m_PresenceState = kPresenceOff;
    } else {
        SetHoldTime(OnHoldTicks());
        m_PresenceState = kOccupied;
    }
}

void CMSensorDE::OnPresenceRetrigger(CDaliControlModel& m)
{
    if (GetDataByte(kSensorMode) & kModeNoPresence) {
        m_PresenceState = kPresenceOff;
        return;
    }
    const uint8_t dtr = m.GetDTR();
    // A DTR of 0 means nobody is there, which is why the sending side in RunStateMachines never
    // lets its value drop below 1.
    if (dtr == 0) {
        m_PresenceState = kUnoccupied;
        return;
    }
    if (IsRouterMode()) {
        CXNode* presence = PresenceKey();
        // The value sent falls as the DTR rises to 3: 1 gives 4000, 2 gives 2000 and 3 gives 0.
        // Anything above 3 gives 6000.
        if (IDaliKey* key = presence != nullptr ? AsDaliKey(presence) : nullptr)
            key->SendSpecialValue(kPresenceMode, dtr > 3 ? kSensorValue : (3u - dtr) * kRetriggerStep);
        else
            ReportAssert(kPresenceModule, __LINE__);
    }
    SetHoldTime(HoldTicks(dtr));
    // Just the echo of the sensor's own retrigger leads back to the holding state. A retrigger
    // from elsewhere renews the time and leaves the state alone.
    if (m_LastConfirmedTag == kTagRetrigger) {
        if (m_PresenceState == kRetriggerOff)
            m_PresenceState = kSwitchedOffByOthers;
        else if (m_PresenceState == kRetriggerOccupied)
            m_PresenceState = kOccupied;
    }
}

// ---- The presence indication (transmit step) ----------------------------------------------------

void CMSensorDE::AnnounceInput(uint8_t input)
{
    model.RunInputEventMachine(input);
}

void CMSensorDE::RunStateMachines(CDaliControlModel& m)
{
    // A hold repeat started by the input event owns the frame registers.
    if (m.GetRepeatMode() != 0)
        return;
    switch (m_PresenceState) {
    case kRetriggerOff:
    case kRetriggerOccupied: {
        uint8_t address = 0;
        uint8_t data = 0;
        m.RecordFrame(1, address, data);
        // The DTR carries the time in units: 1200 ticks give 60, and 3 ticks give 0, raised to 1.
        m.dtrValue = static_cast<uint8_t>(std::clamp<uint32_t>(m_TimeOut / kTicksPerUnit, 1, 255));
        m.targetAddress = address;
        m.dataC = kPirRetrigger;
        m.SetExtension(true);
        // The state stays as it is here. OnPresenceRetrigger recognises the echo by this tag and
        // then moves on.
        m.SetSendTag(kTagRetrigger);
        m.SetRequest(CDaliControlModel::kRequestDTR | CDaliControlModel::kRequestC);
        break;
    }
    case kOccupiedToAnnounce:
        AnnounceInput(1);
        break;
    case kHoldTimeOver:
        // Set before the branches so that the last one can call this method again and land in the
        // case for input 2. The own-address branch replaces it.
        m_PresenceState = kWaitingForInput2;
        if (RecordByteAt(1, 0) & kOwnAddress) {
            m_PresenceState = kUnoccupiedToAnnounce;
            AnnounceInput(3);
        } else if (RecordByteAt(1, 3) == kGoToScene15) {
            // The level the occupied action recalls next time.
            m.targetAddress = RecordByteAt(1, 2);
            // First the lamps' present level goes to the DTR, then the DTR is stored as scene 15.
            // The order matters, as does sending both twice, which DALI asks of configuration
            // commands. Input 2 gets its turn in a later step.
            m.dataA = kStoreActualLevel;
            m.dataB = kStoreDtrAsScene15;
            m.SetSendTag(kTagScene15);
            m.SetRequest(CDaliControlModel::kRequestA | CDaliControlModel::kRequestATwice |
                         CDaliControlModel::kRequestB | CDaliControlModel::kRequestBTwice);
        } else {
            // Recurses once at most, because the state is now kWaitingForInput2 and that case does
            // not call back.
            RunStateMachines(m);
        }
        break;
    case kWaitingForInput2:
        // With input 2 in use, its own frame starts the exit delay and input 3 follows when that
        // ends. Without it, input 3 is announced at once.
        if (m.AcceptsInput(2)) {
            AnnounceInput(2);
        } else {
            m_PresenceState = kUnoccupiedToAnnounce;
            AnnounceInput(3);
        }
        break;
    case kUnoccupiedToAnnounce:
        AnnounceInput(3);
        break;
    default:
        break;
    }
}

// ---- Presence transitions from the simulation and the line's tick ---------------------------------------------

void CMSensorDE::DetectPresence()
{
    if (GetDataByte(kSensorMode) & kModeNoPresence) {
        m_PresenceState = kPresenceOff;
        return;
    }
    // A renewed hold time starts at once when a master follows the sensor
    // ("PIR Retrigger" to input record 1 on the device's own address): the
    // retrigger tells it the time, and its echo renews the hold once more.
    auto renew = [this](uint16_t ticks, uint8_t retriggerState) {
        SetHoldTime(ticks);
        if ((RecordByteAt(1, 0) & kOwnAddress) == 0)
            return;
        // Here the time does not wait for the next tick. It replaces the running one even if
        // shorter, and the retrigger frame reads its length from m_TimeOut.
        m_TimeOut = m_HoldTime;
        m_Count = 0;
        m_HoldTime = 0;
        m_PresenceState = retriggerState;
        QueuePoll(false);
    };
    switch (m_PresenceState) {
    case kUnoccupied:
    case kOccupiedToAnnounce:
    case kHoldTimeOver:
    case kWaitingForInput2:
    case kExitDelay:
    case kUnoccupiedToAnnounce:
        // Where input 1 is not accepted, a detection leaves the state untouched.
        if (model.AcceptsInput(1)) {
            m_PresenceState = kOccupiedToAnnounce;
            QueuePoll(false);
        }
        break;
    // Someone moving about after others switched the light off does not switch it on again. Each
    // detection just renews the off hold from byte 34, and the sensor turns ready once that has
    // run out.
    case kSwitchedOffByOthers:
    case kRetriggerOff:
        renew(HoldTicks(GetDataByte(kHoldOff)), kRetriggerOff);
        break;
    case kOccupied:
    case kRetriggerOccupied:
        if (model.AcceptsInput(3))
            renew(HoldTicks(GetDataByte(kHoldOn)), kRetriggerOccupied);
        break;
    default:
        break;
    }
}

void CMSensorDE::CountPresenceTick()
{
    if (GetDataByte(kSensorMode) & kModeNoPresence) {
        m_PresenceState = kPresenceOff;
        return;
    }
    const bool holding = m_PresenceState == kSwitchedOffByOthers || m_PresenceState == kOccupied;
    // This tick starts the time without counting, so a parked hold of 20 ticks ends on the 21st.
    if (holding && m_TimeOut == 0 && m_HoldTime != 0) {
        // The hold time set last starts to run.
        m_TimeOut = m_HoldTime;
        m_Count = 0;
        m_HoldTime = 0;
        return;
    }
    // m_Count advances just while a time is running; with m_TimeOut at 60, the 60th counted tick
    // gets past this line.
    if (m_TimeOut == 0 || ++m_Count < m_TimeOut)
        return;
    m_TimeOut = 0;
    m_Count = 0;
    m_HoldTime = 0;
    switch (m_PresenceState) {
    // Nothing is sent here. The lamps are already off, so the sensor simply becomes ready for the
    // next detection.
    case kSwitchedOffByOthers:
        m_PresenceState = kUnoccupied;
        break;
    case kOccupied:
        // If input 3 is not accepted there is nothing to announce. The state stays occupied with
        // no time running until a frame or a detection changes it.
        if (model.AcceptsInput(3)) {
            m_PresenceState = kHoldTimeOver;
            QueuePoll(false);
        }
        break;
    case kExitDelay:
        m_PresenceState = kUnoccupiedToAnnounce;
        QueuePoll(false);
        break;
    default:
        break;
    }
}

bool CMSensorDE::IsPresenceTimeRunning() const
{
    // A disabled machine keeps its time but never counts it.
    if (m_PresenceState == kPresenceOff)
        return false;
    if (m_TimeOut != 0)
        return true;
    // Must name the same states as the matching test in CountPresenceTick. A parked time in
    // another state would never be started, and the line would go on ticking for nothing.
    const bool holding = m_PresenceState == kSwitchedOffByOthers || m_PresenceState == kOccupied;
    return holding && m_HoldTime != 0;
}

// ---- Registration ------------------------------------------------------------------------------

void RegisterMSensorNodeClass(CNodeFactory& factory)
{
    // The name is the key under which the factory finds the constructor function, here the
    // MakeNode instance for this class.
    RegisterNodeClassConstructor(factory, "CMSensorDE", &MakeNode<CMSensorDE>);
}
