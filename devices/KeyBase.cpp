/*
 * Turns the events of a key or sensor input into action messages and tracks which of its functions
 * is in effect. The settings are 32-bit words in the node's key data, four to a function;
 * functions come in sets of three, and the key's condition selects the first or the second set.
 * KeyUp picks a function from the mode and the event, and SendKeyHelper fills and routes the
 * record. MessageIn follows commands arriving from elsewhere, so that m_Function, which both paths
 * share, fits the next press. Group membership mirrors the action words, so the group methods
 * change the two together.
 */
#include "devices/KeyBase.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "devices/BaseDaliDE.h"
#include "devices/DaliSubnetInterface.h"
#include "devices/Device.h"
#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/InputTypeNames.h"
#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/VarLenFields.h"
#include "model/WfmAction.h"
#include "model/records/BrenikNetMsg.h"
#include "platform/Tick.h"

namespace {
constexpr const char* kModule = "KeyBase";

// The escape byte stands in its own literal because a hex escape takes in the hex digits that
// follow it; joined up, the 3 and 4 would become part of the number.
#define KEY_BLUE "\x1b" "34m"
#define KEY_RED "\x1b" "31m"
#define KEY_MAGENTA "\x1b" "35m"

// Action codes the engine treats by name.
constexpr uint8_t kActSceneRecall = 14;
constexpr uint8_t kActConstantLight = 15;
constexpr uint8_t kActMinimum = 17;
constexpr uint8_t kActRampUp = 29;
constexpr uint8_t kActRampDown = 30;
constexpr uint8_t kActModifierRotary = 31;
constexpr uint8_t kActNotUsed = 34;
constexpr uint8_t kActDirectLevel = 36;
constexpr uint8_t kActLightSensorResult = 42;
constexpr uint8_t kActPolledResultOnly = 57;
constexpr uint8_t kActTouchDim = 64;
constexpr uint8_t kActTouchDimBlock = 65;
constexpr uint8_t kActTouchDimScene = 66;
constexpr uint8_t kActColourCooler = 100;
constexpr uint8_t kActColourWarmer = 99;
constexpr uint8_t kActDirectColourXY = 117;
constexpr uint8_t kActDirectColourCT = 118;
constexpr uint8_t kActTemperature = 121;

// Full level on the 0..51200 scale. It fits the record's 16-bit value, and dividing by 512 gives
// percent: 51200 / 512 = 100.
constexpr uint32_t kLevelMax = 51200;
// In mirek a larger number is a warmer colour: 600 is about 1667 K and 20 is 50000 K.
constexpr uint16_t kMirekWarmest = 600;
constexpr uint16_t kMirekCoolest = 20;
constexpr uint32_t kStatusBit30 = 0x40000000;
// Start-up mode in which the key engine runs.
constexpr int32_t kRouterMode = 5;
// Option bit that keeps a key in its old group when a function changes group.
constexpr uint32_t kOptionKeepOldGroup = 0x100;

// Text-protocol commands a key answers.
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint16_t kQueryMeasurement = 150;
constexpr uint16_t kQueryState = 151;
constexpr uint16_t kQueryNotAnswered = 164;

// The action is the low byte of a function's first word and the group is its top half, so a
// changed action keeps its target: 0x0005320E with action 17 becomes 0x00053211, still group 5.
uint32_t WithAction(uint32_t word, uint8_t action)
{
    return (word & 0xFFFFFF00u) | action;
}

uint16_t GroupOf(uint32_t word)
{
    return static_cast<uint16_t>(word >> 16);
}

// A limit as mirek: a value above 1000 is Kelvin.
uint32_t ToMirek(uint32_t limit)
{
    // Integer division rounds down: 2700 K gives 370. Values up to 1000 are taken as mirek
    // already, which fits NormaliseColourTemperature, whose results lie in 20..600 or 1666..50000.
    return limit > 1000 ? 1000000 / limit : limit;
}

// The opposite direction of a ramp action (29/30, 43/44, 45/46).
uint8_t ReverseRamp(uint8_t action)
{
    switch (action) {
    case 29:
        return 30;
    case 30:
        return 29;
    case 43:
        return 44;
    case 44:
        return 43;
    case 45:
        return 46;
    case 46:
        return 45;
    default:
        return action;
    }
}

// The 36-byte action record, built word by word in host order.
struct ActionRecord {
    uint32_t words[WfmAction::kWordCount] = {};

    void ToBytes(uint8_t* bytes) const
    {
        // Words go out in network byte order, so 0x0005320E becomes the bytes 00 05 32 0E whatever
        // the host's order.
        for (size_t i = 0; i < WfmAction::kWordCount; ++i) {
            const uint32_t word = htonl(words[i]);
            std::memcpy(bytes + 4 * i, &word, 4);
        }
    }
    // Replaces the low half and keeps the top half, where SendKeyHelper sets its group flag. A
    // value above 65535 loses its upper bits.
    void SetValue(uint32_t value) { words[4] = (words[4] & 0xFFFF0000u) | (value & 0xFFFF); }
    void SetMirek(uint16_t mirek)
    {
        // The colour type takes the top byte of word 6 and the value its low half. Word 7 is
        // cleared because a mirek colour needs one number.
        words[6] = (uint32_t{kColourTemperature} << 24) | mirek;
        words[7] = 0;
    }
    void SetXY(uint16_t x, uint16_t y)
    {
        // x ends word 6 and y begins word 7, so once the words are in network order the two
        // coordinates lie next to each other in the record.
        words[6] = (uint32_t{kColourXY} << 24) | x;
        words[7] = uint32_t{y} << 16;
    }
};
} // namespace

CKeyBase::CKeyBase(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
}

CKeyBase::~CKeyBase() = default;

size_t CKeyBase::GetMemorySize() const
{
    // sizeof(*this) is the size of CKeyBase even when the object is of a derived class, so a
    // subclass with fields of its own has to add them itself.
    const CVarLenFields* fields = GetVarLenFields();
    return sizeof(*this) + (fields != nullptr ? fields->GetMemorySize() : 0);
}

// ---- Key data -------------------------------------------------------------------------------

uint32_t CKeyBase::GetKeyData(unsigned n) const
{
    // Word n needs (n + 1) * 4 bytes, so word 8 needs a field of 36. A missing or short field
    // answers all ones, with no other sign of failure: read as an action word that is group 0xFFFF
    // and action 255.
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kKeyDataField) < (n + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kKeyDataField, n);
}

// Writes one word under the same length rule as GetKeyData. False means that the field is too
// short or that the node data returned zero for the write; the field is not extended to make room.
bool CKeyBase::SetKeyData(unsigned n, uint32_t value, bool notify)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kKeyDataField) < (n + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return data->SetFieldU32(kKeyDataField, n, value, notify) != 0;
}

void CKeyBase::SetPollingInput(uint32_t number)
{
    // The mode word is shared: the mode in its low half, the polling input number in its top half.
    // Writing one must carry the other over, as SetKeyMode does for the number.
    SetKeyData(kModeWord, (GetKeyData(kModeWord) & 0xFFFF) | (number << 16), true);
}

uint32_t CKeyBase::GetLastValue() const
{
    // All ones stands both for an unreadable field and for a stored "no value", so callers treat
    // the two alike.
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kLastValueField) < 4) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kLastValueField, 0);
}

void CKeyBase::SetLastValue(uint32_t value)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kLastValueField) < 4) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    data->SetFieldU32(kLastValueField, 0, value, false);
}

// Milliseconds of presence left, or -1 when there is none. An expired end is replaced by all ones,
// because an old tick left in place would look like the future again after the count had moved on
// by half its range. Across a wrap, end 0x00000010 and now 0xFFFFFFF0 give 0x20, so 32 are left.
int32_t CKeyBase::GetPirRemaining()
{
    const uint32_t end = GetLastValue();
    if (end == 0xFFFFFFFF)
        return -1;
    // The tick count wraps: the difference read as signed is the time left.
    const int32_t remaining = static_cast<int32_t>(end - platform::TickCount32());
    if (remaining < 0) {
        SetLastValue(0xFFFFFFFF);
        return -1;
    }
    return remaining;
}

uint32_t CKeyBase::GetKeyRecordWord(uint32_t function, uint32_t /*flag*/) const
{
    return GetKeyData(4 * function);
}

void CKeyBase::SetKeyMode(uint32_t mode, bool notify)
{
    SetKeyData(kModeWord, (GetKeyData(kModeWord) & 0xFFFF0000u) | (mode & 0xFFFF), notify);
}

std::string CKeyBase::GetKeyGroupText(const std::string& text) const
{
    return BigSceneType(GetKeyData(0)).GetGroupDescription(this) + " " + text;
}

uint16_t CKeyBase::GetKeyType() const
{
    // For scene and ramp actions the type is the block in bits 12 to 15, moved to the upper half
    // of a byte: 0x0005320E gives 0x30. With bit 15 set it is 0, and an action not listed gives
    // 0xFFFF.
    const uint32_t word = GetKeyData(0);
    switch (word & 0xFF) {
    case 14:
    case 15:
    case 29:
    case 30:
        return (word & 0x8000) != 0 ? 0 : static_cast<uint16_t>(((word >> 12) & 0xF) << 4);
    case kActNotUsed:
        return 0x5400;
    default:
        return 0xFFFF;
    }
}

void CKeyBase::SetKeyBlock(uint32_t block, bool notify)
{
    if (block > 0xF) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // ChangeBlock is given the block in the upper half of a byte, so block 3 goes in as 0x30. Just
    // the first function's word is changed.
    BigSceneType word(GetKeyData(0));
    word.ChangeBlock(static_cast<uint8_t>(block << 4));
    SetKeyData(0, word.Word(), notify);
}

// ---- Neighbours -------------------------------------------------------------------------------

CDevice* CKeyBase::GetDevice() const
{
    // A parent of another class is reported and gives null, so callers test the result before they
    // use it.
    auto* device = dynamic_cast<CDevice*>(GetParent());
    if (device == nullptr)
        ReportAssert(kModule, __LINE__);
    return device;
}

CBaseDaliDE* CKeyBase::GetDaliDevice() const
{
    auto* device = dynamic_cast<CBaseDaliDE*>(GetParent());
    if (device == nullptr)
        ReportAssert(kModule, __LINE__);
    return device;
}

CXNode* CKeyBase::GetEventsNode() const
{
    CXNode* router = GetLevel() >= 2 ? GetAncestorAtLevel(2) : nullptr;
    return router != nullptr ? router->GetChild(SysXPseudoSubnetRoutingEntries) : nullptr;
}

uint32_t CKeyBase::GetSubnetArgument() const
{
    // The low byte of the subnet's id when the ancestor at level 3 has sub-family 7, otherwise 15,
    // the same argument SendLevelToGroup sends with.
    const CXNode* subnet = GetLevel() > 3 ? GetAncestorAtLevel(3) : nullptr;
    if (subnet != nullptr && subnet->GetSubFamily() == 7)
        return subnet->GetID() & 0xFF;
    return 15;
}

// ---- Conditions -------------------------------------------------------------------------------

uint32_t CKeyBase::RepairReference(unsigned word, bool notify)
{
    // Replaces a condition reference that is not valid by the one ValidConditionRefOr offers, and
    // writes it back just when it differs, so a sound key causes no write and no notification.
    const uint32_t reference = GetKeyData(word);
    const uint32_t valid = ValidConditionRefOr(reference);
    if (valid != reference)
        SetKeyData(word, valid, notify);
    return valid;
}

// Returns the index of the first function in the set now in force: 0 when the key's condition
// evaluates to 1, otherwise 3. Adding 0, 1 or 2 gives the function itself. May write a repaired
// reference, which is why it is not const.
int CKeyBase::CheckCondition()
{
    // The stored word: a keypad key's GetConditionRef already reads it repaired.
    const uint32_t reference = RepairReference(kConditionWord, true);
    return EvaluateCondition(reference, 0, 0, 0) == 1 ? 0 : 3;
}

int CKeyBase::CurrentSetOffset() const
{
    // The const counterpart of CheckCondition: the reference is made valid for this evaluation but
    // not stored, so queries can use it without changing the key.
    return EvaluateCondition(ValidConditionRefOr(GetConditionRef()), 0, 0, 0) == 1 ? 0 : 3;
}

uint32_t CKeyBase::GetFunctionCondition(unsigned function)
{
    // An index out of range answers kConditionNever instead of reading past the functions; a valid
    // index has its reference repaired in the key data on the way.
    if (function >= kFunctionCount) {
        ReportAssert(kModule, __LINE__);
        return kConditionNever;
    }
    return RepairReference(4 * function + kConditionOf, true);
}

// ---- State ------------------------------------------------------------------------------------

uint16_t CKeyBase::LastSceneOf(const BigSceneType& word) const
{
    return word.GetLastSceneInBlock(GetGroupsNode());
}

// Tells whether m_Function, rather than the group's last scene or level, says what is in effect.
// That holds for two whole modes and, in the other modes, for actions 49, 50 and 58 to 63.
bool CKeyBase::IsTrackedFunction(unsigned function) const
{
    const uint32_t mode = GetKeyModeValue();
    if (mode == KM_ToggleBlock || mode == KM_TouchDimSolo)
        return true;
    const uint8_t action = static_cast<uint8_t>(GetKeyData(4 * function) & 0xFF);
    return action == 49 || action == 50 || (action >= 58 && action <= 63);
}

bool CKeyBase::IsFunctionInEffect(unsigned function) const
{
    // m_Function counts within the set while function counts across both sets: with the second set
    // in force (offset 3) and m_Function at 1, function 4 is the one in effect.
    if (IsTrackedFunction(function)) {
        const int set = CurrentSetOffset();
        return static_cast<int>(function) - set == static_cast<int>(m_Function);
    }
    const BigSceneType word(GetKeyData(4 * function));
    const uint8_t action = word.Action();
    // For a scene recall the group is asked: the function is in effect while the last scene in its
    // block is the one it recalls, whoever sent it.
    if (action == kActSceneRecall || action == kActConstantLight)
        return LastSceneOf(word) == word.SceneByte();
    if ((action >= 16 && action <= 18) || action == kActDirectLevel || (action >= 58 && action <= 63) || action == 67)
        return word.MatchesAction(action, GetKeyData(4 * function + kValueWordOf), GetGroupsNode());
    return false;
}

// 0 means that neither function is in effect, 1 the set's first, 2 its second, which is looked at
// in the two toggle modes alone. KeyUp uses the answer as the next function to run: after state 0
// the first, after state 1 the second, after state 2 the third.
int CKeyBase::GetActiveState() const
{
    const int set = CurrentSetOffset();
    if (IsFunctionInEffect(static_cast<unsigned>(set)))
        return 1;
    const uint32_t mode = GetKeyModeValue();
    if ((mode == KM_ToggleBlock || mode == KM_ToggleSolo) && IsFunctionInEffect(static_cast<unsigned>(set + 1)))
        return 2;
    return 0;
}

// Returns the key's indicator bit if it is to be lit, otherwise 0; a key whose bit word is 0 stays
// dark. changed is set but not cleared here, so the caller has to start it at false and can pass
// the same flag through several keys.
uint32_t CKeyBase::UpdateIndicator(bool& changed)
{
    const uint32_t bit = GetKeyData(kKeyBitWord);
    const bool lit = bit != 0 && (m_Pressed != 0 || GetActiveState() != 0);
    if (static_cast<uint8_t>(lit ? 1 : 0) != m_IndicatorState) {
        m_IndicatorState = lit ? 1 : 0;
        changed = true;
    }
    return lit ? bit : 0;
}

// Keeps m_Function in step with commands that reach the key from elsewhere. Without this a toggle
// key would go on from its own last press although another key had since changed the lights.
void CKeyBase::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXNode::MessageIn(msg, replyBuffer);
    if (GetApplicationState().GetStartUpMode() != kRouterMode)
        return;
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!IsOutputCommand(msg.GetOperation() >> 16))
        return;
    // Just the set in force is compared. When its first function is not a tracked one, the state
    // is read from the group on demand and there is nothing to follow here.
    const int set = CheckCondition();
    if (!IsTrackedFunction(static_cast<unsigned>(set)))
        return;

    const uint32_t mode = GetKeyModeValue();
    // The index of the last function to compare, not their number, since the loop runs up to and
    // including it: toggle modes look at three functions, touch-dim modes at two, the rest at one.
    const uint32_t count = (mode == KM_ToggleBlock || mode == KM_ToggleSolo)       ? 2
                           : (mode == KM_TouchDimBlock || mode == KM_TouchDimSolo) ? 1
                                                                                  : 0;
    BigSceneType received;
    if (!received.SetByXMsg(msg))
        return;
    const uint32_t parameter = msg.GetParameter();
    CXNode* groups = GetGroupsNode();
    // Actions 14 and 15 recall the same scene.
    auto normalised = [](uint32_t word) {
        return (word & 0xFF) == kActConstantLight ? WithAction(word, kActSceneRecall) : word;
    };

    for (uint32_t i = 0; i <= count; ++i) {
        const unsigned function = static_cast<unsigned>(set) + i;
        const BigSceneType own(GetKeyData(4 * function));
        const uint8_t action = own.Action();
        // These levels must agree with the ones SendKeyHelper puts in the record for the same
        // actions (51200, 1 and 0); otherwise a key would not recognise a command equal to its
        // own.
        uint32_t level = GetKeyData(4 * function + kValueWordOf);
        if (action == 16 || action == 58 || action == 61)
            level = kLevelMax;
        else if (action == 17 || action == 59 || action == 62)
            level = 1;
        else if (action == 18 || action == 60 || action == 63)
            level = 0;

        // How much has to agree depends on the action: scene and level for 50 and 61 to 63, block
        // and level for 49 and 58 to 60, the level alone for 16 to 18 and direct level, and the
        // whole word for the others.
        if (received.Group() == own.Group()) {
            bool match = false;
            switch (action) {
            case 49:
            case 58:
            case 59:
            case 60:
                match = own.AffectsSameBlock(received) && parameter == level;
                break;
            case 16:
            case 17:
            case 18:
            case kActDirectLevel:
                match = parameter == level;
                break;
            case 50:
            case 61:
            case 62:
            case 63:
                match = own.MatchesSceneOf(received, groups) && parameter == level;
                break;
            default:
                match = normalised(received.Word()) == normalised(own.Word());
                break;
            }
            if (match) {
                m_Function = i;
                return;
            }
        }
        // No function matched, but the command may still concern the key's lights. In
        // KM_ToggleBlock m_Function then becomes 2, so the next press computes (2 + 1) % 3 = 0 and
        // starts again from the first function.
        if (i == count) {
            if (i > 0 && own.IsSameBlockRecall(received)) {
                m_Function = i;
                return;
            }
            const bool affects = (mode == KM_ToggleBlock || mode == KM_TouchDimSolo)
                                     ? own.MatchesSceneOf(received, groups)
                                     : own.AffectsSameBlock(received);
            if (affects) {
                // With a single function to follow, 1 stands for "not the first", so
                // IsFunctionInEffect gives false for it and the indicator can go out.
                m_Function = i == 0 ? 1 : i;
                return;
            }
        }
    }
}

// ---- Key events -------------------------------------------------------------------------------

bool CKeyBase::DecodeKeyEvent(uint32_t event, uint32_t& out1, uint32_t& out2, uint32_t& out3)
{
    // For a key without holds the press is carried out here, as event 0, which has no hold bit.
    // For the others this records the press alone. m_Pressed then keeps the indicator lit whatever
    // the group's state.
    m_LastEvent = static_cast<uint8_t>(event);
    m_HoldCapable = GetKeyRecordCount() == 2 ? GetKeyLedState() : 0;
    out1 = 0;
    out2 = 0;
    out3 = 0;
    // A key that reports no holds acts at once.
    if (m_HoldCapable == 0)
        out3 = KeyUp(0, 0, 0);
    m_Pressed = 1;
    return true;
}

// Chooses the function for an event and sends it. The mode decides how m_Function moves; the word
// and value then go to SendKeyHelper together with the index across both sets. The result is 0 on
// each path, also when nothing is sent.
uint8_t CKeyBase::KeyUp(uint32_t event, uint32_t a, uint32_t b)
{
    const uint32_t mode = GetKeyModeValue();
    const int set = CheckCondition();
    const uint32_t oldFunction = m_Function;
    // Indexes within the set fixed at the start of the call, so the choice of function and the
    // word sent come from the same set.
    auto wordOf = [this, set](uint32_t function) { return GetKeyData(4 * (static_cast<unsigned>(set) + function)); };
    uint32_t word = wordOf(oldFunction);
    uint32_t value = event;
    const bool hold = (event & kHoldEventBit) != 0;
    // Set when the word to send is settled and must not be read again.
    bool settled = false;

    DIAG_LOG(kFeatureKeys, DL_DETAIL, 0, "CKeyBase::KeyUp() ID:%u, KeyIndex:%u, Mode:%u:%s",
             static_cast<unsigned>(GetID() + 1), static_cast<unsigned>(event & 0xFF), static_cast<unsigned>(mode),
             LookupInputTypeName(static_cast<uint16_t>(mode > 0xFFFF ? 0xFFFF : mode)));
    if (mode > kMaxMode) {
        DIAG_LOG(kFeatureKeys, DL_ERROR, 0, "CKeyBase::KeyUp() Invalid Key Mode %u", static_cast<unsigned>(mode));
        return 0;
    }

    switch (mode) {
    case KM_PIR:
        // Value 0 says that the presence is fresh, so SendSpecialValue stores an end a full
        // kPresenceHoldMs from now.
        if (event == 1)
            SendSpecialValue(KM_PIR, 0);
        [[fallthrough]];
    case KM_SinglePress:
        if (hold)
            ReportAssert(kModule, __LINE__);
        m_Function = 0;
        break;
    case KM_TimedPress:
    case KM_Modifier:
    case KM_EdgeMode:
    case KM_AnalogueInput:
        // The hold bit selects the second function, which SendKeyHelper treats as secondary; in
        // KM_EdgeMode that makes the reported level 255 instead of 0.
        m_Function = hold ? 1 : 0;
        break;
    case KM_ToggleBlock:
        // Runs 0, 1, 2, 0. If the middle function is not used, the check after the switch turns 1
        // into 2, so the key goes 0, 2, 0.
        m_Function = (m_Function + 1) % 3;
        break;
    case KM_ToggleSolo:
        // A word without a group has no last scene to ask for, so m_ToggleState alternates between
        // the first and the third function instead.
        if (GroupOf(word) != 0) {
            m_Function = static_cast<uint32_t>(GetActiveState());
        } else {
            m_ToggleState ^= 1;
            m_Function = m_ToggleState == 1 ? 2 : 0;
        }
        break;
    case KM_TouchDimBlock:
    case KM_TouchDimSolo: {
        // A hold drives the set's touch-dim function, whatever the last press chose.
        if (hold)
            word = wordOf(2);
        const BigSceneType current(word);
        bool low = false;
        // low tells whether the lights count as off or dim, which decides if a hold starts by
        // ramping up. Without a group it is guessed by alternating; with one, last scenes 12, 14
        // and 15 count as low.
        if (current.Group() == 0) {
            m_ToggleState ^= 1;
            low = m_ToggleState != 0;
        } else {
            const uint16_t last = LastSceneOf(current);
            // A scene of the block counts by its number within the block.
            const uint16_t scene = last < BigSceneType::kFirstSpecialScene ? (last & 0x0F) : last;
            low = scene == 12 || scene == 14 || scene == 15;
        }
        if (!hold) {
            // In block mode the next function follows the group: state 1 (the first in effect)
            // runs the second, state 0 runs the first. In solo mode the two alternate by
            // m_Function alone.
            m_Function = mode == KM_TouchDimBlock ? static_cast<uint32_t>(GetActiveState())
                                                  : ((m_Function + 1) & 1); // 2 -> 1, 1 -> 0, 0 -> 1
            // A press ends the dimming sequence, so the next hold picks its direction afresh from
            // the state of the lights.
            m_RampAction = kNoRamp;
            break;
        }
        m_Function = 2;
        // The word may be changed to the minimum action below. As m_Function has just become 2,
        // the reload after the switch would otherwise overwrite it with the stored word.
        settled = true;
        const uint32_t now = platform::TickCount32();
        const uint8_t action = current.Action();
        // First hold event of a sequence. Starting low with touch dim, action 17 goes out now and
        // 29 is kept in m_RampAction; the next hold event still carries the touch-dim action,
        // which SendKeyHelper replaces by 29. Starting bright, 30 is kept and goes out at once.
        if (m_RampAction == kNoRamp) {
            if (low) {
                if (action == kActTouchDim)
                    m_RampAction = 29;
                else if (action == kActTouchDimBlock)
                    m_RampAction = 43;
                else if (action == kActTouchDimScene)
                    m_RampAction = 45;
                // From low the lights first go to their minimum, then ramp up.
                word = WithAction(word, kActMinimum);
            } else if (action == kActTouchDim) {
                m_RampAction = 30;
            } else if (action == kActTouchDimBlock) {
                m_RampAction = 44;
            } else if (action == kActTouchDimScene) {
                m_RampAction = 46;
            }
        } else if (now - m_RampTime > kRampReverseMs) {
            m_RampAction = ReverseRamp(m_RampAction);
        }
        m_RampTime = now;
        break;
    }
    case KM_Slider:
    case KM_Corvantis: {
        m_Function = 0;
        if (mode == KM_Corvantis && !hold) {
            DIAG_LOG(kFeatureKeys, DL_ERROR, 0, "CKeyBase::KeyUp() GetFamilyNode() failed");
            return 0;
        }
        word = wordOf(0);
        settled = true;
        // Without a colour-reporting subnet above the key, the function's stored word is sent with
        // the event as its value.
        CXNode* ancestor = GetLevel() > 3 ? GetAncestorAtLevel(3) : nullptr;
        const auto* subnet = dynamic_cast<const IDaliSubnet*>(ancestor);
        if (subnet == nullptr)
            break;
        uint16_t x = 0;
        uint16_t y = 0;
        uint16_t mirek = 0;
        subnet->GetCorvantisColour(x, y, mirek);
        const uint16_t lighting = GetLightingDefault();
        if (lighting == 1012 || lighting == 16416) {
            if (mirek == 0) {
                DIAG_LOG(kFeatureKeys, DL_ERROR, 0, "CKeyBase::KeyUp() expecting CT but not available");
                return 0;
            }
            // A reading outside the scale would give a level beyond 0..51200.
            const uint32_t m = std::clamp<uint32_t>(mirek, kMirekCoolest, kMirekWarmest);
            word = WithAction(word, kActDirectColourCT);
            // Maps 20..600 mirek onto 51200..0, coolest as full: 310 gives 51200 - 290 * 51200 /
            // 580 = 25600. SendKeyHelper turns the level back into mirek between the key's own
            // limits; with limits 600 and 20 that is 310 again.
            value = kLevelMax - (m - kMirekCoolest) * kLevelMax / (kMirekWarmest - kMirekCoolest);
        } else if (lighting == 16417) {
            if (x == 0 || y == 0) {
                DIAG_LOG(kFeatureKeys, DL_ERROR, 0,
                         KEY_MAGENTA "CKeyBase::KeyUp() expecting X and Y but one or other not available X:%u:%04X, "
                                     "Y:%u:%04X",
                         static_cast<unsigned>(x), static_cast<unsigned>(x), static_cast<unsigned>(y),
                         static_cast<unsigned>(y));
                return 0;
            }
            word = WithAction(word, kActDirectColourXY);
            // Both coordinates travel in the one value, x in the top half, and SendKeyHelper
            // splits them again for SetXY.
            value = (uint32_t{x} << 16) | y;
        } else {
            DIAG_LOG(kFeatureKeys, DL_ERROR, 0, "CKeyBase::KeyUp() GetLightingDefault() returned unexpected ID %04X",
                     static_cast<unsigned>(lighting));
            return 0;
        }
        break;
    }
    case KM_Rotary: {
        // The low five bits carry the rotation code. Codes 1 and 2 take the second function, 3 and
        // 4 the first; which way to turn is left to SendKeyHelper, where odd codes go up and even
        // ones down.
        const uint32_t code = event & 0x1F;
        if (code == 1 || code == 2)
            m_Function = 1;
        else if (code == 3 || code == 4)
            m_Function = 0;
        else
            ReportAssert(kModule, __LINE__);
        break;
    }
    case KM_LightSensor:
    case KM_InputUnit:
        // Key events send nothing in these modes.
        return 0;
    case KM_TemperatureSensor:
    case KM_TemperatureSetPoint:
        m_Function = 0;
        // The stored action is replaced whatever it is, while the group is kept. Note the order: b
        // is the set point and a the temperature.
        word = WithAction(wordOf(0), kActTemperature);
        settled = true;
        value = EncodeTemperaturePair(static_cast<uint8_t>(b), static_cast<uint8_t>(a));
        break;
    default:
        break;
    }

    // A middle function marked not used is passed over, so that a press in the toggle and
    // touch-dim modes does not end in doing nothing.
    if (m_Function == 1 && mode >= KM_ToggleBlock && mode <= KM_TouchDimSolo &&
        (wordOf(1) & 0xFF) == kActNotUsed)
        m_Function = 2;
    // word was read for the function of the previous press, so it has to be read again once
    // another one is chosen, unless a case has already built the word to send.
    if (!settled && m_Function != oldFunction)
        word = wordOf(m_Function);

    DIAG_LOG(kFeatureKeys, DL_DETAIL, 0, "CKeyBase::KeyUp() m_Function:%u, SetOffset:%u, Value:%u (0x%X)",
             static_cast<unsigned>(m_Function), static_cast<unsigned>(set), static_cast<unsigned>(value),
             static_cast<unsigned>(value));
    return SendKeyHelper(word, static_cast<uint32_t>(set) + m_Function, value);
}

// Builds the action record for one function and routes it. function counts across both sets and
// supplies fade, value and condition; actionWord comes separately because KeyUp may have changed
// its action. Returns 0 whether or not a record was sent.
uint8_t CKeyBase::SendKeyHelper(uint32_t actionWord, uint32_t function, uint32_t value)
{
    if (function >= kFunctionCount) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // The function's own condition comes on top of the key's condition, which has already chosen
    // the set; the function is sent if it evaluates to 1.
    if (EvaluateCondition(GetFunctionCondition(function), 0, 0, 0) != 1)
        return 0;

    const uint32_t mode = GetKeyModeValue();
    const uint32_t fade = GetKeyData(4 * function + kFadeWordOf);
    const uint32_t stored = GetKeyData(4 * function + kValueWordOf);
    // Functions 0 and 3 open their sets; the others count as secondary, which selects the faster
    // default rate and the level 255 in edge mode.
    const bool secondary = function % 3 != 0;
    uint32_t word = actionWord;

    ActionRecord record;
    // The top bit is set when the word names a group, and the low half starts as the stored value,
    // so actions that need nothing else can leave the switch at once.
    record.words[4] = (GroupOf(word) != 0 ? 0x80000000u : 0) | (stored & 0xFFFF);
    if (mode == KM_EdgeMode)
        record.words[5] = (uint32_t{GetPollingInput()} << 16) | (secondary ? 255u : 0u);
    // Stays all ones when the parent has no second word in its field 2.
    record.words[3] = 0xFFFFFFFF;
    if (const CXNode* parent = GetParent(); parent != nullptr) {
        const NodeData* data = parent->GetNodeData();
        if (data != nullptr && data->GetFieldLength(2) >= 8) {
            uint32_t raw = 0;
            std::memcpy(&raw, data->GetFieldData(2) + 4, 4);
            record.words[3] = ntohl(raw); // written back as stored
        }
    }
    record.words[1] = fade;

    // Read once, before the cases below rewrite word. A rewritten action does not pass through the
    // switch again, so the case that changes it must also fill in what the new action needs.
    const uint8_t action = static_cast<uint8_t>(word & 0xFF);
    switch (action) {
    case 14:
    case 15:
    case 27:
    case 28:
    case 36:
    case 47:
    case 48:
    case 49:
    case 50:
    case 67:
        break;
    case 16:
    case 58:
    case 61:
        record.SetValue(kLevelMax);
        break;
    case 17:
    case 59:
    case 62:
        record.SetValue(1);
        break;
    case 18:
    case 60:
    case 63:
        record.SetValue(0);
        break;
    case 29:
    case 30:
    case 43:
    case 44:
    case 45:
    case 46:
        // For a ramp the function's fade word is a rate, so it moves into the value, and the
        // record's own fade becomes 15.
        record.SetValue(fade);
        record.words[1] = 15;
        break;
    case kActModifierRotary: {
        // The rate is the fade word, else the stored value if that is at least 128, else 512 for a
        // secondary function and 256 for the first. With fade and value both 0, code 3 runs the
        // first function and ramps up at 256.
        uint32_t rate = fade;
        if (fade == 0) {
            rate = stored;
            if (rate < 128)
                rate = secondary ? 512 : 256;
            DIAG_LOG(kFeatureKeys, DL_DETAIL, 0, "CKeyBase::SendKeyHelper() Using default %u as Fade Rate\n",
                     static_cast<unsigned>(rate));
        }
        if (value == 1 || value == 3) {
            word = WithAction(word, kActRampUp);
            record.SetValue(rate);
        } else if (value == 2 || value == 4) {
            word = WithAction(word, kActRampDown);
            record.SetValue(rate);
        } else {
            DIAG_LOG(kFeatureKeys, DL_ERROR, 0, "WFM_ModifierRotary Unhandled Value");
        }
        break;
    }
    case kActNotUsed:
        // An unused function sends no action, but in edge mode it still reports its level if the
        // key has a polling number.
        if (mode == KM_EdgeMode && GetPollingInput() != 0)
            SendLevelToGroup(function, secondary ? 255 : 0);
        return 0;
    case 37:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
        // An input of 0 is raised to 1 when the function has a nonzero stored value: input 0 with
        // stored 5 sends 1, with stored 0 it sends 0.
        record.SetValue(value == 0 && (stored & 0xFFFF) != 0 ? 1 : value);
        record.words[1] = 15;
        break;
    case 38:
        DIAG_LOG(kFeatureKeys, DL_DETAIL, 0, "WFM_SendMessage No code yet");
        break;
    case 39:
        if (mode == KM_PIR)
            record.words[1] = value <= 1 ? 0 : value <= 3 ? 6000 : value;
        break;
    case kActLightSensorResult:
    case 106:
    case 107:
    case 108:
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
        record.SetValue(value);
        break;
    case kActTouchDim:
    case kActTouchDimBlock:
    case kActTouchDimScene:
        // KeyUp leaves the current direction in m_RampAction. With none set, as after a short
        // press, the touch-dim action goes out unchanged.
        if (m_RampAction != kNoRamp) {
            word = WithAction(word, m_RampAction);
            record.SetValue(fade);
            record.words[1] = 15;
        }
        break;
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
        record.words[1] = 0;
        break;
    case 87:
    case 88:
    case 89:
    case kActDirectColourCT: {
        // Level 51200 gives the smaller mirek number, the cooler end, and 0 the larger. With
        // limits 2700 K (370) and 5000 K (200), level 25600 gives 200 + 170 * 25600 / 51200 = 285.
        // Normalised limits keep the span within 580, so the product fits 32 bits.
        const uint32_t warmest = ToMirek(GetWarmestColourTemperature(function));
        const uint32_t coolest = ToMirek(GetCoolestColourTemperature(function));
        // A value beyond full reads as full, so the colour stays between the limits.
        const uint32_t level = std::min(value, kLevelMax);
        const uint32_t low = std::min(warmest, coolest);
        const uint32_t span = warmest > coolest ? warmest - coolest : coolest - warmest;
        const uint32_t mirek = low + span * (kLevelMax - level) / kLevelMax;
        DIAG_LOG(kFeatureKeys, DL_DETAIL, 0, KEY_RED "CKeyBase::SendKeyHelper() Value=%u Groups=%u",
                 static_cast<unsigned>(value), static_cast<unsigned>(GroupOf(word)));
        DIAG_LOG(kFeatureKeys, DL_DETAIL, 0,
                 KEY_RED "CKeyBase::SendKeyHelper() case WFM_DirectColourCTGroup Mirek=%u Warmest=%u Coolest=%u",
                 static_cast<unsigned>(mirek), static_cast<unsigned>(warmest), static_cast<unsigned>(coolest));
        record.SetMirek(static_cast<uint16_t>(mirek));
        record.words[1] = 15;
        break;
    }
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 101:
    case 102:
    case 103:
    case 104:
        record.SetValue(value);
        record.words[1] = 15;
        break;
    case kActColourWarmer:
    case kActColourCooler:
    case 114: {
        const uint32_t warmest = GetWarmestColourTemperature(function);
        const uint32_t coolest = GetCoolestColourTemperature(function);
        record.words[6] = action != 114 && coolest >= 32768 ? 0xFFFFFFFF : 0;
        // Both limits travel with the step, coolest in the top half, in the unit each is stored
        // in.
        record.words[7] = (coolest << 16) | warmest;
        // Action 114 takes its direction from the rotation code: odd codes go cooler and even ones
        // warmer, aiming at that limit. Codes 1 and 2 use 1024, codes 3 and 4 use 256. Other
        // values leave action 114 as it is.
        if (action != 114)
            break;
        if (value == 1 || value == 3) {
            word = WithAction(word, kActColourCooler);
            record.SetValue(coolest);
            record.words[1] = value == 1 ? 1024 : 256;
        } else if (value == 2 || value == 4) {
            word = WithAction(word, kActColourWarmer);
            record.SetValue(warmest);
            record.words[1] = value == 2 ? 1024 : 256;
        }
        break;
    }
    case 115:
    case 116: {
        const uint8_t up = action == 115 ? 101 : 103;
        const uint8_t down = action == 115 ? 102 : 104;
        // The same four codes choose between the two replacement actions: for action 115, code 3
        // becomes 101 with 256 and code 2 becomes 102 with 1024.
        if (value >= 1 && value <= 4) {
            word = WithAction(word, (value == 1 || value == 3) ? up : down);
            record.words[1] = value <= 2 ? 1024 : 256;
        }
        record.SetValue(value);
        break;
    }
    case kActDirectColourXY:
        record.SetXY(static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value & 0xFFFF));
        record.words[1] = 15;
        break;
    case 119:
    case 120:
    case kActTemperature:
        // Here the full 32 bits are needed, since a temperature pair from KeyUp fills both halves;
        // the 16-bit value field would lose the set point.
        record.words[8] = value;
        break;
    default:
        // An action without a case is logged and still sent, with the stored value and fade.
        DIAG_LOG(kFeatureKeys, DL_ERROR, 0, "SendKey @%s what do I do with Action %u", GetAddressText().c_str(),
                 static_cast<unsigned>(action));
        break;
    }

    // Set after the switch so that the record carries the rewritten action.
    record.words[2] = word;
    uint8_t bytes[WfmAction::kSize];
    record.ToBytes(bytes);
    SendRoutableMessage(bytes, GetSubnetArgument(), false);
    return 0;
}

// Stores a sensor value and sends the first function of the set in force, leaving m_Function
// alone. The caller names the mode it expects, and a key in another mode stores and sends nothing.
void CKeyBase::SendSpecialValue(uint32_t expectedMode, uint32_t value)
{
    const uint32_t mode = GetKeyModeValue();
    DIAG_LOG(kFeatureKeys, DL_DETAIL, 0, "CKeyBase::SendSpecialValue() ExpectedMode:%u, Mode:%u, Value:%u\n",
             static_cast<unsigned>(expectedMode), static_cast<unsigned>(mode), static_cast<unsigned>(value));
    if (mode != expectedMode) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t value16 = value & 0xFFFF;
    uint32_t stored = value16;
    if (mode == KM_PIR) {
        // For presence the value is the time already passed, so the end lies the rest of the hold
        // time ahead: a value of 2000 shortens it by 2000 ms. A value of kPresenceHoldMs or more
        // stores "no presence".
        if (value16 < kPresenceHoldMs) {
            stored = platform::TickCount32() + (kPresenceHoldMs - value16);
            // All ones means no presence: an end that lands there is moved off it.
            if (stored == 0xFFFFFFFF)
                stored = 0;
        } else {
            stored = 0xFFFFFFFF;
        }
    }
    SetLastValue(stored);
    const int set = CheckCondition();
    SendKeyHelper(GetKeyData(4 * static_cast<unsigned>(set)), static_cast<uint32_t>(set), value16);
}

void CKeyBase::SendLevelToGroup(uint32_t function, uint32_t value)
{
    // Reports a level under the key's polling number. A number of 0 means that the key reports
    // nothing, and modes other than the three below are ignored without a report.
    const uint16_t polling = GetPollingInput();
    if (polling == 0)
        return;
    const uint32_t mode = GetKeyModeValue();
    if (mode != KM_EdgeMode && mode != KM_AnalogueInput && mode != KM_InputUnit)
        return;
    if (function >= kFunctionCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetLastValue(value & 0xFFFF);
    ActionRecord record;
    // The group stays in the word while the action becomes "polled result only". The number and
    // the level share word 5, and the remaining words stay 0.
    record.words[2] = WithAction(GetKeyData(4 * function), kActPolledResultOnly);
    record.words[5] = (uint32_t{polling} << 16) | (value & 0xFFFF);
    uint8_t bytes[WfmAction::kSize];
    record.ToBytes(bytes);
    SendRoutableMessage(bytes, 15, false);
}

void CKeyBase::OnKeyHoldTimer()
{
    // m_Held is set before TriggerKey, so code reached from there already sees the hold. With
    // m_HoldCapable at 1 a beep ends the matter; otherwise the device starts a poll timer for this
    // key.
    m_Held = 1;
    TriggerKey();
    if (m_HoldCapable == 1) {
        SoundDefaultBeep();
        return;
    }
    if (CDevice* device = GetDevice())
        device->StartKeyTimer(kPollTimerKind, kPollTimerMs, this);
}

// ---- Groups -----------------------------------------------------------------------------------

bool CKeyBase::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    // 0xFFFFFE asks for functions without a group, which are stored as group 0. Both sets are
    // searched, whichever one the condition selects.
    const uint32_t wanted = group == 0xFFFFFE ? 0 : group;
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        if (GroupOf(GetKeyData(4 * i)) == wanted)
            return true;
    }
    return false;
}

bool CKeyBase::IsUngrouped() const
{
    // A key whose parent is not a CDevice is reported and counts as ungrouped.
    if (dynamic_cast<CDevice*>(GetParent()) == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        if (GroupOf(GetKeyData(4 * i)) != 0)
            return false;
    }
    return true;
}

bool CKeyBase::IsGroupReferenced(uint32_t group) const
{
    // Unlike IsInGroup this compares the number as given, so 0 finds functions without a group and
    // 0xFFFFFE finds nothing.
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        if (GroupOf(GetKeyData(4 * i)) == group)
            return true;
    }
    return false;
}

void CKeyBase::BuildGroupAssociations()
{
    // Rebuilds the memberships from the stored action words and leaves the key data itself
    // unchanged.
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        const uint32_t group = GroupOf(GetKeyData(4 * i));
        // 0 is no group; the groups themselves exist once the design is loaded.
        if (group != 0 && group < 0xFFFF)
            JoinGroup(group, false);
    }
}

bool CKeyBase::SetInputGroup(uint32_t group, uint32_t function, bool notify)
{
    if (function >= kFunctionCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Has to be asked before the word is written: IsInGroup reads the stored words and would
    // afterwards find the new group in this very function, so the key would not join it.
    const bool wasIn = IsInGroup(group, 0);
    BigSceneType word(GetKeyData(4 * function));
    const uint16_t oldGroup = word.Group();
    word.SetGroup(static_cast<uint16_t>(group));
    if (!SetKeyRecordWord(function, word.Word(), notify))
        return false;
    if (!wasIn)
        JoinGroup(group, true);
    // The old group is given up if no other function of the key uses it, unless the option bit
    // asks to keep it; 0xFFFF is not treated as a group to leave.
    if ((GetApplicationState().GetOptionBits() & kOptionKeepOldGroup) == 0 && oldGroup != 0xFFFF) {
        RemoveFromGroup(oldGroup, function, notify ? 1 : 0);
        LeaveGroup(0);
    }
    if (!GetApplicationState().IsStandAlone() && group < 0xFFFF)
        UpdateDomainGroupMembership(group, true, notify ? 1 : 0);
    return true;
}

void CKeyBase::AddToGroup(uint32_t group, uint32_t context)
{
    // The number is checked once, then both sets are moved to the group. A nonzero context makes
    // the writes notify.
    if (!ValidateGroupNumber(group))
        return;
    for (unsigned i = 0; i < kFunctionCount; ++i)
        SetInputGroup(group, i, context != 0);
}

uint32_t CKeyBase::RemoveFromGroup(uint32_t group, uint32_t function, uint32_t context)
{
    // The key stays in the group while a function other than the given one still uses it; then 0
    // is returned and nothing changes. An index of kFunctionCount or more excludes none, so all
    // functions are asked.
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        if (i != function && GroupOf(GetKeyData(4 * i)) == group)
            return 0;
    }
    LeaveGroupKeepDefault(group);
    if (CDevice* device = GetDevice())
        device->RemoveFromGroup(group, GetID(), context);
    return 1;
}

bool CKeyBase::RemoveGroup(uint32_t group)
{
    // The words are cleared first; leaving the group and updating the hardware follow once for the
    // whole key, and are skipped when no function used the group.
    bool any = false;
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        BigSceneType word(GetKeyData(4 * i));
        if (word.Group() != group)
            continue;
        word.SetGroup(0);
        SetKeyRecordWord(i, word.Word(), true);
        any = true;
    }
    if (any) {
        LeaveGroupKeepDefault(group);
        UpdateHardware(true, true);
    }
    return any;
}

bool CKeyBase::ReleaseAllGroups(bool notify)
{
    // Cast directly rather than through GetDevice, so a key without a device parent still releases
    // its groups, with no report.
    CDevice* device = dynamic_cast<CDevice*>(GetParent());
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        BigSceneType word(GetKeyData(4 * i));
        const uint16_t group = word.Group();
        if (group == 0)
            continue;
        word.SetGroup(0);
        SetKeyRecordWord(i, word.Word(), notify);
        LeaveGroupKeepDefault(group);
        // The device asks its other keys, so it is given this key's id.
        if (device != nullptr)
            device->RemoveFromGroup(group, GetID(), notify ? 1 : 0);
    }
    return true;
}

void CKeyBase::AddInputGroups(std::vector<uint32_t>& groups) const
{
    // With the condition "always" the second set cannot come into force, so its groups do not
    // count. Sorting and removing duplicates covers the whole vector, including what the caller
    // already had in it; group 0 is listed too.
    const unsigned count = GetConditionRef() == kConditionAlways ? 3 : kFunctionCount;
    for (unsigned i = 0; i < count; ++i)
        groups.push_back(GroupOf(GetKeyData(4 * i)));
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
}

uint32_t CKeyBase::GetInputConditionType(uint32_t& group) const
{
    // Answers whether the functions that can run share one group. group returns the common one or,
    // when they differ, the first that differs from function 0: groups 0, 7, 7 give 7 and kDiffer.
    const unsigned count = GetConditionRef() == kConditionAlways ? 3 : kFunctionCount;
    group = GroupOf(GetKeyData(0));
    for (unsigned i = 1; i < count; ++i) {
        const uint32_t other = GroupOf(GetKeyData(4 * i));
        if (other != group) {
            group = other;
            return kDiffer;
        }
    }
    return kSame;
}

bool CKeyBase::HasGroupInput() const
{
    // Edge, analogue and input-unit keys report through their polling number; a light sensor
    // reports if the function now in force has the sensor-result action. Either way a group is
    // needed for the key to count.
    const uint32_t mode = GetKeyModeValue();
    bool reports = false;
    if (mode == KM_EdgeMode || mode == KM_AnalogueInput || mode == KM_InputUnit)
        reports = GetPollingInput() != 0;
    else if (mode == KM_LightSensor)
        reports = (GetKeyData(4 * static_cast<unsigned>(CurrentSetOffset())) & 0xFF) == kActLightSensorResult;
    if (!reports)
        return false;
    uint32_t group = 0;
    GetInputConditionType(group);
    return group != 0;
}

// ---- Defaults and setup -----------------------------------------------------------------------

void CKeyBase::SetDefaults(uint32_t /*flags*/)
{
    // Both branches keep the polling number in the top half of the mode word. A discovered node
    // without the status bit gets mode 0 written directly.
    if (HasFlag(Discovered) && (GetNodeStatus() & kStatusBit30) == 0)
        SetKeyData(kModeWord, GetKeyData(kModeWord) & 0xFFFF0000u, false);
    else
        SetKeyMode(KM_SinglePress, false);
    SetKeyData(kConditionWord, kConditionAlways, false);
    for (unsigned i = 0; i < kFunctionCount; ++i) {
        // Both sets start alike. The second function of each is not used, so a toggle press goes
        // from the first straight to the third.
        const unsigned inSet = i % 3;
        const BigSceneType word(0, 0, inSet == 0 ? 0 : inSet == 1 ? 1 : 14,
                                inSet == 1 ? kActNotUsed : kActSceneRecall);
        SetFunctionWord(i, kActionWordOf, word.Word(), false);
        SetFunctionWord(i, kFadeWordOf, 200, false);
        SetFunctionWord(i, kValueWordOf, 0, false);
        SetFunctionWord(i, kConditionOf, kConditionAlways, false);
    }
}

// Makes the key a modifier with the same action in the first two functions. The rates 256 and 512
// equal the defaults SendKeyHelper falls back on for the first and the secondary function.
void CKeyBase::SetModifierFunctions(uint8_t action)
{
    if (action >= BigSceneType::kFirstInvalidAction) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetKeyData(kModeWord, (GetKeyData(kModeWord) & 0xFFFF0000u) | KM_Modifier, false);
    // The word is the bare action, so its top half is 0 and the function has no group until one is
    // set.
    SetFunctionWord(0, kActionWordOf, action, false);
    SetFunctionWord(0, kFadeWordOf, 256, false);
    SetFunctionWord(1, kActionWordOf, action, false);
    SetFunctionWord(1, kFadeWordOf, 512, false);
}

// ---- Colour-temperature limits ----------------------------------------------------------------

uint16_t CKeyBase::NormaliseColourTemperature(uint32_t value)
{
    // Two ranges are accepted, 20..600 as mirek and 1666..50000 as Kelvin; they cover the same
    // colours, as 1666 K is 600 mirek and 50000 K is 20. A value in the gap goes to the nearer
    // edge: 1000 becomes 600 and 1200 becomes 1666.
    if (value < 20)
        return 20;
    if (value <= 600)
        return static_cast<uint16_t>(value);
    if (value <= 1132)
        return 600;
    if (value <= 1665)
        return 1666;
    if (value <= 50000)
        return static_cast<uint16_t>(value);
    return 50000;
}

namespace {
// One pair of limits serves a whole set: words 8 and 9 for the first, 20 and 21 for the second.
// Words 8 and 20 are also the action words of functions 2 and 5, so the setters replace the low
// half and leave the group above it alone.
unsigned WarmestWord(unsigned function)
{
    return function >= 3 ? 20 : 8;
}
} // namespace

uint16_t CKeyBase::GetWarmestColourTemperature(unsigned function) const
{
    return NormaliseColourTemperature(GetKeyData(WarmestWord(function)) & 0xFFFF);
}

uint16_t CKeyBase::GetCoolestColourTemperature(unsigned function) const
{
    return NormaliseColourTemperature(GetKeyData(WarmestWord(function) + 1) & 0xFFFF);
}

void CKeyBase::SetWarmestColourTemperature(unsigned function, uint32_t value)
{
    // Setting 2700 K (370 mirek) while the coolest limit is 400 mirek would put the limits the
    // wrong way round, so the coolest becomes 2700 as well.
    const unsigned word = WarmestWord(function);
    const uint16_t warmest = NormaliseColourTemperature(value);
    SetKeyData(word, (GetKeyData(word) & 0xFFFF0000u) | warmest, true);
    // The limits are compared as mirek, whichever unit each is given in: the
    // warmest limit is never cooler than the coolest.
    if (ToMirek(GetCoolestColourTemperature(function)) > ToMirek(warmest))
        SetKeyData(word + 1, (GetKeyData(word + 1) & 0xFFFF0000u) | warmest, true);
}

void CKeyBase::SetCoolestColourTemperature(unsigned function, uint32_t value)
{
    // The mirror case: a coolest limit of 2700 K (370 mirek) with a warmest limit of 300 mirek
    // pulls the warmest along to 2700.
    const unsigned word = WarmestWord(function);
    const uint16_t coolest = NormaliseColourTemperature(value);
    SetKeyData(word + 1, (GetKeyData(word + 1) & 0xFFFF0000u) | coolest, true);
    if (ToMirek(GetWarmestColourTemperature(function)) < ToMirek(coolest))
        SetKeyData(word, (GetKeyData(word) & 0xFFFF0000u) | coolest, true);
}

// Packs set point and temperature as (value + 100) * 100, 16 bits each, set point on top. Adding
// 100 keeps a negative offset positive. Byte 128 is offset 0 and gives 10000; temperature byte 0
// is 40 degrees and gives 14000, so the pair is 0x271036B0. A higher temperature byte means fewer
// degrees.
uint32_t CKeyBase::EncodeTemperaturePair(uint8_t setPoint, uint8_t temperature)
{
    const float offset = static_cast<float>(static_cast<int>(setPoint) - 128) * 0.023622047f;
    const float degrees = static_cast<float>(255 - static_cast<int>(temperature)) * 0.15686275f;
    const auto encode = [](float value) {
        return static_cast<uint32_t>(std::lround((static_cast<double>(value) + 100.0) * 100.0)) & 0xFFFF;
    };
    return (encode(offset) << 16) | encode(degrees);
}

// ---- Text-protocol queries --------------------------------------------------------------------

uint32_t CKeyBase::GetBrenikNetDeviceType() const
{
    return GetKeyModeValue() + 1;
}

// Answers three commands from the key's own state, refuses one and hands the rest to the base
// class. On entry replyLength is the room in reply, which must be at least 4 bytes; on success it
// becomes the reply size.
bool CKeyBase::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    const uint16_t command = query.GetCommand();
    if (command != kQueryDeviceType && command != kQueryMeasurement && command != kQueryState) {
        if (command == kQueryNotAnswered)
            return false;
        return CXNode::ServiceBrenikNetQuery(query, reply, replyLength);
    }
    if (reply == nullptr || replyLength < 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t mode = GetKeyModeValue();
    uint32_t answer = 0;
    if (command == kQueryDeviceType) {
        answer = mode + 1;
    } else if (command == kQueryMeasurement) {
        const uint32_t stored = GetLastValue();
        // Modes without a conversion below return the stored value as it is, with all ones meaning
        // that there is none.
        answer = stored;
        if (mode == KM_Slider || mode == KM_AnalogueInput) {
            if (stored <= kLevelMax)
                answer = stored / 512;
        } else if (mode == KM_LightSensor) {
            const uint32_t word = GetKeyData(4 * static_cast<unsigned>(CurrentSetOffset()));
            // Scales 0..254 to percent: 127 gives 50. The product is formed in 64 bits because a
            // large stored value times 100 would not fit 32. A sensor whose current function is
            // unused or has no group answers all ones.
            answer = stored != 0xFFFFFFFF && (word & 0xFF) != kActNotUsed && GroupOf(word) != 0
                         ? static_cast<uint32_t>(uint64_t{stored} * 100 / 254)
                         : 0xFFFFFFFF;
        }
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, KEY_BLUE "SAV_QueryMeasurement: Transient: %u\n",
                 static_cast<unsigned>(answer));
    } else if (mode <= KM_TouchDimSolo) {
        answer = GetActiveState() != 0 ? 1 : 0;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0,
                 KEY_BLUE "SAV_QueryMeasurement: KM_SinglePress etc qReply.d.Word: %u\n",
                 static_cast<unsigned>(answer));
    } else if (mode >= KM_EdgeMode && mode <= KM_Slider) {
        answer = GetLastValue();
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, KEY_BLUE "SAV_QueryMeasurement: KM_EdgeMode etc qReply.d.Word: %u\n",
                 static_cast<unsigned>(answer));
    } else if (mode == KM_PIR) {
        // GetPirRemaining also clears an end that has passed, so this query can change the stored
        // value. Exactly 0 left still counts as presence.
        answer = GetPirRemaining() >= 0 ? 1 : 0;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, KEY_BLUE "SAV_QueryMeasurement: KM_PIR qReply.s.Word: %u\n",
                 static_cast<unsigned>(answer));
    } else {
        answer = 0xFFFFFFFF;
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, KEY_BLUE "SAV_QueryMeasurement: default qReply.d.Word: %u\n",
                 static_cast<unsigned>(answer));
    }
    // The answer is copied in the host's byte order; memcpy is used since reply need not be
    // aligned for a 32-bit write.
    std::memcpy(reply, &answer, sizeof(answer));
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}
