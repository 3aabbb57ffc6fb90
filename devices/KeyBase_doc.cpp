// The key's design document (JSON), its conversion from a 4.2x design, its
// upload to a live router, the renumbering and deletion of the conditions it
// names, and the system diagnostics' checks of light-sensor keys.
#include "devices/KeyBase.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/EngineDebugLog.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/tables/ActionNames.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/BigSceneType.h"
#include "model/DiagnosticsRecord.h"
#include "model/InputTypeNames.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "settings/JSONObject.h"
#include "settings/JsonEncodings.h"
#include "system/XDomain.h"

namespace {

// Passed with the line number to the ReportAssert calls in this code, so that an assertion can be
// traced to its place.
constexpr const char* kModule = "KeyBase_doc";

// Member names by their kJsonKeyNames number.
constexpr size_t kKeyMode = 296;
constexpr size_t kKeyUseMainSet = 297;
constexpr size_t kKeyMainSet = 298;
constexpr size_t kKeyAlternativeSet = 299;
constexpr size_t kKeySetGroup = 300;
constexpr size_t kKeySetBlock = 301;
constexpr size_t kKeyScene = 302;
constexpr size_t kKeyFunction = 304;
constexpr size_t kKeyAction = 305;
constexpr size_t kKeyTargetChannels = 306;
// The three scope names sit next to each other in the table, so a scope is added to this number:
// scope 2 gives entry 309. Reading and writing both rely on that order.
constexpr size_t kKeyScopeNames = 307; // "group", "Block", "Scene": scopes 0, 1, 2
constexpr size_t kKeyFadeTime = 310;
constexpr size_t kKeyFadeRate = 311;
constexpr size_t kKeyDirectProportion = 312;
constexpr size_t kKeyDirectLevel = 313;
constexpr size_t kKeyMainCondition = 314;
constexpr size_t kKeyAlternativeCondition = 315;

// The index is not checked, so callers pass only the constants above or a name number taken from
// kFunctionsByMode.
const char* Name(size_t key)
{
    return kJsonKeyNames[key];
}

// The function objects of each mode: function j of the main set (3 + j of the
// alternative set) is written under the j-th name.
struct ModeFunctions {
    // Entries of names at or beyond count are zero and name no function, so loops over a mode's
    // functions have to stop at count.
    unsigned count;
    size_t names[3];
};
// Indexed by the KeyMode value, so the rows have to stay in the order of that enumeration. In mode
// 4, for example, name 332 stands for function 1 inside the main set and for function 4 inside the
// alternative set; the set object around it tells the two apart.
constexpr ModeFunctions kFunctionsByMode[CKeyBase::kMaxMode + 1] = {
    {1, {303}},           // 0 "Press"
    {2, {316, 317}},      // 1 "Short Press", "Long Press"
    {3, {318, 319, 332}}, // 2 "On Function1", "On Function2", "Off Function"
    {3, {318, 319, 332}}, // 3
    {3, {318, 332, 333}}, // 4 "On Function1", "Off Function", "Continuous"
    {3, {318, 332, 333}}, // 5
    {2, {316, 333}},      // 6 "Short Press", "Continuous"
    {2, {327, 328}},      // 7 "Opening Contact", "Closing Contact"
    {1, {326}},           // 8 "Slider"
    {2, {329, 330}},      // 9 "Rising", "Falling"
    {2, {324, 325}},      // 10 "Step", "Twist"
    {1, {322}},           // 11 "On Trigger"
    {1, {323}},           // 12 "Sensor"
    {1, {326}},           // 13 "Slider"
    {0, {}},              // 14-16: their functions are set by the key's kind, not in documents
    {0, {}},
    {0, {}},
};

// The mode is a 16-bit value from the key data and can lie beyond the table. Such a mode gets the
// empty row, so that its functions are neither written nor read.
const ModeFunctions& FunctionsOf(uint32_t mode)
{
    static constexpr ModeFunctions kNone{0, {}};
    return mode <= CKeyBase::kMaxMode ? kFunctionsByMode[mode] : kNone;
}

// The language texts that named modes 0-13 in documents written before the
// mode names became the language-independent input type names.
constexpr uint32_t kModeTexts[] = {1133, 1134, 1125, 1124, 1127, 1128, 1131, 1130, 1105, 191, 1104, 1132, 8, 1088};

// The group-level codes of the families that "Target Channels In" scopes.
constexpr uint32_t kScopedFamilies[] = {16, 17, 18, 28, 29, 30, 36, 67};

// Expects a code already folded by SplitScopedAction. The block and scene variants of a family
// have codes of their own, which this list does not hold.
bool IsScopedFamily(uint32_t code)
{
    return std::find(std::begin(kScopedFamilies), std::end(kScopedFamilies), code) != std::end(kScopedFamilies);
}

// Taken when a document's "Function" object has no "Action" member.
constexpr uint32_t kActionNotUsed = 34;
constexpr uint32_t kActionDirectProportion = 28;
constexpr uint32_t kActionDirectLevel = 36;
constexpr uint32_t kActionLightSensorResult = 42;
// A direct level is stored in steps of 512 for each percent, so 100 % is 100 * 512 = 51200. Larger
// values are special levels that have no percentage, which is why the document carries them
// unconverted.
constexpr uint32_t kLevelFull = 51200;
constexpr uint32_t kLevelsPerPercent = 512;
constexpr uint32_t kBlockCount = 8;
constexpr uint32_t kNoGroupWord = 0xFFFF;

// A 4.2x key record keeps the key data in field 2; its router's group table
// marks an entry without a group with this number.
constexpr unsigned kLegacyKeyDataField = 2;
constexpr uint16_t kLegacyNoGroup = 0xFFFE;

// The diagnostics passes and the check a light-sensor key fails.
constexpr uint32_t kCountingPass = 0x40000;
constexpr uint32_t kReportingPass = 0x4;
// The bit set in a DiagnosticsRecord's failedChecks. It has the same value as kReportingPass but
// belongs to a different word.
constexpr uint32_t kSharedSensorGroupCheck = 0x4;

// Null until SetEventsNodeTranslator installs a function. It is atomic so that an upload can load
// it while another thread stores it.
std::atomic<CKeyBase::EventsNodeTranslator> g_EventsNodeTranslator{nullptr};

// An empty list asks for the whole document; otherwise only the listed name numbers are written.
// The set and function objects are not tested themselves: they appear when something inside them
// was wanted.
bool Wanted(const std::vector<uint32_t>& keys, size_t key)
{
    return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Takes the length from the value, so a text containing a zero character is not cut short. The
// value has to be a string; callers test IsString first.
std::string TextOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// The router whose conditions and logic a key's references belong to; null
// (without a report) for a key outside a tree.
CXDomain* RouterOf(const CXNode& node)
{
    if (node.GetRootNode() == nullptr)
        return nullptr;
    return dynamic_cast<CXDomain*>(node.GetRouterNode());
}

// Reads word n of the legacy key data, most significant byte first. A word that is not wholly
// inside the data reads as all ones; its upper half is then 0xFFFF, which ConvertFromV4 takes as
// no group. Word 12, for example, needs at least 52 bytes.
uint32_t LegacyWord(const uint8_t* bytes, size_t length, unsigned n)
{
    if (length < 4 * (n + 1))
        return 0xFFFFFFFF;
    const uint8_t* at = bytes + 4 * n;
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

// "HH:MM:SS.hh": the only shape of a fade time that parses to hundredths.
bool IsDurationText(const std::string& text)
{
    // Only the shape is judged: separators at positions 2, 5 and 8, and digits in the other eight
    // places. The length test has to come first, because the later tests index the text directly.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.')
        return false;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

} // namespace

void CKeyBase::SetEventsNodeTranslator(EventsNodeTranslator translator)
{
    // Storing null brings back the initial state, in which an upload passes node ids on unchanged.
    g_EventsNodeTranslator.store(translator);
}

// ---- Design document ----------------------------------------------------------------------

namespace {

// The document form of a condition reference: the router's number of the
// condition (-1 and -2 stand for themselves). A condition the router cannot
// number is written as always met, as the key's own repair would leave it.
int32_t ReferenceNumberOf(const CKeyBase& key, uint32_t reference, int32_t& condition)
{
    // There are two results: condition receives the stored reference (or -1 when the router has no
    // number for it), and the return value is the router's number. AddConditionRef is given both.
    // Always and never return early because they are not nodes a router could number.
    condition = static_cast<int32_t>(reference);
    if (reference == CXNode::kConditionAlways || reference == CXNode::kConditionNever)
        return condition;
    CXDomain* router = RouterOf(key);
    if (router == nullptr) {
        // Outside a router the stored reference is the only number there is.
        ReportAssert(kModule, __LINE__);
        return condition;
    }
    const uint32_t number = router->GetConditionRefNumber(reference);
    if (number == CXNode::kConditionAlways) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Serialize - condition %u of %s has no number; \"Always\" written",
                 static_cast<unsigned>(reference), key.GetNameAtAddress().c_str());
        condition = -1;
    }
    return static_cast<int32_t>(number);
}

// Used for the key's own condition and for those of its functions, so that both take the same
// document form.
void AddCondition(const CKeyBase& key, rapidjson::Value& object, size_t name, uint32_t reference,
                  JsonAllocator& allocator)
{
    int32_t condition = 0;
    const int32_t number = ReferenceNumberOf(key, reference, condition);
    JSONObject::AddConditionRef(object, Name(name), condition, number, allocator);
}

} // namespace

void CKeyBase::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                         const std::vector<uint32_t>& keys)
{
    // The base class writes the members common to nodes first; the key then adds its own to the
    // same object.
    CXNode::Serialize(object, allocator, keys);
    if (!object.IsObject())
        return; // the base has reported it
    const uint32_t mode = GetKeyModeValue();
    // The mode is named by its input type name, which no language changes, so
    // that every mode reads back whatever language the reader uses.
    if (Wanted(keys, kKeyMode))
        JSONObject::AddStringCopy(object, Name(kKeyMode), LookupInputTypeName(static_cast<uint16_t>(mode)), allocator);
    // RepairReference is called with notification on, so exporting a key can change it: a
    // reference that the router's conditions lack is rewritten in the key data before it is put in
    // the document. GetFunctionCondition repairs the functions' references in the same way.
    if (Wanted(keys, kKeyUseMainSet))
        AddCondition(*this, object, kKeyUseMainSet, RepairReference(kConditionWord, true), allocator);

    const ModeFunctions& functions = FunctionsOf(mode);
    for (unsigned set = 0; set < 2; ++set) {
        const bool main = set == 0;
        rapidjson::Value setObject(rapidjson::kObjectType);
        // The result of GetSetGroup is not looked at; the document gets whatever it leaves in
        // group, which starts as 0.
        if (Wanted(keys, kKeySetGroup)) {
            uint32_t group = 0;
            GetSetGroup(main, group);
            JSONObject::AddUInt(setObject, Name(kKeySetGroup), group, allocator);
        }
        if (Wanted(keys, kKeySetBlock)) {
            uint32_t block = 0;
            GetSetBlock(main, block);
            // Blocks are numbered from 0 in the key data and from 1 in the document. Deserialize
            // takes the 1 off again.
            JSONObject::AddUInt(setObject, Name(kKeySetBlock), block + 1, allocator);
        }
        for (unsigned j = 0; j < functions.count; ++j) {
            // The main set holds functions 0-2 and the alternative set 3-5. The second function (j
            // = 1) of the alternative set is therefore function 3 * 1 + 1 = 4.
            const unsigned f = 3 * set + j;
            rapidjson::Value function(rapidjson::kObjectType);
            SerializeFunction(function, f, main, allocator, keys);
            // With a restricted key list a function may end up with no members; it is then left
            // out instead of being written as an empty object. The same holds for the set below.
            if (function.MemberCount() != 0)
                JSONObject::AddMember(setObject, Name(functions.names[j]), function, allocator);
        }
        if (setObject.MemberCount() != 0)
            JSONObject::AddMember(object, Name(main ? kKeyMainSet : kKeyAlternativeSet), setObject, allocator);
    }
}

// Writes one function from its four-word record. The fade and value words are written only when
// the action uses them, since their meaning depends on the action. f has to belong to a function
// the current mode has, because its name is looked up from the mode's row.
void CKeyBase::SerializeFunction(rapidjson::Value& function, unsigned f, bool main,
                                 rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                                 const std::vector<uint32_t>& keys)
{
    const uint32_t word = GetFunctionWord(f, kActionWordOf);
    uint32_t code = word & 0xFF;
    // This changes code in place: a block or scene variant becomes the group-level code and the
    // variant is returned as scope. It has to run before the name lookup and the comparisons
    // below, which work on the folded code.
    const uint32_t scope = SplitScopedAction(code);
    const uint32_t fade = GetFunctionWord(f, kFadeWordOf);
    const uint32_t value = GetFunctionWord(f, kValueWordOf);
    const ModeFunctions& functions = FunctionsOf(GetKeyModeValue());
    EngineFileLog("KeyIndex: %u - Offset: %u - Action: %u\n", static_cast<unsigned>(functions.names[f % 3]), 4 * f,
                  static_cast<unsigned>(code));

    if (Wanted(keys, kKeyFunction)) {
        rapidjson::Value action(rapidjson::kObjectType);
        const char* name = LookupActionName(static_cast<int>(code));
        // Codes without a name (119 and above) are written as their number, so
        // that they too come back.
        if (name[0] != '\0')
            JSONObject::AddStringCopy(action, Name(kKeyAction), name, allocator);
        else
            JSONObject::AddUInt(action, Name(kKeyAction), code, allocator);
        if (IsScopedFamily(code) && scope <= 2)
            JSONObject::AddStringCopy(action, Name(kKeyTargetChannels), Name(kKeyScopeNames + scope), allocator);
        JSONObject::AddMember(function, Name(kKeyFunction), action, allocator);
    }
    // The scene is in bits 8-11 of the action word; the bits above belong to the block. Stored
    // scenes 0-15 are written as 1-16.
    if (Wanted(keys, kKeyScene))
        JSONObject::AddUInt(function, Name(kKeyScene), ((word >> 8) & 0x0F) + 1, allocator);
    if (HasFadeTimeAction(code) && Wanted(keys, kKeyFadeTime))
        JSONObject::AddDuration(function, allocator, Name(kKeyFadeTime), fade);
    // A shift by 9 divides by 512, so 25600 is written as 50 and 51200 as 100. A value above 51200
    // is written as it stands, and the reader can tell it from a percentage because it is far
    // above 100.
    if (code == kActionDirectLevel && Wanted(keys, kKeyDirectLevel))
        JSONObject::AddUInt(function, Name(kKeyDirectLevel), value > kLevelFull ? value : value >> 9, allocator);
    // The stored value is (percent + 100) * 256: 0 is written as -100, 25600 as 0 and 51200 as
    // 100. The cast comes before the subtraction because the unsigned word could not go below
    // zero.
    if (code == kActionDirectProportion && Wanted(keys, kKeyDirectProportion))
        JSONObject::AddInt64(function, Name(kKeyDirectProportion), static_cast<int64_t>(value >> 8) - 100, allocator);
    if (HasFadeRateAction(code) && Wanted(keys, kKeyFadeRate))
        JSONObject::AddUInt(function, Name(kKeyFadeRate), fade, allocator);
    // The two sets use different member names for a function's condition, so the name follows from
    // the set the function is in.
    const size_t condition = main ? kKeyMainCondition : kKeyAlternativeCondition;
    if (Wanted(keys, condition))
        AddCondition(*this, function, condition, GetFunctionCondition(f), allocator);
}

uint32_t CKeyBase::ModeFromText(const std::string& text) const
{
    // The language-independent names are tried first, so a current document is settled here and
    // never depends on the language in use.
    for (uint32_t mode = 0; mode <= kMaxMode; ++mode) {
        if (text == kInputTypeNames[mode])
            return mode;
    }
    // Older documents named the mode in the language they were written in.
    for (uint32_t mode = 0; mode < std::size(kModeTexts); ++mode) {
        // The position in kModeTexts is the mode number, and the texts come from the language in
        // use now. An empty text is passed over, as it would otherwise match a document whose
        // "Mode" is empty.
        const std::string& name = GetLang().GetText(kModeTexts[mode]);
        if (!name.empty() && text == name)
            return mode;
    }
    DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - unknown \"Mode\" '%s' of %s; mode 0 taken", text.c_str(),
             GetNameAtAddress().c_str());
    return KM_SinglePress;
}

void CKeyBase::DeserializeCondition(const rapidjson::Value& holder, size_t key, unsigned word, bool notify)
{
    const rapidjson::Value* value = JSONObject::FindMemberValue(holder, Name(key));
    // A missing member leaves the stored condition as it is, so a partial document changes only
    // what it names.
    if (value == nullptr)
        return;
    if (!value->IsInt64() && !value->IsString()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"%s\" of %s is neither a number nor a text; ignored",
                 Name(key), GetNameAtAddress().c_str());
        return;
    }
    const int32_t number = JSONObject::GetConditionRef(key, holder);
    uint32_t reference = static_cast<uint32_t>(number);
    // Always and never stand for themselves and bypass the router. Any other number is the
    // router's numbering and has to become a node id, the form the key data holds. A number the
    // router does not know gives always, which is logged because the key will then behave
    // differently from the document.
    if (reference != kConditionAlways && reference != kConditionNever) {
        if (CXDomain* router = RouterOf(*this)) {
            reference = router->GetConditionIdFromRef(reference);
            if (reference == kConditionAlways)
                DIAG_LOG(DF_JSON, DL_ERROR, 0,
                         "CKeyBase::Deserialize - \"%s\" of %s names condition %d, which the router lacks; always met",
                         Name(key), GetNameAtAddress().c_str(), static_cast<int>(number) + 1);
        } else {
            // Outside a router the number stands for itself (as it was written).
            ReportAssert(kModule, __LINE__);
        }
    }
    // The old reference has to be read before SetKeyData overwrites it: ConditionRefChanged needs
    // both to move the group bookkeeping from one condition to the other.
    const uint32_t old = GetKeyData(word);
    SetKeyData(word, reference, notify);
    ConditionRefChanged(reference, old);
}

// Collects the action and scene in a copy of the action word and stores it in one write at the
// end. The copy starts from the present word, so the group and block that Deserialize has just set
// survive, as do an action or scene the document does not mention. The fade, value and condition
// words are stored directly.
void CKeyBase::DeserializeFunction(const rapidjson::Value& function, unsigned f, bool main, bool notify)
{
    BigSceneType word(GetFunctionWord(f, kActionWordOf));
    if (const rapidjson::Value* member = JSONObject::FindMemberValue(function, Name(kKeyFunction))) {
        if (!member->IsObject()) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"Function\" of function %u of %s is no object", f,
                     GetNameAtAddress().c_str());
        } else {
            uint32_t action = kActionNotUsed;
            if (const rapidjson::Value* name = JSONObject::FindMemberValue(*member, Name(kKeyAction))) {
                if (name->IsString()) {
                    const int code = LookupActionCode(TextOf(*name));
                    // A name the table does not know must not reach the action word as kNoAction,
                    // so action 0 takes its place and the log keeps the unknown text.
                    action = code == kNoAction ? 0 : static_cast<uint32_t>(code);
                    if (code == kNoAction)
                        DIAG_LOG(DF_JSON, DL_ERROR, 0,
                                 "CKeyBase::Deserialize - unknown action '%s' of %s; action 0 taken", name->GetString(),
                                 GetNameAtAddress().c_str());
                } else if (name->IsUint() && name->GetUint() < BigSceneType::kFirstInvalidAction) {
                    // The counterpart of the numbers SerializeFunction writes for actions that
                    // have no name.
                    action = name->GetUint();
                } else {
                    action = 0;
                    DIAG_LOG(DF_JSON, DL_ERROR, 0,
                             "CKeyBase::Deserialize - \"Action\" of %s is no action; action 0 taken",
                             GetNameAtAddress().c_str());
                }
            }
            if (const rapidjson::Value* target = JSONObject::FindMemberValue(*member, Name(kKeyTargetChannels))) {
                // Scope 0 stands for "group" and also for a text that is not recognised or is no
                // text at all.
                uint32_t scope = 0;
                const std::string text = target->IsString() ? TextOf(*target) : std::string();
                if (text == Name(kKeyScopeNames + 1))
                    scope = 1;
                else if (text == Name(kKeyScopeNames + 2))
                    scope = 2;
                // Undoes the split made on export: the group-level code and the scope give back
                // the variant's own code. For an action outside the scoped families
                // MakeScopedAction reports an assertion and gives 0, which is why the export
                // writes this member only for those families.
                action = MakeScopedAction(action, scope);
            }
            if (action >= BigSceneType::kFirstInvalidAction)
                ReportAssert(kModule, __LINE__);
            word.SetAction(static_cast<uint8_t>(action));
        }
    }
    // The fade and value words mean something only to the actions that use
    // them, and only those are written; a member the action does not use
    // would be kept unseen and lost on the next export.
    uint32_t code = word.Action();
    // Only the folding of code matters here; the returned scope is not needed. The word itself
    // keeps the scoped variant.
    SplitScopedAction(code);
    // Decides whether a member may be read at all. It returns used unchanged, and its other effect
    // is a log line when the document has a member the action does not use. The four pointers
    // below are therefore null both for missing and for unsuitable members.
    const auto belongs = [&](size_t key, bool used) {
        if (!used && JSONObject::FindMemberValue(function, Name(key)) != nullptr)
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CKeyBase::Deserialize - \"%s\" of function %u of %s does not belong to action %u; ignored",
                     Name(key), f, GetNameAtAddress().c_str(), static_cast<unsigned>(code));
        return used;
    };
    const rapidjson::Value* time =
        belongs(kKeyFadeTime, HasFadeTimeAction(code)) ? JSONObject::FindMemberValue(function, Name(kKeyFadeTime)) : nullptr;
    const rapidjson::Value* rate =
        belongs(kKeyFadeRate, HasFadeRateAction(code)) ? JSONObject::FindMemberValue(function, Name(kKeyFadeRate)) : nullptr;
    const rapidjson::Value* level = belongs(kKeyDirectLevel, code == kActionDirectLevel)
                                        ? JSONObject::FindMemberValue(function, Name(kKeyDirectLevel))
                                        : nullptr;
    const rapidjson::Value* proportion = belongs(kKeyDirectProportion, code == kActionDirectProportion)
                                             ? JSONObject::FindMemberValue(function, Name(kKeyDirectProportion))
                                             : nullptr;
    if (const rapidjson::Value* scene = JSONObject::FindMemberValue(function, Name(kKeyScene))) {
        // Document scenes start at 1 and stored ones at 0. A 0 is refused because subtracting 1
        // would wrap, and 256 is the largest value whose stored form (255) fits the byte.
        if (scene->IsUint() && scene->GetUint() >= 1 && scene->GetUint() <= 0x100)
            word.SetScene(static_cast<uint8_t>(scene->GetUint() - 1));
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CKeyBase::Deserialize - \"Scene\" of function %u of %s is no scene; ignored", f,
                     GetNameAtAddress().c_str());
    }
    if (time != nullptr) {
        std::string text = time->IsString() ? TextOf(*time) : std::string();
        // A duration of whole seconds is written without its hundredths.
        if (text.size() == 8)
            text += ".00";
        if (IsDurationText(text))
            SetFunctionWord(f, kFadeWordOf, JSONObject::ParseTimeWithSunOffset(text, std::string()), notify);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CKeyBase::Deserialize - \"Fade Time\" of function %u of %s is no duration; ignored", f,
                     GetNameAtAddress().c_str());
    }
    if (rate != nullptr) {
        // Fade time and fade rate share the function's fade word, and the action decides how it is
        // read. If an action used both and the document gave both, the rate would stand, being
        // stored second.
        if (rate->IsUint())
            SetFunctionWord(f, kFadeWordOf, rate->GetUint(), notify);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CKeyBase::Deserialize - \"Fade Rate\" of function %u of %s is no number; ignored", f,
                     GetNameAtAddress().c_str());
    }
    if (level != nullptr) {
        // A percentage, or one of the special levels above the range as written.
        if (level->IsUint() && level->GetUint() <= 100)
            SetFunctionWord(f, kValueWordOf, level->GetUint() * kLevelsPerPercent, notify);
        else if (level->IsUint() && level->GetUint() > kLevelFull && level->GetUint() <= 0xFFFF)
            SetFunctionWord(f, kValueWordOf, level->GetUint(), notify);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CKeyBase::Deserialize - \"Direct Level\" of function %u of %s is no level; ignored", f,
                     GetNameAtAddress().c_str());
    }
    if (proportion != nullptr) {
        // The range is tested before the shift so that the sum stays within 0-200. For example,
        // -25 is stored as 75 * 256 = 19200 and 100 as 51200.
        if (proportion->IsInt64() && proportion->GetInt64() >= -100 && proportion->GetInt64() <= 100)
            SetFunctionWord(f, kValueWordOf, static_cast<uint32_t>(proportion->GetInt64() + 100) << 8, notify);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CKeyBase::Deserialize - \"Direct Proportion\" of function %u of %s is out of range; ignored", f,
                     GetNameAtAddress().c_str());
    }
    // The condition is word 3 of the function's record, so function 4 has it in key data word 4 *
    // 4 + 3 = 19.
    DeserializeCondition(function, main ? kKeyMainCondition : kKeyAlternativeCondition, 4 * f + kConditionOf, notify);
    SetKeyRecordWord(f, word.Word(), notify);
}

// Reads the document in a fixed order: the mode first, since it decides which function names are
// looked for; then the key's condition; then, for each set, group and block before the functions,
// which take over the action word as these leave it. Missing members keep their present values,
// and a member of the wrong type is logged and passed over without stopping the rest.
void CKeyBase::Deserialize(const rapidjson::Value& object, bool notify)
{
    CXNode::Deserialize(object, notify);
    if (!object.IsObject())
        return;
    if (const rapidjson::Value* mode = JSONObject::FindMemberValue(object, Name(kKeyMode))) {
        if (mode->IsString())
            SetKeyMode(ModeFromText(TextOf(*mode)), notify);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"Mode\" of %s is no text; the mode stays",
                     GetNameAtAddress().c_str());
    }
    DeserializeCondition(object, kKeyUseMainSet, kConditionWord, notify);

    // Read after the mode has been stored. When the document has no mode, the key's present one
    // chooses the names; functions written under names that mode does not have are not looked at.
    const ModeFunctions& functions = FunctionsOf(GetKeyModeValue());
    for (unsigned set = 0; set < 2; ++set) {
        const bool main = set == 0;
        const char* setName = Name(main ? kKeyMainSet : kKeyAlternativeSet);
        const rapidjson::Value* setObject = JSONObject::FindMemberValue(object, setName);
        if (setObject == nullptr)
            continue;
        if (!setObject->IsObject()) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"%s\" of %s is no object; ignored", setName,
                     GetNameAtAddress().c_str());
            continue;
        }
        if (const rapidjson::Value* group = JSONObject::FindMemberValue(*setObject, Name(kKeySetGroup))) {
            if (group->IsUint())
                SetSetGroup(main, group->GetUint(), notify);
            else
                DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"group\" of \"%s\" of %s is no group; ignored",
                         setName, GetNameAtAddress().c_str());
        }
        if (const rapidjson::Value* block = JSONObject::FindMemberValue(*setObject, Name(kKeySetBlock))) {
            // Document blocks 1-8 become 0-7. The lower bound also keeps a 0 from wrapping when 1
            // is taken off.
            if (block->IsUint() && block->GetUint() >= 1 && block->GetUint() <= kBlockCount)
                SetSetBlock(main, block->GetUint() - 1, notify);
            else
                DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"Block\" of \"%s\" of %s is no block; ignored",
                         setName, GetNameAtAddress().c_str());
        }
        for (unsigned j = 0; j < functions.count; ++j) {
            const unsigned f = 3 * set + j;
            const char* name = Name(functions.names[j]);
            const rapidjson::Value* function = JSONObject::FindMemberValue(*setObject, name);
            if (function == nullptr)
                continue;
            if (!function->IsObject()) {
                DIAG_LOG(DF_JSON, DL_ERROR, 0, "CKeyBase::Deserialize - \"%s\" of \"%s\" of %s is no object; ignored",
                         name, setName, GetNameAtAddress().c_str());
                continue;
            }
            // The function number gives the place in the key data, while main only chooses the
            // name of the condition member.
            DeserializeFunction(*function, f, main, notify);
        }
    }
}

// ---- 4.2x import ------------------------------------------------------------------------------

uint32_t CKeyBase::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    // The base class's result is returned at the end whatever becomes of the key data and the
    // groups.
    const uint32_t converted = CXNode::ConvertFromV4(legacy);
    // The legacy key data has the layout of the key data.
    const uint16_t theirs = legacy->GetFieldLength(kLegacyKeyDataField);
    // Only the length both fields have is copied; if the legacy field is shorter, the key's
    // remaining words keep their values.
    const uint16_t length = std::min(theirs, GetFieldLength(kKeyDataField));
    std::vector<uint8_t> bytes(theirs);
    // The end position is inclusive, so an empty field has to be left out or theirs - 1 would
    // wrap. After a failed read the buffer is emptied; LegacyWord then gives all ones and both
    // sets end without a group.
    if (theirs != 0 && !legacy->GetFieldData(kLegacyKeyDataField, 0, static_cast<uint16_t>(theirs - 1), bytes.data()))
        bytes.clear();
    if (length != 0 && !bytes.empty() && GetNodeData() != nullptr) {
        // SetField is given first and last positions that count from the field's offset, both
        // inclusive: a full field of 28 words is 112 bytes, at to at + 111.
        const uint16_t at = GetNodeData()->GetFieldOffset(kKeyDataField);
        SetFieldResult result;
        SetField(result, kKeyDataField, bytes.data(), false, at, static_cast<uint16_t>(at + length - 1));
    }
    // The action words name their groups by the index in the legacy router's
    // group table; only the table gives the group number. A group the table
    // cannot give is no group here rather than the group its index would name.
    const LegacyGroupIdLookup lookup = GetLegacyGroupIdLookup();
    for (unsigned set = 0; set < 2; ++set) {
        const bool main = set == 0;
        // Words 0 and 12 are the action words of functions 0 and 3, the first of each set. Their
        // group index, in the upper 16 bits, is taken for the whole set. It is read from the
        // legacy bytes and not from the key data, which SetSetGroup is changing in this loop.
        const uint32_t index = LegacyWord(bytes.data(), bytes.size(), main ? 0 : 12) >> 16;
        if (index == kNoGroupWord) {
            SetSetGroup(main, 0, false);
            continue;
        }
        uint16_t id = 0;
        if (lookup == nullptr || !lookup(legacy, index, id)) {
            ReportAssert(kModule, __LINE__);
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "CKeyBase::ConvertFromV4 - group %u of %s is not in its router's table; no group",
                     static_cast<unsigned>(index), GetNameAtAddress().c_str());
            SetSetGroup(main, 0, false);
            continue;
        }
        // The table's numbers start at 0 and group numbers at 1, where 0 means no group. A table
        // number of 4 becomes group 5, and the table's own mark for no group becomes 0.
        SetSetGroup(main, id == kLegacyNoGroup ? 0 : static_cast<uint32_t>(id) + 1, false);
    }
    return converted;
}

// ---- Upload -------------------------------------------------------------------------------------

bool CKeyBase::UploadClassData(uint32_t context)
{
    // The context carries nothing but the notify flag here.
    const bool notify = context != 0;
    auto* design = dynamic_cast<CKeyBase*>(GetMatchedNode());
    // Without a matching design key there is nothing to take over; the live key stays as it is and
    // the result is still true.
    if (design == nullptr || GetNodeData() == nullptr)
        return true;
    // The design's key data replaces the live key's: its own groups go first,
    // so that no group keeps a member that names it no more.
    ReleaseAllGroups(notify);
    bool changed = false;
    if (const uint16_t length = std::min(GetFieldLength(kKeyDataField), design->GetFieldLength(kKeyDataField))) {
        const uint16_t at = GetNodeData()->GetFieldOffset(kKeyDataField);
        SetFieldResult result;
        SetField(result, kKeyDataField, design->GetFieldPointer(kKeyDataField), notify, at,
                 static_cast<uint16_t>(at + length - 1));
        // Records whether the copy altered any data. The flag is used only for the log line at the
        // end; the return value does not depend on it.
        changed = result.changed;
    }

    // The conditions are the routing-entry container's nodes: their ids are
    // translated to the live router's.
    CXNode* events = GetRootNode() != nullptr ? GetEventsNode() : nullptr;
    if (events == nullptr)
        ReportAssert(kModule, __LINE__);
    // Loaded once, so that all conditions of this upload go through the same translator even if
    // another one is installed meanwhile.
    const EventsNodeTranslator translator = g_EventsNodeTranslator.load();
    auto translate = [events, translator](uint32_t id) {
        return events != nullptr && translator != nullptr ? translator(events, id) : id;
    };
    const uint32_t designCondition = design->GetKeyData(kConditionWord);
    // The copy above put the design's ids in the live key; this and the loop below replace them.
    // The |= form matters: the right-hand side always runs, whereas a short-circuit || would skip
    // the write once changed is true.
    changed |= SetKeyData(kConditionWord, translate(designCondition), notify);
    for (unsigned f = 0; f < kFunctionCount; ++f) {
        const uint32_t condition = design->GetFunctionWord(f, kConditionOf);
        // Always and never mean the same in both routers, so what the copy brought can stay.
        if (condition != kConditionAlways && condition != kConditionNever)
            changed |= SetFunctionWord(f, kConditionOf, translate(condition), notify);
    }

    // The copy brought the design's group numbers along; the live groups are
    // joined by name below.
    ReleaseAllGroups(notify);
    CXNode* liveRouter = GetRootNode() != nullptr ? GetRouterNode() : nullptr;
    CXNode* designRouter = design->GetRootNode() != nullptr ? design->GetRouterNode() : nullptr;
    CXNode* liveGroups = liveRouter != nullptr ? liveRouter->GetChild(CXDomain::kGroupsId) : nullptr;
    CXNode* designGroups = designRouter != nullptr ? designRouter->GetChild(CXDomain::kGroupsId) : nullptr;
    if (liveGroups == nullptr || designGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        // With the design's condition at always, the alternative set cannot be chosen, so only
        // functions 0-2 join groups and functions 3-5 stay without the group the release above
        // took from them.
        const unsigned count = designCondition == kConditionAlways ? 3 : kFunctionCount;
        for (unsigned f = 0; f < count; ++f) {
            // The number is taken from the design key because the live key's own was cleared by
            // the release. It counts only in the design's router: group 7 there may be group 12 in
            // the live one.
            const uint32_t group = design->GetFunctionWord(f, kActionWordOf) >> 16;
            if (group == 0 || group == kNoGroupWord)
                continue;
            const uint32_t live = SyncChildNameBetweenParents(group, liveGroups, designGroups);
            // A result of 0 or 0xFFFF gives no live group to join, and the function is left
            // without one. SetInputGroup is used instead of a plain write so that the group gains
            // the key as a member too.
            if (live != 0 && live != kNoGroupWord)
                changed |= SetInputGroup(live, f, notify);
        }
    }
    DIAG_LOG(DF_NODES, DL_DETAIL, 0, "CKeyBase::UploadClassData - %s %s", GetNameAtAddress().c_str(),
             changed ? "changed" : "unchanged");
    return true;
}

// ---- Conditions renumbered or deleted ----------------------------------------------------------

void CKeyBase::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference)
{
    // A renumbering to the same reference would change nothing, so it is reported as a caller's
    // mistake and the hardware is not bothered.
    if (oldReference == newReference) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The reference may stand in several places at once, so the key's condition and all six
    // functions are compared, including functions the present mode does not use.
    if (GetKeyData(kConditionWord) == oldReference)
        SetKeyData(kConditionWord, newReference, true);
    for (unsigned f = 0; f < kFunctionCount; ++f) {
        if (GetFunctionWord(f, kConditionOf) == oldReference)
            SetFunctionWord(f, kConditionOf, newReference, true);
    }
    // The checksum and the hardware are brought up to date once, after all the words have been
    // changed.
    UpdateCRC(0);
    UpdateHardware(true, true);
}

void CKeyBase::RemoveConditionRef(uint32_t reference, bool notify)
{
    // A deleted condition becomes always met. For the key's own condition this means that the main
    // set is used from now on; for a function's condition, that it no longer holds the function
    // back.
    if (GetKeyData(kConditionWord) == reference)
        SetKeyData(kConditionWord, kConditionAlways, notify);
    for (unsigned f = 0; f < kFunctionCount; ++f) {
        if (GetFunctionWord(f, kConditionOf) == reference)
            SetFunctionWord(f, kConditionOf, kConditionAlways, notify);
    }
    UpdateHardware(true, true);
}

// ---- Diagnostics --------------------------------------------------------------------------------

void CKeyBase::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t flags, std::vector<uint32_t>& counters)
{
    // The base class goes first and may already have put a record for this node in the list; the
    // key's finding is merged into it below.
    CXNode::GetDiagnosticsData(list, flags, counters);
    if ((flags & (kCountingPass | kReportingPass)) == 0)
        return;
    // Two light sensors reporting to one group fight over its level.
    if (GetKeyModeValue() != KM_LightSensor || (GetFunctionWord(0, kActionWordOf) & 0xFF) != kActionLightSensorResult)
        return;
    uint32_t group = 0;
    // Only the group is wanted, the first one among the active functions; whether the others agree
    // with it is not asked. Group 0 means the sensor reports to none and cannot clash.
    GetInputConditionType(group);
    if (group == 0)
        return;
    // The check needs two rounds over the keys with the same counters: the first counts the
    // sensors of each group and the second reports. In a single round the first of two sensors on
    // group 5 would still see a count of 1 and go unreported; after a full count both see 2.
    if (flags & kCountingPass) {
        // The counters are indexed by group number and grow as needed, so group 5 needs six
        // entries.
        if (counters.size() <= group)
            counters.resize(static_cast<size_t>(group) + 1, 0);
        ++counters[group];
    }
    // The size is tested because the counters may not reach this group when no counting pass came
    // before.
    if ((flags & kReportingPass) && group < counters.size() && counters[group] > 1) {
        auto record =
            std::find_if(list.begin(), list.end(), [this](const DiagnosticsRecord& r) { return r.node == this; });
        // One record per node: a further failed check adds its bit to the node's record, and a new
        // record is made only when there is none.
        if (record != list.end())
            record->failedChecks |= kSharedSensorGroupCheck;
        else
            list.push_back(DiagnosticsRecord{this, kSharedSensorGroupCheck});
    }
}

bool CKeyBase::IsGroupAndPollingInputUnique(const std::vector<CXNode*>& keys, const CXNode* key)
{
    // Held to the end of the method, so that the liveness tests and the use of the nodes they pass
    // fall under one lock.
    CCSLockGuard global(&GetGlobalLock(), "CKeyBase::IsGroupAndPollingInputUnique");
    // A missing or deleted key, or below a node of another class, has nothing to clash with and
    // counts as unique.
    if (key == nullptr || IsNodeAlive(key) == nullptr)
        return true;
    const auto* subject = dynamic_cast<const CKeyBase*>(key);
    if (subject == nullptr)
        return true;
    uint32_t group = 0;
    subject->GetInputConditionType(group);
    const uint16_t input = subject->GetPollingInput();
    unsigned count = 0;
    for (const CXNode* node : keys) {
        if (node == nullptr || IsNodeAlive(node) == nullptr)
            continue;
        const auto* other = dynamic_cast<const CKeyBase*>(node);
        if (other == nullptr)
            continue;
        uint32_t otherGroup = 0;
        other->GetInputConditionType(otherGroup);
        if (otherGroup == group && other->GetPollingInput() == input)
            ++count;
    }
    // The key itself is expected to be in the list and matches its own group and input, so a count
    // of 1 is the unique case and 2 means that another key shares them.
    return count < 2;
}

// ---- Device panels ---------------------------------------------------------------------------

void CKeyBase::FindRoutingEntry(uint8_t action, CXNode*& events, CXNode*& entry) const
{
    // Cleared first, so that the early returns below leave both results null.
    events = nullptr;
    entry = nullptr;
    // The active set as the key's (repaired) condition chooses it.
    const BigSceneType word(GetFunctionWord(static_cast<unsigned>(CurrentSetOffset()), kActionWordOf));
    // A trigger needs one definite group; with no group or all groups there is no entry to look
    // for.
    if (word.Group() == BigSceneType::kNoGroup || word.Group() == BigSceneType::kAllGroups)
        return;
    // Bit 15 marks a word whose upper bits hold no block, and block 0 is used for it. Otherwise
    // the block is 0-7: a word with 0x3000 in its low half gives block 3.
    const uint8_t block = (word.Word() & 0x8000) != 0 ? 0 : static_cast<uint8_t>((word.Word() >> 12) & 0x0F);
    // The key's scene is left out: the trigger is built with scene 0, from the key's group and
    // block and the caller's action.
    const BigSceneType trigger(word.Group(), block, 0, action);
    CXNode* container = GetRootNode() != nullptr ? GetEventsNode() : nullptr;
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The container is handed over before the search, so the caller has it whatever the search
    // gives.
    events = container;
    entry = FindForwardEntry(container, trigger.Word(), true);
}
