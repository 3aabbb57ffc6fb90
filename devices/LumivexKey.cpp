/*
 * Ties a key to its DALI device: SetParent works out where the key's record lies in the device's
 * memory image, and from then on the key reads and writes that record through the device. A key
 * starts in the constructor with kind 0 and no value, gets its label from SetLabel or SetDdpKey,
 * and takes its default functions from SetDefaults, which chooses them by that label. Releases and
 * triggers are not handled here but passed to the device, with the key's id as input number.
 * Condition and group calls resolve references through the router's conditions and pass the call
 * on to the nodes found there. RegisterKeyNodeClass makes the class known to the node factory.
 */
#include "devices/LumivexKey.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "devices/BaseDaliDE.h"
#include "devices/Device.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/VarLenFields.h"
#include "products/NodeFactory.h"

namespace {
constexpr const char* kModule = "LumivexKey";
// Failures of the node's field store and of the key-record layout are reported
// against the classes that own them.
constexpr const char* kNodeDataModule = "NodeData";

// The start-up mode of the router firmware.
constexpr int32_t kRouterStartUpMode = 5;
// A design file is being loaded: keys keep what the file gives them.
constexpr uint32_t kOptionKeepKeys = 0x100;

// Key data word 27 values the key treats apart.
constexpr uint32_t kKindIR = 11;
// A key of this kind answers without its record: GetKeyLedState gives 0, GetKeyType 0xFFFF and
// GetRecordLength 2.
constexpr uint32_t kKindNoRecord = 12;

// Node kinds of the devices whose first key spans more than one record.
constexpr uint32_t kRotaryKind = 97;
// For these devices GetRecordLength gives the first key 18 bytes even when the key's own kind does
// not say so. Kind 134 is not among them.
bool IsSensorKind(uint32_t kind)
{
    return (kind >= 131 && kind <= 133) || kind == 135;
}

// Bytes of a key's record in the device image.
constexpr unsigned kRecordKindByte = 0;
constexpr unsigned kRecordTargetByte = 2;
// The masks take bytes 4 and 5, low byte first, and so end the 6-byte record.
constexpr unsigned kRecordGroupMasks = 4;

// Actions of the default functions.
constexpr uint8_t kActionCallScene = 14;    // "Call Scene Fixed Light"
constexpr uint8_t kActionOff = 18;
constexpr uint8_t kActionModifierUp = 29;
constexpr uint8_t kActionModifierDown = 30;
constexpr uint8_t kActionRotary = 31;
constexpr uint8_t kActionNotUsed = 34;
constexpr uint8_t kActionSlider = 37;
constexpr uint8_t kActionPresence = 39;
constexpr uint8_t kActionToggleBlock = 64;
constexpr uint8_t kActionToggleScene = 67;
constexpr uint8_t kActionSliderCT = 87;
constexpr uint8_t kActionDirectXY = 117;
constexpr uint8_t kActionDirectCT = 118;
constexpr uint8_t kActionTemperature = 119;
constexpr uint8_t kActionSetPoint = 120;
constexpr uint32_t kDefaultFade = 200;

// Colour-temperature limits of the colour keys' defaults (mirek).
constexpr uint32_t kWarmestDefault = 370;
// Mirek is one million divided by kelvin, so the warmest limit is the larger number: 370 is about
// 2700 K and 153 about 6500 K.
constexpr uint32_t kCoolestDefault = 153;

// Asked anew at each call, so names and image writes follow the mode that holds at that moment. In
// this mode a key shows its address instead of its title, and SetKeyMode also writes the device
// image.
bool IsRouterStartUp()
{
    return GetApplicationState().GetStartUpMode() == kRouterStartUpMode;
}

// The factory's constructor callback. The caller receives a plain pointer from new and with it the
// ownership of the key; the hardware flag makes no difference to a key.
CXNode* MakeLumivexKey(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new CLumivexKey(CProductId(subFamily, 0), id, info);
}

// A key being deleted with its device gives up its group targets.
void ReleaseKeyGroups(CXNode* key)
{
    // A child that is no key fails the cast and is passed over, so the hook can be called with
    // other nodes or null.
    if (auto* k = dynamic_cast<CKeyBase*>(key))
        k->ReleaseAllGroups(true);
}

// Always and never are fixed answers, not numbers of router conditions, so they must not be looked
// up or listed as references.
bool IsSpecialReference(uint32_t reference)
{
    return reference == CXNode::kConditionAlways || reference == CXNode::kConditionNever;
}
} // namespace

CLumivexKey::CLumivexKey(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CKeyBase(productId, id, productInfo)
{
    // The field store has to exist before the lines below write the kind and the last value into
    // it.
    InitNodeData(std::make_unique<NodeDataWithBlock<584>>(this, &kLumivexKeyLayout));
    // The device writes the kind once it has made the key; until then none, and no value received.
    SetKeyData(kKindWord, 0, false);
    if (NodeData* data = GetNodeData(); data != nullptr && data->GetFieldLength(kLastValueField) >= 4)
        data->SetFieldU32(kLastValueField, 0, kNoValue, false);
}

CLumivexKey::~CLumivexKey() = default;

// ---- The device image --------------------------------------------------------------------

CBaseDaliDE* CLumivexKey::DaliParent() const
{
    return dynamic_cast<CBaseDaliDE*>(GetParent());
}

// Gives 0 when the key has no device or the device has no image, which a caller cannot tell from a
// stored 0. For a target address, 0 is neither broadcast nor a group, so GetKeyType then reports
// it and returns 0xFFFF.
uint8_t CLumivexKey::ImageByte(unsigned offset) const
{
    // Read through the device, which bounds the offset by its image.
    const auto* device = dynamic_cast<const CBaseDaliDE*>(GetParent());
    if (device == nullptr || m_pImage == nullptr)
        return 0;
    return device->GetDataByte(offset);
}

uint16_t CLumivexKey::TargetAddressOffset() const
{
    // The event-address key sends to the device's event address; its own
    // record still lies with the other keys' records.
    return m_FunctionCode == kEventAddressFunctionCode ? CBaseDaliDE::kE2EventAddress
                                                       : static_cast<uint16_t>(m_RecordOffset + kRecordTargetByte);
}

uint8_t CLumivexKey::GetKindByte() const
{
    return ImageByte(m_RecordOffset + kRecordKindByte);
}

uint8_t CLumivexKey::GetTargetAddressByte() const
{
    return ImageByte(TargetAddressOffset());
}

// Also serves to detach a key: offset and image are cleared first, so with a null parent, or one
// that is no DALI device, later reads give 0 instead of using the former device's image.
void CLumivexKey::SetParent(CXParent* parent)
{
    CKeyBase::SetParent(parent);
    m_RecordOffset = 0;
    m_pImage = nullptr;
    auto* device = dynamic_cast<CBaseDaliDE*>(parent);
    if (device == nullptr)
        return;
    // The device's key-record offset reports a device without key records itself.
    m_RecordOffset = static_cast<uint16_t>(GetID() * CBaseDaliDE::kKeyRecordSize + device->GetKeyRecordOffset());
    const NodeData* data = device->GetNodeData();
    // Borrowed from the device's field store and not freed here. The key only tests it for null;
    // bytes go through the device's GetDataByte and SetDataByte.
    m_pImage = data != nullptr ? data->GetFieldData(CBaseDaliDE::kE2Field) : nullptr;
    // Done last, so the device finds the key with its record offset and image in place. A key
    // labelled before it got its parent keeps that label.
    if (!m_bLabelled)
        device->LabelKey(this);
}

bool CLumivexKey::IsSameKeyConfiguration(const CLumivexKey& other) const
{
    struct Record {
        uint8_t kind, byte1, target, byte3;
        uint16_t masks;
    };
    // Both keys are read through their own devices, so keys of different devices can be compared.
    // The masks are joined low byte first: bytes 0x05 and 0x01 give 0x0105.
    auto read = [](const CLumivexKey& key) {
        const unsigned at = key.m_RecordOffset;
        return Record{key.ImageByte(at + kRecordKindByte), key.ImageByte(at + 1), key.GetTargetAddressByte(),
                      key.ImageByte(at + 3),
                      static_cast<uint16_t>(key.ImageByte(at + kRecordGroupMasks) |
                                            (key.ImageByte(at + kRecordGroupMasks + 1) << 8))};
    };
    const Record mine = read(*this);
    const Record theirs = read(other);
    return mine.kind == theirs.kind && mine.masks == theirs.masks;
}

// ---- Labels and names ----------------------------------------------------------------------

std::string CLumivexKey::GetLabelText() const
{
    // -1 stands for no number; 0 is a number and is shown as "0".
    if (m_Parameter != -1)
        return std::to_string(static_cast<uint32_t>(m_Parameter));
    return GetLang().GetText(m_FunctionCode);
}

std::string CLumivexKey::GetTitle() const
{
    return GetKeyLabel() + ": " + GetLabelText();
}

std::string CLumivexKey::GetKeyAddressText() const
{
    if (IsRouterStartUp())
        return GetAddressText();
    return GetTitle();
}

std::string CLumivexKey::GetTypeName() const
{
    // In the router's start-up mode the base name is enough and no parent is needed. Otherwise the
    // name is built from the device's, so a key without a parent is reported and gets an empty
    // name.
    if (IsRouterStartUp())
        return CKeyBase::GetTypeName();
    const CXParent* device = GetParent();
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    return device->GetTypeName() + ":" + GetTitle();
}

std::string CLumivexKey::GetFullName() const
{
    // A key the user named shows that name after its label; its type is in its tooltip.
    std::string text = GetKeyAddressText();
    if (!IsNameEmpty())
        text += " - " + GetName();
    return text;
}

int32_t CLumivexKey::GetImageIndex() const
{
    // The picture follows the key's mode first; the key's kind counts only for the press, toggle,
    // touch-dim and modifier modes.
    const uint32_t mode = GetKeyModeValue();
    switch (mode) {
    case KM_SinglePress:
    case KM_TimedPress:
    case KM_ToggleBlock:
    case KM_ToggleSolo:
    case KM_TouchDimBlock:
    case KM_TouchDimSolo:
    case KM_Modifier: {
        const uint32_t kind = GetKeyData(kKindWord);
        // Kinds 0 and 1 give 114 and 115, kinds 2 to 10 share 120, and from 11 on the sum applies
        // again, so kind 11 gives 125.
        return kind < 2 || kind > 10 ? static_cast<int32_t>(kind + 114) : 120;
    }
    case KM_EdgeMode:
        return 121;
    case KM_Slider:
    case KM_InputUnit:
        return 116;
    case KM_AnalogueInput:
        return 123;
    case KM_Rotary:
        return 81;
    case KM_PIR:
        return 118;
    case KM_LightSensor:
        return 119;
    case KM_Corvantis:
        return 128;
    case KM_TemperatureSensor:
        return 129;
    case KM_TemperatureSetPoint:
        return 130;
    default:
        ReportAssert(kModule, __LINE__);
        return 114;
    }
}

// The kind decides first: 18 bytes are three records and 12 are two. Only when the kind names no
// special length does the device's sub-family count, and then only for key 1; the mismatch is
// reported, but the longer span is still returned so that the following records are not taken for
// free.
uint32_t CLumivexKey::GetRecordLength() const
{
    switch (GetKeyData(kKindWord)) {
    case 4:
    case 5:
        return 18;
    case kKindNoRecord:
        return 2;
    case 13:
        return 12;
    default:
        break;
    }
    const CXParent* device = GetParent();
    if (device != nullptr && GetID() == 1) {
        // The first keys of these devices span several records, which their kind should say.
        if (IsSensorKind(device->GetSubFamily())) {
            ReportAssert(kModule, __LINE__);
            return 18;
        }
        if (device->GetSubFamily() == kRotaryKind) {
            ReportAssert(kModule, __LINE__);
            return 12;
        }
    }
    return 6;
}

size_t CLumivexKey::GetMemorySize() const
{
    return CKeyBase::GetMemorySize() + kMemorySizeExtra;
}

// ---- Status and the hardware ---------------------------------------------------------------

void CLumivexKey::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    // The key's record lives in the device's image: the device's changes go
    // first. Only its own: a device counts changed children as changes, and
    // this key is one of them.
    CXNode* device = GetParent();
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        const NodeData* data = device->GetNodeData();
        const CVarLenFields* fields = device->GetVarLenFields();
        if ((data != nullptr && data->GetChangedMask() != 0) || (fields != nullptr && fields->GetFieldsChanged() != 0))
            device->UpdateHardware(updateTimeStamp, updateVersions);
    }
    CKeyBase::UpdateHardware(updateTimeStamp, updateVersions);
}

// Returns the stored status word, or all bits set when the store lacks that field. Kinds 11 and 12
// also take bit 0 from the device: it is added when the device has no failure status. The result
// is computed for the caller and not written back.
uint32_t CLumivexKey::GetNodeStatus() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(CDevice::kStatusField) < 4) {
        ReportAssert(kNodeDataModule, __LINE__);
        return 0xFFFFFFFF;
    }
    uint32_t status = data->GetFieldU32(CDevice::kStatusField, 0);
    const uint32_t kind = GetKeyData(kKindWord);
    if (kind == kKindIR || kind == kKindNoRecord) {
        if (kind == kKindNoRecord)
            ReportAssert(kModule, __LINE__);
        const auto* device = dynamic_cast<const CDevice*>(GetParent());
        if (device != nullptr && device->GetFailureStatus() == 0)
            status |= 1;
    }
    return status;
}

bool CLumivexKey::MarkMissing()
{
    SetMissing(true, true);
    return true;
}

// ---- Conditions ------------------------------------------------------------------------------

uint32_t CLumivexKey::GetConditionRef() const
{
    const uint32_t reference = GetKeyData(kConditionWord);
    if (VerifyConditionRef(reference))
        return reference;
    return reference == 0xFFFE ? kConditionNever : kConditionAlways;
}

bool CLumivexKey::SetConditionRef(uint32_t reference, bool notify)
{
    // A reference the router lacks is logged here and read as always or never;
    // it is kept, since its condition may yet arrive (a design being loaded).
    VerifyConditionRef(reference);
    return SetKeyData(kConditionWord, reference, notify);
}

// ---- Groups ---------------------------------------------------------------------------------

void CLumivexKey::GetGroups(std::vector<uint32_t>& list) const
{
    // The upper 16 bits hold the group and 0 means none. The list may already hold groups of other
    // nodes, hence the search before adding.
    const uint32_t group = GetKeyData(0) >> 16;
    if (group != 0 && std::find(list.begin(), list.end(), group) == list.end())
        list.push_back(group);
}

// Joins the key to the group named in the upper half of each function's action word, and passes
// that group to the device as well. The device gets a local copy, so the caller's context does not
// change; a context of 0, as BuildGroupAssociations passes, sets JoinGroup's second argument.
void CLumivexKey::GetGroupCount(uint32_t& context) const
{
    // RepairReference and JoinGroup are not const, so this call can change the key in spite of its
    // signature.
    auto* self = const_cast<CLumivexKey*>(this);
    const uint32_t condition = self->RepairReference(kConditionWord, true);
    // Under the condition always only functions 0 to 2 are walked. With another condition the
    // second set, from function 3 on, counts too, and its groups must be joined as well.
    const unsigned count = condition == kConditionAlways ? 3 : kFunctionCount;
    CXParent* device = GetParent();
    for (unsigned i = 0; i < count; ++i) {
        uint32_t group = GetFunctionWord(i, kActionWordOf) >> 16;
        self->JoinGroup(group, context == 0);
        if (device != nullptr)
            device->GetGroupCount(group);
    }
}

void CLumivexKey::BuildGroupAssociations()
{
    uint32_t context = 0;
    GetGroupCount(context);
}

// Adds the condition references of the key and of its functions to the list, each once, then lets
// each newly listed condition add its own. The list thus doubles as the record of what has been
// visited.
void CLumivexKey::CollectReferencedGroups(std::vector<uint32_t>& list) const
{
    auto* self = const_cast<CLumivexKey*>(this);
    // Gathered into a vector of its own before the walk, because the recursion below adds to the
    // list while this loop runs.
    std::vector<uint32_t> references{self->RepairReference(kConditionWord, true)};
    for (unsigned i = 0; i < kFunctionCount; ++i)
        references.push_back(self->RepairReference(4 * i + kConditionOf, true));
    for (const uint32_t reference : references) {
        if (IsSpecialReference(reference) || std::find(list.begin(), list.end(), reference) != list.end())
            continue;
        list.push_back(reference);
        // The router's events entry of a newly listed reference is left as it is:
        // what the update would change in the entry is not known, and a guess
        // could change how the entry runs.
        // Only a newly listed condition collects its own, so circular conditions end.
        if (CXNode* condition = FindInRouterConditions(reference))
            condition->CollectReferencedGroups(list);
    }
}

void CLumivexKey::GroupChangedViaCondition(uint32_t group, uint32_t context)
{
    auto pass = [&](uint32_t reference) {
        if (IsSpecialReference(reference))
            return;
        if (CXNode* condition = FindInRouterConditions(reference))
            condition->GroupChangedViaCondition(group, context);
    };
    // GetConditionRef answers always or never for a reference that does not resolve, and the
    // lambda drops both, so a missing condition ends here without a lookup.
    pass(GetConditionRef());
    for (unsigned i = 0; i < kFunctionCount; ++i)
        pass(RepairReference(4 * i + kConditionOf, true));
}

void CLumivexKey::GroupDeleted(uint32_t group)
{
    const uint32_t reference = GetConditionRef();
    if (!IsSpecialReference(reference)) {
        if (CXNode* condition = FindInRouterConditions(reference)) {
            std::vector<uint32_t> list{group};
            condition->GetGroups(list);
        }
    }
    GroupChangedViaCondition(group, 0);
}

// ---- The key engine's hooks ------------------------------------------------------------------

uint8_t CLumivexKey::KeyUp(uint32_t event, uint32_t /*a*/, uint32_t /*b*/)
{
    // A release (or the end of a hold) goes to the device's receive model,
    // which sends what the firmware would.
    CBaseDaliDE* device = DaliParent();
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // The device's input mode for this key decides what a release means: modes 0 and 4 set input
    // state 0, modes 1 and 5 set state 1, and mode 2 ends the running key timer. A release in
    // another mode sends nothing to the device.
    switch (GetKeyRecordCount()) {
    case 0:
    case 4:
        device->SetInputState(GetID(), 0);
        break;
    case 1:
    case 5:
        device->SetInputState(GetID(), 1);
        break;
    case 2:
        device->StopKeyTimer(GetID(), event != 0);
        break;
    default:
        break;
    }
    return 0;
}

void CLumivexKey::TriggerKey()
{
    if (CBaseDaliDE* device = DaliParent())
        device->ExecuteKeyActionEx(GetID());
    else
        ReportAssert(kModule, __LINE__);
}

// Answers with the device's input mode for this key, the value KeyUp switches on. Without a device
// it gives 0, which is also a real mode, so KeyUp checks for the device beforehand.
int CLumivexKey::GetKeyRecordCount() const
{
    const auto* device = dynamic_cast<const CBaseDaliDE*>(GetParent());
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return static_cast<int>(device->GetInputMode(GetID()));
}

uint8_t CLumivexKey::GetKeyLedState() const
{
    if (GetKeyData(kKindWord) == kKindNoRecord)
        return 0;
    return GetKindByte();
}

// Reads the device's state byte, one offset for the whole device, not a byte of the key's record.
// The key's own mode comes from GetKeyModeValue.
uint8_t CLumivexKey::GetKeyMode() const
{
    return ImageByte(CBaseDaliDE::kE2State);
}

uint16_t CLumivexKey::GetKeyType() const
{
    if (GetKeyData(kKindWord) == kKindNoRecord)
        return 0xFFFF;
    const uint8_t target = GetTargetAddressByte();
    if (target == 254 || target == 255)
        return 0; // broadcast
    // Worked through for 0x86: masking with 0x1F leaves 6, shifting out the command bit gives
    // group 3, and (3 + 1) * 16 returns 64.
    if (target >= 0x80 && target <= 0x9F) {
        // Group addresses: 0x80 + 2 x group, bit 0 the command bit.
        const uint32_t group = (target & 0x1Fu) >> 1;
        return static_cast<uint16_t>(((group + 1) * 16) & 0xFF);
    }
    ReportAssert(kModule, __LINE__);
    return 0xFFFF;
}

// Leaves the kind argument untouched when it returns false, so a caller must test the result
// before writing the byte.
bool CLumivexKey::KindByteForMode(uint32_t mode, uint8_t& kind)
{
    switch (mode) {
    case KM_TimedPress:
        kind = 0x11;
        return true;
    case KM_TouchDimBlock:
    case KM_TouchDimSolo:
    case KM_Modifier:
    case KM_Rotary:
        kind = 0x15;
        return true;
    case KM_Slider:
    case KM_InputUnit:
    case KM_Corvantis:
        kind = 0xB3;
        return true;
    case KM_AnalogueInput:
        kind = 0xB7;
        return true;
    case KM_PIR:
    case KM_SinglePress:
    case KM_ToggleBlock:
    case KM_ToggleSolo:
    case KM_EdgeMode:
    case KM_LightSensor:
    case KM_TemperatureSensor:
    case KM_TemperatureSetPoint:
        kind = 0x10;
        return true;
    default:
        return false;
    }
}

// The mode is stored in the key in every start-up mode; the device image follows only in the
// router's. A mode without a kind byte is therefore already stored when it is reported, and the
// image keeps its former byte.
void CLumivexKey::SetKeyMode(uint32_t mode, bool notify)
{
    CKeyBase::SetKeyMode(mode, notify);
    if (!IsRouterStartUp())
        return;
    uint8_t kind = 0;
    if (!KindByteForMode(mode, kind)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CBaseDaliDE* device = DaliParent();
    if (device == nullptr || m_pImage == nullptr)
        return;
    device->SetDataByte(m_RecordOffset + kRecordKindByte, kind, notify);
    // A presence key spans three records. The first got its kind byte above; this one lies 12
    // bytes further on and needs its own, or it would keep whatever kind was there before.
    if (mode == KM_PIR) // the presence input's second record, two records on
        device->SetDataByte(m_RecordOffset + 2 * CBaseDaliDE::kKeyRecordSize + kRecordKindByte, 0x10, notify);
    // Without notify the device's input type is left alone, so the defaults, which pass false,
    // change the kind byte but do not switch the input.
    if (notify)
        device->SetInputType(GetID(), mode, notify);
}

// Setting the flag stops SetParent from asking the device for a label. The label has to be there
// before SetDefaults, which picks the functions by the function code and the scene by the
// parameter.
void CLumivexKey::SetLabel(uint32_t functionCode, int32_t parameter)
{
    m_FunctionCode = functionCode;
    m_Parameter = parameter;
    m_bLabelled = true;
}

// The function code is replaced by the DDP marker, which sends SetDefaults to the key type and
// lighting default stored here instead of its list of function codes.
void CLumivexKey::SetDdpKey(uint32_t keyType, uint32_t lightingDefault, uint32_t productValue)
{
    m_FunctionCode = kDdpFunctionCode;
    m_DdpKeyType = keyType;
    m_DdpLightingDefault = lightingDefault;
    m_DdpProductValue = productValue;
    m_bLabelled = true;
}

// ---- Default functions -------------------------------------------------------------------------

void CLumivexKey::SetPair(unsigned function, uint8_t action, uint8_t sceneCode)
{
    const uint32_t word = action | (uint32_t{sceneCode} << 8);
    for (const unsigned f : {function, function + 3}) {
        SetFunctionWord(f, kActionWordOf, word, false);
        SetFunctionWord(f, kFadeWordOf, kDefaultFade, false);
    }
}

// The fade word stays as it was, unlike with SetPair, so SetPairAction also keeps the fade of both
// functions.
void CLumivexKey::SetActionWord(unsigned function, uint8_t action, uint8_t sceneCode)
{
    SetFunctionWord(function, kActionWordOf, action | (uint32_t{sceneCode} << 8), false);
}

void CLumivexKey::SetPairAction(unsigned function, uint8_t action, uint8_t sceneCode)
{
    SetActionWord(function, action, sceneCode);
    SetActionWord(function + 3, action, sceneCode);
}

void CLumivexKey::SetDefaults(uint32_t flags)
{
    // Tested before the base class runs, since its defaults would already overwrite what the
    // design file gave the key.
    if (GetApplicationState().GetOptionBits() & kOptionKeepKeys)
        return;
    // The base defaults go first and the cases below overwrite only what differs, so this call
    // must not move behind them.
    CKeyBase::SetDefaults(flags);

    // Scene keys numbered from 1 recall scene number - 1; an unnumbered key recalls 14.
    const uint8_t numberedScene =
        m_Parameter > 0 ? static_cast<uint8_t>(m_Parameter - 1) : static_cast<uint8_t>(14);

    if (m_FunctionCode == kDdpFunctionCode) {
        // The key type settles the kind, and for the two temperature types the mode as well.
        // SetDdpDefaults comes after it, so a lighting default that has a mode of its own wins. An
        // unknown type is reported but still gets its functions.
        switch (m_DdpKeyType) {
        case 1:
            SetKeyData(kKindWord, 0, false);
            break;
        case 5:
            SetKeyData(kKindWord, 2, false);
            break;
        case 6:
            SetKeyData(kKindWord, 14, false);
            break;
        case 14:
            SetKeyData(kKindWord, 11, false);
            break;
        case 19:
            SetKeyData(kKindWord, 15, false);
            SetKeyMode(KM_TemperatureSensor, false);
            break;
        case 20:
            SetKeyData(kKindWord, 16, false);
            SetKeyMode(KM_TemperatureSetPoint, false);
            break;
        default:
            ReportAssert(kModule, __LINE__);
            break;
        }
        SetDdpDefaults();
        return;
    }

    switch (m_FunctionCode) {
    case 204: {
        const CXParent* device = GetParent();
        SetKeyMode(KM_ToggleSolo, false);
        if (device != nullptr && device->GetSubFamily() == kRotaryKind) {
            SetPairAction(2, kActionToggleScene, 1);
        } else {
            SetActionWord(2, kActionCallScene, 0);
        }
        SetPair(0, kActionCallScene, 14);
        break;
    }
    case 1038:
        SetKeyMode(KM_ToggleSolo, false);
        SetActionWord(2, kActionCallScene, 0);
        SetPair(0, kActionCallScene, 14);
        break;
    case 299:
    case 1036:
        SetModifierFunctions(kActionModifierDown);
        break;
    case 300:
    case 1039:
        SetModifierFunctions(kActionModifierUp);
        break;
    case 1040:
        SetPair(0, kActionOff, 0);
        break;
    case 1094:
    case 1095:
    case 1103:
        SetKeyMode(KM_EdgeMode, false);
        SetPair(0, kActionCallScene, numberedScene);
        break;
    case 298:
    case kEventAddressFunctionCode:
    case 1037:
        SetPair(0, kActionCallScene, numberedScene);
        break;
    case 1104:
        SetModifierFunctions(kActionRotary);
        // Set after the modifier functions, so KM_Rotary is the mode that remains. The fade words
        // below follow for the same reason: 256 for functions 0 and 3, 512 for 1 and 4.
        SetKeyMode(KM_Rotary, false);
        SetFunctionWord(0, kFadeWordOf, 256, false);
        SetFunctionWord(3, kFadeWordOf, 256, false);
        SetFunctionWord(1, kFadeWordOf, 512, false);
        SetFunctionWord(4, kFadeWordOf, 512, false);
        break;
    case 1105:
        SetKeyMode(KM_Slider, false);
        SetDefaultColourLimits();
        SetPair(0, kActionSlider, 0);
        break;
    case 1111: // light key
        SetKeyMode(KM_LightSensor, false);
        SetPair(0, kActionNotUsed, 0);
        break;
    case 1112: // presence key
        SetKeyMode(KM_PIR, false);
        SetPair(0, kActionPresence, 0);
        break;
    case 3211:
        SetKeyMode(KM_TouchDimBlock, false);
        // The three pairs differ: functions 0 and 3 toggle with scene code 0xFF, giving the word
        // 0xFF43, 1 and 4 call scene 14, and 2 and 5 toggle the block without touching their fade
        // words.
        SetPair(0, kActionToggleScene, 0xFF);
        SetPair(1, kActionCallScene, 14);
        SetPairAction(2, kActionToggleBlock, 14);
        break;
    case 1041:
    case kDefaultFunctionCode:
        SetPair(0, kActionCallScene, 0);
        break;
    default:
        // An unknown function code is reported, yet the key gets the same scene 0 call as the
        // default code, so it is not left without a function.
        ReportAssert(kModule, __LINE__);
        SetPair(0, kActionCallScene, 0);
        break;
    }
}

void CLumivexKey::SetDefaultColourLimits()
{
    // Words 12s+8 and 12s+9 of each set: the warmest and coolest limits.
    for (const unsigned set : {0u, 1u}) {
        // Set 0 uses words 8 and 9, set 1 words 20 and 21.
        SetKeyData(12 * set + 8, kWarmestDefault, false);
        SetKeyData(12 * set + 9, kCoolestDefault, false);
    }
}

void CLumivexKey::SetDdpDefaults()
{
    auto valueWordsOne = [this] {
        SetFunctionWord(0, kValueWordOf, 1, false);
        SetFunctionWord(3, kValueWordOf, 1, false);
    };
    const uint32_t code = m_DdpLightingDefault;
    // The scene number is the distance from 33040: 33045 calls scene 5 and 33055 scene 15. 33054
    // goes to the switch, where it shares the scene 14 of code 0.
    if (code >= 33040 && code <= 33055 && code != 33054) {
        SetPair(0, kActionCallScene, static_cast<uint8_t>(code - 33040));
        return;
    }
    switch (code) {
    case 0:
    case 33054:
        SetPair(0, kActionCallScene, 14);
        break;
    case 543:
        SetKeyMode(KM_ToggleSolo, false);
        SetPair(0, kActionCallScene, 0);
        SetPair(1, kActionNotUsed, 0);
        SetPairAction(2, kActionCallScene, 14);
        break;
    case 773:
    case 799: {
        // Only the last three digits of the product value count: 5192 leaves 192 and is a dimming
        // key, while 5194 leaves 194 and gets the solo toggle.
        const uint32_t variant = m_DdpProductValue % 1000;
        const bool dimming = variant >= 191 && variant <= 193;
        SetKeyMode(dimming ? KM_TouchDimBlock : KM_ToggleSolo, false);
        SetPair(0, kActionCallScene, 14);
        SetPair(1, dimming ? kActionToggleScene : kActionNotUsed, 14);
        SetPairAction(2, dimming ? kActionToggleBlock : kActionCallScene, dimming ? 14 : 0);
        break;
    }
    case 1010:
    case 1012:
    case 16415:
    case 16416:
    case 16417: {
        // The sliders: their mode, value words 1, the colour limits of the
        // colour-temperature ones, and the action of functions 0 and 3.
        struct SliderDefault {
            uint32_t code;
            KeyMode mode;
            bool colourLimits;
            uint8_t action;
        };
        static constexpr SliderDefault kSliders[] = {
            {1010, KM_Slider, false, kActionSlider},     {1012, KM_Slider, true, kActionSliderCT},
            {16415, KM_Corvantis, false, kActionSlider}, {16416, KM_Corvantis, true, kActionDirectCT},
            {16417, KM_Corvantis, false, kActionDirectXY},
        };
        // The case labels above and the table must list the same codes. A code added to the labels
        // alone would leave the loop without a match, and the key would keep its base defaults
        // with no report.
        for (const SliderDefault& slider : kSliders) {
            if (slider.code != code)
                continue;
            SetKeyMode(slider.mode, false);
            // SetPair writes only the action and fade words, so the value words set here for
            // functions 0 and 3 survive it.
            valueWordsOne();
            if (slider.colourLimits)
                SetDefaultColourLimits();
            SetPair(0, slider.action, 0);
        }
        break;
    }
    case 16418:
        SetPair(0, kActionSetPoint, 0);
        break;
    case 16419:
        SetPair(0, kActionTemperature, 0);
        break;
    case 34049:
    case 34050:
        // The order matters: the scene call that follows replaces the action and fade of functions
        // 0 and 3, and the modifier setup remains only in what SetPair does not write.
        SetModifierFunctions(code == 34049 ? kActionModifierUp : kActionModifierDown);
        SetPair(0, kActionCallScene, 0);
        break;
    default:
        // Lighting defaults 4, 5, 1009, 1011, 1536 and 1541 among them: no key defaults known.
        ReportAssert(kModule, __LINE__);
        SetPair(0, kActionCallScene, 0);
        break;
    }
}

// ---- Registration ------------------------------------------------------------------------------

void RegisterKeyNodeClass(CNodeFactory& factory)
{
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    // The key's fields are read by the layout the constructor uses, so the class is registered
    // only if the node table names that same layout. Otherwise the mismatch is reported, and
    // neither the constructor nor the group releaser is installed.
    if (!GetNodeClassShape(CLumivexKey::kSubFamily, nodeClass, layout) || layout != &kLumivexKeyLayout) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    factory.RegisterConstructor(CLumivexKey::kSubFamily, &MakeLumivexKey);
    // Lets the device layer release a key's groups through a function pointer, without knowing the
    // key class.
    SetKeyGroupReleaser(&ReleaseKeyGroups);
}
