// The design side of CBaseDaliDE: the property entries of DALI control
// devices, the firmware warnings, the upload and matching of the memory image
// and the "Controls" member of the JSON design document.
#include "devices/BaseDaliDE.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "devices/DaliKeyInterface.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "settings/JSONObject.h"

namespace {

constexpr const char* kModule = "BaseDaliDE_w.cpp";

// Further result codes of the DALI devices' properties.
constexpr uint32_t kPropDone = 1;
// Returned when the device's own firmware is older than the entry needs, as opposed to
// kPropRefused, which reports a value out of range or a state that forbids the edit.
constexpr uint32_t kPropRefusedFirmware = 0x10001;
// Tells the caller that the value buffer holds a running sum of doubles and not a value that was
// compared with the one before.
constexpr uint32_t kPropAccumulatedReal = 0x1F001E01;
// Added to a result when the keys below one device disagree; the value delivered with it is then
// only one of several.
constexpr uint32_t kPropDiffersBit = 0x4;

// Firmware warnings.
constexpr uint32_t kWarnUnsupported = 0x8000;
// Unlike kWarnUnsupported, this bit does not stop SetProperty or UploadField3; it only travels
// along in their results.
constexpr uint32_t kWarnPartly = 0x4000;

// The ids tie four places together: ExpectedSize, IsShownFor and the switches in GetProperty and
// SetProperty. A new entry needs a case in each of them, or it falls into a default branch.
// kPropKeyGroup and kPropKeyGroup2 read and write the same group.
enum DaliProperty : uint32_t {
    kPropVersion = 7,
    kPropOptionBit6 = 8,
    kPropDeviceMissing = 16,
    kPropControls = 218,
    kPropSerial = 219,
    kPropConsumption = 220,
    kPropKeyGroup = 221,
    kPropKeyGroup2 = 222,
    kPropKeyBlock = 223,
    kPropPressDelay = 224,
    kPropIREnabled = 225,
    kPropIRFilter = 226,
    kPropPanelOption = 227,
    kPropLearningMode = 228,
    kPropSingleRocker = 229,
    kPropEnOceanId = 230,
    kPropSignal = 231,
    kPropLedWiring = 232,
};

// Members of "Controls".
constexpr uint32_t kKeyControls = 284;
// Each number is both the index of the member's name in kJsonKeyNames and the value looked for in
// the key list given to Serialize, so it must stay in step with that table.
constexpr uint32_t kKeySerial = 285;
constexpr uint32_t kKeyGroup = 286;
constexpr uint32_t kKeyScene = 287;
constexpr uint32_t kKeyPressDelay = 288;
constexpr uint32_t kKeyIREnabled = 289;
constexpr uint32_t kKeyIRFilter = 290;
constexpr uint32_t kKeyLearningMode = 291;
constexpr uint32_t kKeySwitchType = 292;
constexpr uint32_t kKeyEnOceanId = 293;
constexpr uint32_t kKeyLedType = 294;

// These four texts are part of the document format. Deserialize compares them exactly, including
// upper and lower case, so changing one makes existing documents lose that setting.
constexpr const char* kDualRocker = "Dual Rocker";
constexpr const char* kSingleRocker = "Single Rocker";
constexpr const char* kCommonAnode = "Common Anode";
constexpr const char* kCommonCathode = "Common Cathode";

// Values of the switch type byte in the memory image. Readers test only for kSwitchDual, so any
// other stored byte counts as a single rocker.
constexpr uint8_t kSwitchDual = 2;
constexpr uint8_t kSwitchSingle = 4;
constexpr uint8_t kOptionBit6 = 0x40;
constexpr uint32_t kTextNoSerial = 1760;
constexpr uint32_t kTextNone = 1267;
// Access levels are compared by size with GetUserMode(), so a higher level includes what a lower
// one may do.
constexpr uint32_t kAccessSeesMissing = 0x4000000;
constexpr uint32_t kAccessPanelOption = 0x8000000;
constexpr uint32_t kLedWiringVersion = 0x6020000;
// Size of a text value including its terminating zero, which leaves room for 63 characters.
constexpr uint32_t kTextSize = 64;
// 0xFFFF lies just above the limit because CollectPollingInputKeys takes it, like 0, as a key
// without a group.
constexpr uint32_t kMaxGroupNumber = 0xFFFE;
// Eight blocks need the bits 12 to 14 of a key's function word. A ninth would set bit 15, which
// GetKeyBlock reads as block 0.
constexpr uint32_t kBlockCount = 8;

constexpr uint32_t kSubEnOceanGateway = 154;
constexpr uint32_t kSubEnOceanSwitch = 155;
constexpr uint32_t kSubMiniInputLed = 139;

// The value size the grid asks for.
uint32_t ExpectedSize(uint32_t id)
{
    // These sizes must match what GetProperty copies out and what SetProperty reads: one byte for
    // flags, a double for the consumption, a fixed buffer for texts and a 32-bit word for the
    // rest. Both methods refuse a descriptor of another size, which guards the buffer against
    // being overrun.
    switch (id) {
    case kPropDeviceMissing:
    case kPropIREnabled:
        return 1;
    case kPropConsumption:
        return 8;
    case kPropSerial:
    case kPropEnOceanId:
    case kPropSignal:
        return kTextSize;
    default:
        return 4;
    }
}

bool Contains(const std::vector<uint32_t>& list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A decimal text of digits only (blanks around allowed); false for anything else.
bool ParseDecimal(const std::string& text, uint64_t& value)
{
    // Only the outer blanks are cut: "  42 " has begin 2 and end 4 and leaves "42", while "4 2"
    // keeps its inner blank and fails the digit test. A blank text returns false, so callers that
    // accept one must test for it first.
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    size_t end = text.find_last_not_of(" \t") + 1;
    const std::string digits = text.substr(begin, end - begin);
    // The digit test has to come before strtoull, which would accept a sign and turn "-1" into a
    // huge number.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // strtoull sets errno on overflow but never clears it, so a leftover error from an earlier
    // call would otherwise reject a good number.
    errno = 0;
    value = std::strtoull(digits.c_str(), nullptr, 10);
    return errno == 0;
}

} // namespace

// ---- Firmware warnings and the busy state ------------------------------------------------------

uint32_t CBaseDaliDE::GetStatusBits() const
{
    // Version 0 gives no firmware warning. Otherwise the limits depend on the subfamily: for 131,
    // 0x4030000 is unsupported, 0x4100000 is partly supported and 0x4180000 passes, while 136 is
    // unsupported at any known version. The branch order matters, since the general lower limit of
    // 0x4000000 applies before the subfamily limits.
    uint32_t bits = 0;
    if (IsControlDevice()) {
        const uint32_t version = GetVersionWord();
        const uint32_t sub = GetSubFamily();
        if (version == 0)
            bits = 0;
        else if (version < 0x4000000 || sub == 136)
            bits = kWarnUnsupported;
        else if (sub == kSubMiniInputLed)
            bits = version < 0x6020000 ? kWarnPartly : 0;
        else if (sub == 131)
            bits = version < 0x4040000 ? kWarnUnsupported : version < 0x4180000 ? kWarnPartly : 0;
        else
            bits = version < 0x4180000 ? kWarnPartly : 0;
    }
    // Stands outside the control device branch, so it applies to any DALI device, and it adds its
    // bit to a firmware warning instead of replacing it.
    if (GetEmergencyState() >= 5)
        bits |= kWarnUnsupported;
    return bits;
}

bool CBaseDaliDE::IsBusy() const
{
    // False only when the local node is live and the application mode is not 0; either condition
    // missing makes it true.
    return !(IsLocalNodeLive() && GetApplicationState().GetApplicationMode() != 0);
}

// ---- Key settings --------------------------------------------------------------------------------

bool CBaseDaliDE::HasMixedKeyGroups() const
{
    // Devices that are no control devices answer false without their keys being looked at.
    if (!IsControlDevice())
        return false;
    uint32_t group = 0;
    // GetDdpWord needs a place for the group, but only its result counts here: bit 2 is the sign
    // that the keys differ.
    return (GetDdpWord(group) & 0x4) != 0;
}

// Gives every input of every key the same group. The range is tested inside the loop, so an
// invalid group changes nothing and is logged once per child node; a device without children logs
// nothing. Children that AsDaliKey does not recognise are skipped.
void CBaseDaliDE::SetKeyGroups(uint32_t group, bool send)
{
    for (CXNode* key : ChildNodes()) {
        if (group > kMaxGroupNumber) {
            DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
            continue;
        }
        if (IDaliKey* k = AsDaliKey(key)) {
            for (uint32_t input = 0; input < kKeyFunctions; ++input)
                k->SetInputGroup(group, input, send);
        }
    }
}

// Compares the block of every function of every key and stops at the first difference. On
// kMixedGroups, block holds the first one found. Without any key the result is kSameGroups with
// block still kNoKeyBlock, so callers that need a real block must test for that too, as Serialize
// does.
uint32_t CBaseDaliDE::GetKeyBlock(uint32_t& block) const
{
    block = kNoKeyBlock;
    for (CXNode* key : ChildNodes()) {
        if (key->GetSubFamily() != kKeySubFamily)
            continue;
        for (uint32_t function = 0; function < kKeyFunctions; ++function) {
            // Each function has its own 32-bit word, hence the offset of 4 bytes per function. The
            // block sits in bits 12 to 15: 0x00053004 gives block 3, and 0x0005B004 gives 0
            // because bit 15 is set.
            const uint32_t word = GetKeyDataWord(key, function * 4);
            // A set bit 15 reads as block 0.
            const uint32_t own = (word & 0x8000) ? 0 : (word >> 12) & 0xF;
            if (block == kNoKeyBlock)
                block = own;
            else if (own != block)
                return kMixedGroups;
        }
    }
    return kSameGroups;
}

// Writes the block into every function of every key and sends it. A block out of range is dropped
// without a message, so callers that want one check the range first.
void CBaseDaliDE::SetKeyBlock(uint32_t block)
{
    if (block >= kBlockCount)
        return;
    for (CXNode* key : ChildNodes()) {
        if (key->GetSubFamily() != kKeySubFamily)
            continue;
        for (uint32_t function = 0; function < kKeyFunctions; ++function) {
            const uint32_t word = GetKeyDataWord(key, function * 4);
            // Replaces bits 12 to 15 only and keeps the rest of the word: block 2 turns 0x00053004
            // into 0x00052004. Clearing all four bits also removes a set bit 15, which would hide
            // the new block.
            SetKeyDataWord(key, function * 4, (word & ~0xF000u) | (block << 12), true);
        }
    }
}

uint32_t CBaseDaliDE::ReadEnOceanId() const
{
    // The id is stored with its highest byte first: the bytes 01 9A 2B 3C become 0x019A2B3C.
    // Building it by shifts keeps the result independent of the machine's byte order.
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word = word << 8 | GetDataByte(kE2EnOceanId + i);
    return word;
}

uint8_t CBaseDaliDE::GetTimePressDelay() const
{
    // The delay shares its byte with the panel lock in bit 7, so the mask must stay, or a locked
    // panel would report a delay of 128 or more.
    return GetDataByte(kE2State) & 0x1F;
}

bool CBaseDaliDE::SetTimePressDelay(uint32_t value, bool send)
{
    // Checked before the byte is put together, because a larger value would spill into the upper
    // bits and could set the panel lock. An accepted delay of 5 on a stored 0xE3 gives 0x85.
    if (value > kKeyPressDelayMax) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The panel lock (bit 7) stays; bits 5 and 6 are not used.
    const auto byte = static_cast<uint8_t>((GetDataByte(kE2State) & 0x80) | value);
    return SetDataByte(kE2State, byte, send);
}

uint8_t CBaseDaliDE::GetIRFilter() const
{
    return GetDataByte(kE2IRFilter);
}

// Translates a key kind into the type of one of the inputs 0 to 7: kind 7 gives type 0, kinds 8,
// 13 and 14 give 3, kind 9 gives 2, and every other kind falls back to type 1. An input above 7 is
// refused and nothing is written.
bool CBaseDaliDE::SetInputTypeByKind(uint32_t input, uint32_t kind, bool send)
{
    if (input > 7)
        return false;
    uint32_t type = 1;
    if (kind == 7)
        type = 0;
    else if (kind == 8 || kind == 13 || kind == 14)
        type = 3;
    else if (kind == 9)
        type = 2;
    return SetInputType(input, type, send);
}

uint32_t CBaseDaliDE::CountKeysOfKind(uint32_t kind) const
{
    uint32_t count = 0;
    for (CXNode* key : ChildNodes()) {
        // Only the low byte of the kind word is compared, and the argument is cut the same way, so
        // 0x107 counts the same keys as 7.
        if (key->GetSubFamily() == kKeySubFamily && (GetKeyDataWord(key, kKeyKindWord) & 0xFF) == (kind & 0xFF))
            ++count;
    }
    return count;
}

void CBaseDaliDE::CollectPollingInputKeys(std::vector<CXNode*>& list) const
{
    for (CXNode* key : ChildNodes()) {
        // The key takes part only if the upper half of its mode word is not zero, which is the
        // same as the word being above 0xFFFF.
        if (key->GetSubFamily() != kKeySubFamily || GetKeyDataWord(key, kKeyModeWord) <= 0xFFFF)
            continue;
        // The group is in the upper half of the key's first word: 0x00120034 gives group 0x12. The
        // list is only added to, so the caller decides whether it starts empty.
        const uint32_t group = GetKeyDataWord(key, 0) >> 16;
        if (group != 0 && group != 0xFFFF)
            list.push_back(key);
    }
}

uint8_t CBaseDaliDE::EnableByteForIR(bool on) const
{
    // The two bytes differ in bit 0 alone, the IR switch. The other bits are written anew each
    // time, and the events bit is taken out when the status byte is 0.
    uint8_t byte = on ? 0xFD : 0xFC;
    if (GetStatusByte() == 0)
        byte &= static_cast<uint8_t>(~kEnableEvents);
    return byte;
}

// ---- Properties ----------------------------------------------------------------------------------

namespace {

// Whether the control device shows the entry.
bool IsShownFor(const CBaseDaliDE& device, uint32_t id)
{
    // This one decision serves BuildProperties, GetProperty and SetProperty, so an entry that a
    // device does not show is also neither read nor written here but left to CDevice.
    const uint32_t sub = device.GetSubFamily();
    switch (id) {
    case kPropOptionBit6:
        return sub == 131 || sub == 132 || sub == 135;
    case kPropDeviceMissing:
    case kPropControls:
    case kPropSerial:
    case kPropConsumption:
        return true;
    case kPropKeyGroup:
    case kPropKeyGroup2:
    case kPropKeyBlock:
    case kPropPressDelay:
        return sub != kSubEnOceanGateway;
    case kPropIREnabled:
    case kPropIRFilter:
        return device.HasIRKeyBase();
    case kPropPanelOption:
        return device.IsPanelDevice();
    case kPropLearningMode:
        return sub == kSubEnOceanGateway;
    case kPropSingleRocker:
    case kPropEnOceanId:
    case kPropSignal:
        return sub == kSubEnOceanSwitch;
    case kPropLedWiring:
        return sub == kSubMiniInputLed;
    default:
        return false;
    }
}

} // namespace

void CBaseDaliDE::BuildProperties(CPropertyList& list)
{
    CDevice::BuildProperties(list);
    if (!IsControlDevice())
        return;
    const uint32_t sub = GetSubFamily();
    if (sub == 131 || sub == 132 || sub == 135) {
        // The option joins the category with id 1 from the list CDevice has just built, so the
        // base call must come first. If the category is absent, the option is left out.
        if (CPropertyItem* category = list.Find(1)) {
            list.BeginGroup(category);
            AddPropertyByKey(list, kPropOptionBit6, kPropReadOnly);
            list.EndGroup();
        }
    }
    CPropertyItem* controls = AddPropertyByKey(list, kPropControls, 0);
    if (controls == nullptr)
        return;
    // Entries added between BeginGroup and EndGroup go below "Controls". The order of the ids in
    // the loop is the order in which they are added.
    list.BeginGroup(controls);
    for (const uint32_t id : {kPropSerial, kPropConsumption, kPropKeyGroup, kPropKeyGroup2, kPropKeyBlock,
                              kPropPressDelay, kPropIREnabled, kPropIRFilter, kPropPanelOption, kPropLearningMode,
                              kPropSingleRocker, kPropEnOceanId, kPropSignal, kPropLedWiring}) {
        if (IsShownFor(*this, id))
            AddPropertyByKey(list, id, 0);
    }
    list.EndGroup();
}

void CBaseDaliDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CDevice::NotifyProperty(id, value, apply, states);
    if (!IsControlDevice())
        return;
    // The conditions repeat those in GetProperty: the option bit is locked while the device is
    // live and the missing flag below kAccessSeesMissing. Change them in both places, or the
    // grid's state and the returned kPropReadOnly bit will disagree.
    const uint32_t access = GetApplicationState().GetUserMode();
    states.push_back({kPropOptionBit6, true, IsLive(), false, 0});
    states.push_back({kPropDeviceMissing, true, access < kAccessSeesMissing, false, 0});
    states.push_back({kPropPanelOption, access >= kAccessPanelOption, false, false, 0});
}

uint32_t CBaseDaliDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // CDevice is asked first for every id. Its result is used for entries not handled here, while
    // for the entries below its answer is replaced.
    const uint32_t base = CDevice::GetProperty(id, value, descriptor, first);
    if (id == kPropVersion && value != nullptr) {
        // DALI firmware words are shown in their dotted form.
        if (PropertyDescriptor* writable = FindWritableDescriptor(descriptor))
            writable->word1 = (writable->word1 | 0x7000u) & ~0xF8000u;
    }
    if (!IsControlDevice() || !IsShownFor(*this, id)) {
        uint32_t result = base;
        // kPropNotSupported is passed on bare, since added warning bits would make it a different
        // code for callers that compare it.
        if (result != kPropNotSupported) {
            result |= GetStatusBits();
            AddRouterMissingBit(result);
        }
        return result;
    }
    // Without a buffer the call only asks whether the entry exists, so this must come before
    // anything that writes to value.
    if (value == nullptr)
        return kPropDone;
    if (descriptor != nullptr && descriptor->GetSize() != ExpectedSize(id)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }

    // The three helpers hand the value to CompareAndCopy in the size given by ExpectedSize; first
    // tells it whether an earlier device has already filled the buffer.
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) {
        const uint8_t byte = on ? 1 : 0;
        return CompareAndCopy(value, &byte, 1, first);
    };
    auto text = [&](const std::string& source) {
        // The whole buffer is zeroed first because all 64 bytes are compared: leftovers behind a
        // short text would make equal texts look different. Copying at most 63 bytes keeps the
        // terminating zero.
        char bounded[kTextSize] = {};
        std::memcpy(bounded, source.data(), std::min<size_t>(source.size(), kTextSize - 1));
        return CompareAndCopy(value, bounded, kTextSize, first);
    };
    const uint32_t access = GetApplicationState().GetUserMode();
    char scratch[kTextSize] = {};
    uint32_t result = 0;
    switch (id) {
    case kPropOptionBit6:
        result = number((GetDataByte(kE2Options) & kOptionBit6) ? 1 : 0) | (IsLive() ? kPropReadOnly : 0);
        break;
    case kPropDeviceMissing:
        result = flag(IsDeviceMissing()) | (access < kAccessSeesMissing ? kPropReadOnly : 0);
        break;
    case kPropControls:
        result = number(1);
        break;
    case kPropSerial: {
        // Both 0 and all ones mean that there is no number to show, and each has its own text.
        const uint64_t unique = GetUniqueID();
        if (unique == 0)
            result = text(GetLang().GetTextA(kTextNoSerial));
        else if (unique == ~0ull)
            result = text(GetLang().GetTextA(kTextNone));
        else {
            std::snprintf(scratch, sizeof(scratch), "%llu", static_cast<unsigned long long>(unique));
            result = text(scratch);
        }
        if (IsLive())
            result |= kPropReadOnly;
        break;
    }
    case kPropConsumption: {
        double sum = 0.0;
        // Over several devices the value adds up and is not compared: readings of 250 and 125 give
        // 2.5 after the first call and 3.75 after the second. The first call must ignore the
        // buffer, which holds no sum yet. memcpy is used because value need not be aligned for a
        // double.
        if (!first)
            std::memcpy(&sum, value, sizeof(sum));
        sum += static_cast<double>(GetCurrentConsumption()) / 100.0;
        std::memcpy(value, &sum, sizeof(sum));
        result = kPropAccumulatedReal;
        break;
    }
    case kPropKeyGroup:
    case kPropKeyGroup2: {
        uint32_t group = 0;
        const uint32_t shared = GetDdpWord(group);
        // Bit 0 of the result says that there is a group to show. Without it the entry is reported
        // as not supported, with no warning bits added.
        if ((shared & 1) == 0)
            return kPropNotSupported;
        result = number(group) | (shared == kMixedGroups ? kPropDiffersBit : 0);
        break;
    }
    case kPropKeyBlock: {
        uint32_t block = kNoKeyBlock;
        const uint32_t shared = GetKeyBlock(block);
        // With mixed blocks the first one found is shown and marked as differing.
        result = number(block) | (shared == kMixedGroups ? kPropDiffersBit : 0);
        break;
    }
    case kPropPressDelay:
        result = number(GetTimePressDelay());
        break;
    case kPropIREnabled:
        result = flag((GetFailureStatus() & 0xFF) != 0);
        break;
    case kPropIRFilter:
        result = number(GetIRFilter());
        break;
    case kPropPanelOption:
        result = number(GetDataByte(kE2PanelOption));
        break;
    case kPropLearningMode:
        result = number(GetDataByte(kE2LearningMode));
        break;
    case kPropSingleRocker:
        result = number(GetDataByte(kE2SwitchType) != kSwitchDual ? 1 : 0);
        break;
    case kPropEnOceanId: {
        std::snprintf(scratch, sizeof(scratch), "%08X", static_cast<unsigned>(ReadEnOceanId()));
        result = text(scratch);
        break;
    }
    case kPropSignal: {
        const NodeData* data = GetNodeData();
        // The signal is byte 16 of the live values, so the field must have at least 17 bytes. A
        // missing or shorter field counts as 0 and shows the text for none.
        const uint8_t signal =
            data != nullptr && data->GetFieldLength(kLiveValueField) > 16 ? data->GetFieldData(kLiveValueField)[16] : 0;
        if (signal == 0)
            result = text(GetLang().GetTextA(kTextNone));
        else {
            std::snprintf(scratch, sizeof(scratch), "%u dBm", static_cast<unsigned>(signal));
            result = text(scratch);
        }
        break;
    }
    case kPropLedWiring:
        result = number(GetDataByte(kE2LedWiring));
        break;
    default:
        return base;
    }
    result |= GetStatusBits();
    AddRouterMissingBit(result);
    return result;
}

uint32_t CBaseDaliDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    // Firmware the program does not support is not edited at all.
    const uint32_t warnings = GetStatusBits();
    // Comes before the CDevice call so that the base class cannot write to such a device either.
    // Bit 0 is set as in kPropDone, together with the warnings that explain why nothing changed.
    if (warnings & kWarnUnsupported)
        return warnings | 1;
    const uint32_t base = CDevice::SetProperty(id, value, descriptor);
    if (!IsControlDevice() || !IsShownFor(*this, id))
        return base;
    // These entries are for display only, so the answer of CDevice stands and no value is checked.
    switch (id) {
    case kPropControls:
    case kPropConsumption:
    case kPropEnOceanId:
    case kPropSignal:
        return base;
    default:
        break;
    }
    // A call with neither value nor descriptor writes nothing and learns that the entry is one
    // that can be set. It must be tested before the next check, which treats a missing value as an
    // error.
    if (value == nullptr && descriptor == nullptr)
        return kPropDone;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != ExpectedSize(id))) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // The two flags come in a buffer of a single byte; reading a whole word from it would run past
    // its end.
    const uint32_t word = id == kPropDeviceMissing || id == kPropIREnabled ? *static_cast<const uint8_t*>(value)
                                                                           : PropertyWordAt(value);
    auto refuse = [&](const char* what) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CBaseDaliDE::SetProperty - %s %u of %s is out of range; refused", what,
                 static_cast<unsigned>(word), GetNameAtAddress().c_str());
        return kPropRefused;
    };
    const uint32_t sub = GetSubFamily();
    switch (id) {
    case kPropOptionBit6: {
        if (sub < 131 || sub > 133)
            return base;
        if (word > 1)
            return refuse("option bit");
        const uint8_t options = GetDataByte(kE2Options);
        SetDataByte(kE2Options, static_cast<uint8_t>(word ? (options | kOptionBit6) : (options & ~kOptionBit6)), true);
        return kPropDone;
    }
    case kPropDeviceMissing:
        // A live device that is present cannot be declared missing. The flag may be changed
        // offline, or when the device is already marked missing by either sign, so that the mark
        // can be taken back.
        if (!IsLive() || IsMissing() || (GetNodeStatus() & kStatusDeviceMissing) != 0) {
            SetMissing(word != 0, true);
            return kPropDone;
        }
        return kPropRefused;
    case kPropSerial: {
        // The address comes from the device while it is live.
        if (IsLive())
            return base;
        const char* chars = static_cast<const char*>(value);
        // strnlen limits the length because a text that fills the buffer may have no terminating
        // zero.
        const std::string entered(chars, strnlen(chars, kTextSize));
        uint64_t address = 0;
        const bool blank = entered.find_first_not_of(" \t") == std::string::npos;
        // Blank text is let through here, since ParseDecimal would refuse it, and clears the
        // address. The other texts must be decimal and pass IsValidRandomAddress before they are
        // cut to 32 bits.
        if (!blank && (!ParseDecimal(entered, address) || !IsValidRandomAddress(address))) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CBaseDaliDE::SetProperty - \"%s\" is no random address of %s; refused",
                     entered.c_str(), GetNameAtAddress().c_str());
            return kPropRefused;
        }
        // Blank, 0 and all ones are all stored as 0xFFFFFFFF, so there is a single value for "no
        // address".
        SetRandomAddress(blank || address == 0 || address == ~0ull ? 0xFFFFFFFF : static_cast<uint32_t>(address),
                         true);
        return kPropDone;
    }
    case kPropKeyGroup:
    case kPropKeyGroup2:
        if (word > kMaxGroupNumber) {
            SetKeyGroups(word, true); // logs the invalid group per key
            return kPropRefused;
        }
        SetKeyGroups(word, true);
        return kPropDone;
    case kPropKeyBlock:
        if (word >= kBlockCount)
            return refuse("block");
        SetKeyBlock(word);
        return kPropDone;
    case kPropPressDelay:
        if (word > kKeyPressDelayMax)
            return refuse("key press delay");
        SetTimePressDelay(word, true);
        return kPropDone;
    case kPropIREnabled:
        SetDeviceMode(EnableByteForIR(word != 0), true);
        return kPropDone;
    case kPropIRFilter:
        if (word > 0xFF)
            return refuse("IR filter");
        SetDataByte(kE2IRFilter, static_cast<uint8_t>(word), true);
        return kPropDone;
    case kPropPanelOption:
        if (word > kPanelOptionMax)
            return refuse("panel option");
        SetDataByte(kE2PanelOption, static_cast<uint8_t>(word), true);
        return kPropDone;
    case kPropLearningMode:
        if (word > 0xFF)
            return refuse("learning mode");
        SetDataByte(kE2LearningMode, static_cast<uint8_t>(word), true);
        return kPropDone;
    case kPropSingleRocker:
        SetDataByte(kE2SwitchType, word != 0 ? kSwitchSingle : kSwitchDual, true);
        return kPropDone;
    case kPropLedWiring: {
        const uint32_t version = GetVersionWord();
        // A version of 0 is let through, so the wiring can be planned before the firmware is
        // known. A known version must be at least 0x6020000.
        if (version != 0 && version < kLedWiringVersion)
            return kPropRefusedFirmware;
        if (word > 0xFF)
            return refuse("LED wiring");
        SetDataByte(kE2LedWiring, static_cast<uint8_t>(word), true);
        return kPropDone;
    }
    default:
        return base;
    }
}

// ---- Upload and matching ---------------------------------------------------------------------

uint32_t CBaseDaliDE::UploadField3(bool& changed, bool send)
{
    // Runs on the device's node, with the matched node as its design. Unsupported firmware ends
    // the upload before a byte is compared. changed is only ever set to true, so the caller must
    // start it with false.
    const uint32_t bits = GetStatusBits();
    if (bits & kWarnUnsupported)
        return bits | 1;
    const uint32_t size = GetE2Size();
    CXNode* partner = GetMatchedNode();
    // Both images must have the same length, because the loop uses one index for both and would
    // otherwise read past the shorter one.
    if (size == 0 || partner == nullptr || partner->GetFieldLength(kE2Field) != size) {
        ReportAssert(kModule, __LINE__);
        return bits | 1;
    }
    // The pointers are fetched once and used throughout the loop, so it relies on SetFieldByte
    // leaving the buffers in place.
    const uint8_t* mine = GetNodeData()->GetFieldData(kE2Field);
    const uint8_t* theirs = partner->GetNodeData()->GetFieldData(kE2Field);
    for (uint32_t n = 0; n < size; ++n) {
        const uint8_t own = mine[n];
        const uint8_t other = theirs[n];
        // Ownership decides the direction. With 0x10 in the device and 0x20 in the design, a
        // device-owned byte makes the design 0x10, while any other byte makes the device 0x20.
        // Only the second case counts as a change, and equal bytes are never written.
        if (IsDeviceOwnedByte(n, other, own)) {
            // What the device reports goes to the design; the design never sets it.
            if (other != own)
                partner->SetFieldByte(kE2Field, n, own, false);
        } else if (other != own) {
            SetFieldByte(kE2Field, n, other, send);
            changed = true;
        }
    }
    return bits | 1;
}

bool CBaseDaliDE::UploadClassData(uint32_t context)
{
    // Any context other than 0 means that changed bytes are sent. The result of UploadField3 and
    // the change flag are dropped, so true does not prove that something was uploaded.
    bool changed = false;
    UploadField3(changed, context != 0);
    return true;
}

bool CBaseDaliDE::SetMatchedNode(CXNode* node)
{
    // If CDevice refuses the partner, the keys keep their present matches.
    if (!CDevice::SetMatchedNode(node))
        return false;
    // The cast gives null for a null node and for one without children; all keys then end in match
    // state 0.
    const CXParent* other = dynamic_cast<const CXParent*>(node);
    for (CXNode* key : ChildNodes()) {
        CXNode* twin = other != nullptr ? other->GetChild(key->GetID()) : nullptr;
        if (twin == nullptr) {
            key->SetMatchState(0);
            continue;
        }
        key->SetMatchedNode(twin);
        // The link back is set only when the twin has no partner yet, so an existing match of the
        // twin is not overwritten.
        if (twin->GetMatchedNode() == nullptr)
            twin->SetMatchedNode(key);
        // Must follow the linking above. State 10 marks a key whose configuration equals its
        // twin's, 4 one that has a twin but differs from it.
        key->SetMatchState(key->IsConfigurationEqual(twin) ? 10 : 4);
    }
    return true;
}

bool CBaseDaliDE::MatchWith(CXNode* node, bool clearFirst, void* /*window*/)
{
    return CDevice::MatchWith(node, clearFirst, nullptr);
}

bool CBaseDaliDE::Upload(bool update)
{
    const bool result = CDevice::Upload(update);
    // Done after the upload whether it succeeded or not; the result is kept first so that it can
    // still be returned.
    RemoveFromViews();
    return result;
}

// ---- JSON design document ----------------------------------------------------------------------

void CBaseDaliDE::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                            const std::vector<uint32_t>& keys)
{
    CDevice::Serialize(object, allocator, keys);
    if (!IsControlDevice() || !object.IsObject())
        return;
    // An empty key list asks for everything; otherwise only the listed members are written.
    auto wanted = [&keys](uint32_t key) { return keys.empty() || Contains(keys, key); };
    const uint32_t size = GetE2Size();
    // A member whose byte lies beyond the memory image is left out, so a short image does not put
    // made-up values into the document.
    auto hasByte = [size](uint32_t n) { return n < size; };
    const uint32_t sub = GetSubFamily();
    rapidjson::Value controls(rapidjson::kObjectType);
    if (wanted(kKeySerial))
        JSONObject::AddStringCopy(controls, kJsonKeyNames[kKeySerial], GetUniqueIDText(), allocator);
    // The keys' group and block go only when the keys share them: reading one
    // value back into every key would lose the others.
    uint32_t group = 0;
    if (wanted(kKeyGroup) && GetDdpWord(group) == kSameGroups)
        JSONObject::AddUInt(controls, kJsonKeyNames[kKeyGroup], group, allocator);
    uint32_t block = kNoKeyBlock;
    // kSameGroups alone is not enough, since GetKeyBlock also returns it for a device without
    // keys.
    if (wanted(kKeyScene) && GetKeyBlock(block) == kSameGroups && block != kNoKeyBlock)
        JSONObject::AddUInt(controls, kJsonKeyNames[kKeyScene], block, allocator);
    if (wanted(kKeyPressDelay) && hasByte(kE2State))
        JSONObject::AddUInt(controls, kJsonKeyNames[kKeyPressDelay], GetTimePressDelay(), allocator);
    if (wanted(kKeyIREnabled) && hasByte(kE2Enable))
        JSONObject::AddBool(controls, kJsonKeyNames[kKeyIREnabled], (GetFailureStatus() & 0xFF) != 0, allocator);
    if (wanted(kKeyIRFilter) && hasByte(kE2IRFilter))
        JSONObject::AddUInt(controls, kJsonKeyNames[kKeyIRFilter], GetIRFilter(), allocator);
    if (wanted(kKeyLearningMode) && hasByte(kE2LearningMode))
        JSONObject::AddUInt(controls, kJsonKeyNames[kKeyLearningMode], GetDataByte(kE2LearningMode), allocator);
    if (sub == kSubEnOceanSwitch && hasByte(kE2SwitchType)) {
        if (wanted(kKeySwitchType))
            JSONObject::AddStringCopy(controls, kJsonKeyNames[kKeySwitchType],
                                      GetDataByte(kE2SwitchType) == kSwitchDual ? kDualRocker : kSingleRocker,
                                      allocator);
        if (wanted(kKeyEnOceanId)) {
            // Eight hex digits and the terminating zero fit easily. The text lives only in this
            // block, so it has to be copied into the document. Deserialize does not read this
            // member back.
            char text[16];
            std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(ReadEnOceanId()));
            JSONObject::AddStringCopy(controls, kJsonKeyNames[kKeyEnOceanId], text, allocator);
        }
    }
    if (sub == kSubMiniInputLed && wanted(kKeyLedType) && hasByte(kE2LedWiring))
        JSONObject::AddStringCopy(controls, kJsonKeyNames[kKeyLedType],
                                  GetDataByte(kE2LedWiring) != 0 ? kCommonAnode : kCommonCathode, allocator);
    // An empty "Controls" object is not written, so a narrow key list leaves no trace of it.
    if (controls.MemberCount() != 0)
        JSONObject::AddMember(object, kJsonKeyNames[kKeyControls], controls, allocator);
}

void CBaseDaliDE::Deserialize(const rapidjson::Value& object, bool send)
{
    CDevice::Deserialize(object, send);
    if (!IsControlDevice() || !object.IsObject())
        return;
    // A missing "Controls" member is normal and changes nothing; one of the wrong type is logged
    // below. After that each member is judged on its own, so one bad member does not stop the
    // others.
    const rapidjson::Value* controls = JSONObject::FindMemberValue(object, kJsonKeyNames[kKeyControls]);
    if (controls == nullptr)
        return;
    const std::string name = GetNameAtAddress();
    if (!controls->IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CBaseDaliDE::Deserialize - \"Controls\" of %s is no object; ignored",
                 name.c_str());
        return;
    }
    const uint32_t size = GetE2Size();
    const uint32_t sub = GetSubFamily();
    auto ignored = [&](uint32_t key, const char* why) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CBaseDaliDE::Deserialize - \"%s\" of %s %s; ignored", kJsonKeyNames[key],
                 name.c_str(), why);
    };
    // An unsigned member within its limit; absent members are left alone quietly.
    auto readNumber = [&](uint32_t key, uint32_t limit, uint32_t& out) {
        const rapidjson::Value* member = JSONObject::FindMemberValue(*controls, kJsonKeyNames[key]);
        if (member == nullptr)
            return false;
        // IsUint also turns away negative numbers, fractions and numbers in quotes. On every
        // failure out keeps its old value, so callers may use it only after true.
        if (!member->IsUint()) {
            ignored(key, "is no unsigned number");
            return false;
        }
        if (member->GetUint() > limit) {
            ignored(key, "is out of range");
            return false;
        }
        out = member->GetUint();
        return true;
    };
    auto readText = [&](uint32_t key, std::string& out) {
        const rapidjson::Value* member = JSONObject::FindMemberValue(*controls, kJsonKeyNames[key]);
        if (member == nullptr)
            return false;
        if (!member->IsString()) {
            ignored(key, "is no text");
            return false;
        }
        out.assign(member->GetString(), member->GetStringLength());
        return true;
    };
    // Used as the last condition behind readNumber or readText, so the message about the missing
    // place appears only for members that are present and valid.
    auto fits = [&](uint32_t key, uint32_t n) {
        if (n < size)
            return true;
        ignored(key, "has no place in the memory image");
        return false;
    };

    std::string text;
    if (readText(kKeySerial, text)) {
        uint64_t address = 0;
        // A blank text and the text for none in the current language both clear the address. The
        // address is set with send false whatever the caller asked for, unlike the groups and
        // bytes below.
        const bool none = text.find_first_not_of(" \t") == std::string::npos || text == GetLang().GetTextA(kTextNone);
        if (none)
            SetRandomAddress(0xFFFFFFFF, false);
        else if (ParseDecimal(text, address) && IsValidRandomAddress(address))
            SetRandomAddress(address == 0 || address == ~0ull ? 0xFFFFFFFF : static_cast<uint32_t>(address), false);
        else
            ignored(kKeySerial, "is no random address");
    }
    uint32_t number = 0;
    if (readNumber(kKeyGroup, kMaxGroupNumber, number))
        SetKeyGroups(number, send);
    if (readNumber(kKeyScene, kBlockCount - 1, number))
        SetKeyBlock(number);
    if (readNumber(kKeyPressDelay, kKeyPressDelayMax, number) && fits(kKeyPressDelay, kE2State))
        SetTimePressDelay(number, send);
    // Read by hand because it is the one boolean member. The whole enable byte is rebuilt by
    // EnableByteForIR, as when the entry is edited in the grid.
    if (const rapidjson::Value* member = JSONObject::FindMemberValue(*controls, kJsonKeyNames[kKeyIREnabled])) {
        if (!member->IsBool())
            ignored(kKeyIREnabled, "is no switch");
        else if (!HasIRKeyBase())
            ignored(kKeyIREnabled, "names no IR receiver of the device");
        else
            SetDeviceMode(EnableByteForIR(member->GetBool()), send);
    }
    if (readNumber(kKeyIRFilter, 0xFF, number) && fits(kKeyIRFilter, kE2IRFilter))
        SetDataByte(kE2IRFilter, static_cast<uint8_t>(number), send);
    if (readNumber(kKeyLearningMode, 0xFF, number) && fits(kKeyLearningMode, kE2LearningMode))
        SetDataByte(kE2LearningMode, static_cast<uint8_t>(number), send);
    // The subfamily is tested first, so on other devices the member is passed over without a
    // message.
    if (sub == kSubEnOceanSwitch && readText(kKeySwitchType, text) && fits(kKeySwitchType, kE2SwitchType)) {
        if (text == kDualRocker)
            SetDataByte(kE2SwitchType, kSwitchDual, send);
        else if (text == kSingleRocker)
            SetDataByte(kE2SwitchType, kSwitchSingle, send);
        else
            ignored(kKeySwitchType, "names no switch type");
    }
    if (sub == kSubMiniInputLed && readText(kKeyLedType, text) && fits(kKeyLedType, kE2LedWiring)) {
        // Only 0 and 0xFF are stored here, while Serialize takes every byte other than 0 as
        // "Common Anode". A stored 1 therefore comes back from the document as 0xFF.
        if (text == kCommonCathode)
            SetDataByte(kE2LedWiring, 0, send);
        else if (text == kCommonAnode)
            SetDataByte(kE2LedWiring, 0xFF, send);
        else
            ignored(kKeyLedType, "names no LED type");
    }
}
