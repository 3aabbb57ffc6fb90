// The JSON form of a routing entry: one object per entry, the node's own
// members first, then the entry's by node kind. Reading takes every member as
// optional; a member of the wrong type or out of range is logged and left out,
// so a foreign or hand-edited document never reads garbage into the record.
#include "logic/XEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/EscapedText.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "foundation/tables/JsonKeyNames.h"
#include "logic/RoutingEntryImport.h"
#include "logic/RoutingEntryTypeTexts.h"
#include "model/LanguageTextMaps.h"
#include "model/BigSceneType.h"
#include "settings/JSONObject.h"
#include "settings/JsonEncodings.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/LocalDomain.h"

namespace {

constexpr const char* kModule = "XEvent_w";

// Key numbers of the entry's top-level members (and of the members the
// key-numbered readers take).
enum EntryKey : uint32_t {
    // A number serves twice: as index into the table of member names and as filter in the key list
    // given to Serialize. The enum and the table have to stay in step.
    kKeyType = 38,
    kKeyTrigger = 39,
    kKeyAction = 43,
    kKeyConditionRef = 44,
    kKeyAllowFurtherRouting = 45,
    kKeyCancelTrigger = 95,
    kKeyLogCancelledTrigger = 96,
    kKeyEnableLEDTellback = 97,
    kKeyLinkDuration = 98,
    kKeyFadeTime = 99,
    kKeyTimeouts = 100,
    kKeyFadeTimes = 104,
    kKeyLightLevelInhibits = 108,
    kKeyPresenceChecking = 111,
    kKeyPresenceFromOff = 112,
    kKeyAbsenceFromOn = 113,
    kKeyCalledAtPowerUp = 118,
    kKeyScaling = 120,
    kKeyResponseRates = 122,
    kKeyDeadBandSize = 125,
    kKeyTargetLevels = 127,
    kKeyLightsOffLevels = 129,
    kKeySourceLevels = 131,
    kKeyOutput = 134,
    kKeyTransmissionRouter = 135,
    kKeySettings = 147,
    kKeyAzimuthProfile = 150,
    kKeyElevationProfile = 153,
    kKeyDestinationIp = 154,
    kKeyEthernetOutput = 167,
};

// Looks the name up without a range check, so the number must be a valid index of the table.
const char* Key(uint32_t key) { return kJsonKeyNames[key]; }

// ---- Value texts ----------------------------------------------------------------------------------
// The words are the English language texts, taken once: a document carries
// the same words whatever language the user interface shows, so it reads back
// in any other.

struct ValueTexts {
    // The pair holds functions, not maps, so the maps are first asked for at a lookup and not
    // while the constants below are initialised.
    const ToTextMap& (*toText)();
    const FromTextMap& (*fromText)();
};

const ValueTexts kSomfyCommands{&BlindCommandToText, &BlindCommandFromText};
const ValueTexts kQMotionCommands{&QMotionCommandToText, &QMotionCommandFromText};
const ValueTexts kDestinationTypes{&BlindDestinationTypeToText, &BlindDestinationTypeFromText};
const ValueTexts kIPProtocols{&IpProtocolToText, &IpProtocolFromText};

// The Somfy commands that carry a position, and those that carry a duration.
constexpr uint8_t kSomfyMoveToPosition = 1;
// For these two commands the position byte of a scene holds a time in tenths of a second, so the
// same byte is written as "duration" instead of "position".
constexpr uint8_t kSomfyUpForTime = 2;
constexpr uint8_t kSomfyDownForTime = 3;
constexpr uint8_t kQMotionPosition = 5;
// Also the value that an unknown destination text leaves behind when Deserialize reads it, since
// the variable there starts at 0.
constexpr uint32_t kDestinationAddress = 0;
constexpr uint32_t kDestinationGroup = 1;
constexpr uint16_t kProtocolTCP = 1;

// The way out to the document; ValueOfText is the way back. Both take the same ValueTexts pair, so
// that the two directions use matching maps.
std::string TextOfValue(const ValueTexts& texts, uint32_t value)
{
    return LookupToText(texts.toText(), static_cast<int>(value));
}

// An unknown text returns false and leaves the value alone. Callers rely on that: they preset a
// default, such as TCP for the protocol or 0 for a command, and ignore the result.
bool ValueOfText(const ValueTexts& texts, const std::string& text, uint32_t& value)
{
    const FromTextMap& map = texts.fromText();
    const auto it = map.find(text);
    if (it == map.end())
        return false;
    value = static_cast<uint32_t>(it->second);
    return true;
}

// ---- Shared helpers -----------------------------------------------------------------------------

constexpr size_t kSomfyScenes = 17;
constexpr size_t kQMotionScenes = 16;
// Serialize writes this many values, while Deserialize takes up to kElevationTable of them, so an
// array of 17 is read to its end.
constexpr size_t kElevationEntries = 16;
constexpr size_t kElevationTable = 17; // entries 0-16 exist
constexpr size_t kScenesWithLevels = 12;
constexpr size_t kOpenLoopScenes = 16;
constexpr size_t kAbsenceElements = 14;
// One below the largest 16-bit number, so moving groups by an offset can never produce 0xFFFF.
constexpr uint32_t kHighestGroup = 0xFFFE;

// Element i of "sceneAbsenceChecking" and its bit of word 15: elements 1-12
// are bits 0-11, elements 13 and 14 bits 14 and 15.
constexpr uint32_t AbsenceBit(size_t element) { return element < 12 ? element : element + 2; }

// The record keeps the address in host order, while the converter expects the stored order, hence
// the step through IPv4. EntryReader::Address goes the opposite way.
std::string IPv4Text(uint32_t hostWord)
{
    std::string text;
    IPv4ToString(IPv4(hostWord).Stored(), text);
    return text;
}

// Capital digits without prefix or leading zeros: 171 becomes "AB". Eight digits are the most a
// 32-bit value gives, which is also the limit EntryReader::Hex accepts.
std::string HexText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// ---- The data packet ----------------------------------------------------------------------------

std::string PacketText(const uint8_t* bytes, uint16_t count, bool hex)
{
    // "\x" and two digits a byte is the longest form.
    char text[4 * CXEventBase::kDataPacketSize + 4];
    // The string is built from the returned count and not up to the first zero.
    const uint16_t written = BytesToEscapedText(bytes, count, text, sizeof text, hex);
    return std::string(text, written);
}

// Repairs a copy and compares it with the source: any difference means that the text held bytes
// that are not valid UTF-8.
bool IsValidUtf8(const std::string& text)
{
    std::string checked = text;
    ReplaceInvalidUtf8(checked);
    return checked == text;
}

// Whether the entry's packet text parser turns the text back into exactly these bytes.
bool ReadsBackAs(const std::string& text, const uint8_t* bytes, uint16_t count)
{
    // A text that starts with a backslash and an x is taken for hex pairs, even if it was written
    // as escaped text. This is what exposes the packets that cannot be written as text.
    const bool hex = text.size() >= 2 && text[0] == '\\' && text[1] == 'x';
    uint8_t read[CXEventBase::kDataPacketSize] = {};
    uint16_t readCount = 0;
    // The conditions run from left to right: the count must agree before the bytes are compared,
    // so no more of the buffer is looked at than was filled.
    return EscapedTextToBytes(read, text.c_str(), hex, readCount) && readCount == count &&
           std::memcmp(read, bytes, count) == 0;
}

// The packet as the text the entry's parser reads back byte for byte: hex
// pairs when the entry says so, else escaped text, unless that text would not
// come back the same (a first byte 0, a leading control character, which the
// parser would take for hex) or holds bytes that are not UTF-8, which no JSON
// text may carry: then hex pairs.
std::string DataPacketText(const CXEventBase& entry)
{
    const uint8_t* packet = entry.GetDataPacket();
    // An entry without a packet gives an empty text, the same as a packet with nothing but zeros
    // and no stored length.
    if (packet == nullptr)
        return std::string();
    uint16_t length = entry.GetDataPacketLength();
    if (length == 0) {
        // A length never stored: the bytes up to the last non-zero one, none for an empty packet.
        const bool empty = std::all_of(packet, packet + CXEventBase::kDataPacketSize, [](uint8_t b) { return b == 0; });
        length = empty ? 0 : entry.GetSendLength();
    }
    // Both the text buffer in PacketText and the read buffer in ReadsBackAs are sized for
    // kDataPacketSize bytes, so a larger stored length is cut here before either is used.
    length = std::min<uint16_t>(length, CXEventBase::kDataPacketSize);
    // An entry set to hex skips the attempt with escaped text altogether, even if its packet would
    // be readable.
    if (!entry.GetOptionBit(CXEventBase::kOptHexPacket)) {
        const std::string text = PacketText(packet, length, false);
        if (IsValidUtf8(text) && ReadsBackAs(text, packet, length))
            return text;
    }
    // The last resort and the form for entries set to hex. It carries any byte value, so it needs
    // no check for reading back.
    return PacketText(packet, length, true);
}

// ---- Writing ------------------------------------------------------------------------------------

void AddConditionMember(rapidjson::Value& object, const char* name, const CXNode& entry, uint32_t reference,
                        JsonAllocator& allocator)
{
    int32_t condition = static_cast<int32_t>(reference);
    int32_t referenceNumber = 0;
    // Always and never are no conditions of the router, so they are passed on as they are, with 0
    // as their number and without a lookup.
    if (condition != kConditionAlways && condition != kConditionNever) {
        CXDomain* local = LocalDomainOf(entry);
        referenceNumber = local != nullptr ? static_cast<int32_t>(local->GetConditionRefNumber(reference))
                                           : kConditionAlways;
        // A condition the local router does not hold reads as always met.
        if (referenceNumber == kConditionAlways)
            condition = kConditionAlways;
    }
    JSONObject::AddConditionRef(object, name, condition, referenceNumber, allocator);
}

// An empty vector gives an empty array, not a missing member.
void AddByteArray(rapidjson::Value& object, const char* name, const std::vector<uint8_t>& bytes,
                  JsonAllocator& allocator)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (uint8_t byte : bytes)
        array.PushBack(rapidjson::Value(static_cast<uint64_t>(byte)), allocator);
    JSONObject::AddMember(object, name, array, allocator);
}

// ---- Reading ------------------------------------------------------------------------------------

std::string TextOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The action code a "type" value names: a text through the type texts, a
// number from 0 to 255 as itself; false (code unchanged) for anything else,
// an unknown text included: taken as code 0 it would turn the entry's words
// into those of a scene redirect.
bool TypeCodeOf(const rapidjson::Value& type, uint8_t& code)
{
    if (type.IsString()) {
        const uint8_t named = RoutingEntryTypeCode(TextOf(type));
        // kNoAction is the answer for a text that is not in the table; it must not get into the
        // code, which keeps the caller's value.
        if (named == kNoAction)
            return false;
        code = named;
        return true;
    }
    // IsUint already turns away negative numbers and fractions, so the limit is the one test left:
    // 255 is taken, 256 is not.
    if (type.IsUint() && type.GetUint() <= 0xFF) {
        code = static_cast<uint8_t>(type.GetUint());
        return true;
    }
    return false;
}

// The reader's view of one entry object: each member checked for its type
// and range before it is read; one that fails is logged and left out.
class EntryReader {
public:
    // Keeps a reference and no copy, so the entry must outlive the reader. Deserialize holds the
    // reader as a local variable of the entry's own method.
    explicit EntryReader(const CXEvent& entry) : m_Entry(entry) {}

    // The second text completes a sentence that starts with the member's name and the entry's
    // name, so it has to begin with a verb. Refuse only logs; leaving the value out is up to the
    // caller.
    void Refuse(const char* name, const char* what) const
    {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CXEvent::Deserialize - \"%s\" of %s %s; left out", name,
                 m_Entry.GetNameAtAddress().c_str(), what);
    }

    // Null stands for an absent member. This is not an error and is not logged, as every member is
    // optional.
    static const rapidjson::Value* Member(const rapidjson::Value& holder, const char* name)
    {
        return JSONObject::FindMemberValue(holder, name);
    }

    // Returns null for an absent member and for one of the wrong type, and logs just the second.
    // Callers can therefore open a group of members with a single test.
    const rapidjson::Value* Object(const rapidjson::Value& holder, const char* name) const
    {
        const rapidjson::Value* value = Member(holder, name);
        if (value != nullptr && !value->IsObject()) {
            Refuse(name, "is no object");
            return nullptr;
        }
        return value;
    }

    const rapidjson::Value* Array(const rapidjson::Value& holder, const char* name) const
    {
        const rapidjson::Value* value = Member(holder, name);
        if (value != nullptr && !value->IsArray()) {
            Refuse(name, "is no array");
            return nullptr;
        }
        return value;
    }

    // The output is written only on success. Callers reuse one string for several members, so its
    // content counts only after a result of true.
    bool Text(const rapidjson::Value& holder, const char* name, std::string& out) const
    {
        const rapidjson::Value* value = Member(holder, name);
        if (value == nullptr)
            return false;
        if (!value->IsString()) {
            Refuse(name, "is no text");
            return false;
        }
        // Taken with its length, so a zero character inside the JSON text does not cut it short.
        out = TextOf(*value);
        return true;
    }

    // A whole number from 0 to the limit.
    bool Unsigned(const rapidjson::Value& holder, const char* name, uint32_t limit, uint32_t& out) const
    {
        const rapidjson::Value* value = Member(holder, name);
        if (value == nullptr)
            return false;
        // IsUint comes first, because GetUint may be called only on a value that passes it. It
        // also excludes -1, 1.5 and numbers that need more than 32 bits.
        if (!value->IsUint() || value->GetUint() > limit) {
            Refuse(name, "is no whole number in range");
            return false;
        }
        out = value->GetUint();
        return true;
    }

    // A 32-bit word: a whole number from INT32_MIN to UINT32_MAX, a negative
    // one as its two's complement (-1 and -2 name no condition).
    bool Word(const rapidjson::Value& holder, const char* name, uint32_t& out) const
    {
        const rapidjson::Value* value = Member(holder, name);
        if (value == nullptr)
            return false;
        // Numbers from 0 upwards are all caught by the first test, so the second sees negative
        // ones alone: -2 is stored as 0xFFFFFFFE.
        if (value->IsUint())
            out = value->GetUint();
        else if (value->IsInt())
            out = static_cast<uint32_t>(value->GetInt());
        else {
            Refuse(name, "is no 32-bit whole number");
            return false;
        }
        return true;
    }

    // One byte of a table from a number: 0 to 255, or -128 to -1 for a signed byte.
    static bool ByteOf(const rapidjson::Value& value, bool allowSigned, uint8_t& out)
    {
        // Fractions and numbers beyond the range of int fail here, before GetInt is called.
        if (!value.IsInt())
            return false;
        const int number = value.GetInt();
        // The upper limit is 255 in both cases, so a signed byte can be given in two ways: -5 and
        // 251 both end as 0xFB.
        if (number > 255 || number < (allowSigned ? -128 : 0))
            return false;
        out = static_cast<uint8_t>(number);
        return true;
    }

    // The checked form of ByteOf for a named member. An absent member returns false silently, a
    // bad one with a log line, and in both cases the output keeps its old value.
    bool Byte(const rapidjson::Value& holder, const char* name, bool allowSigned, uint8_t& out) const
    {
        const rapidjson::Value* value = Member(holder, name);
        if (value == nullptr)
            return false;
        if (!ByteOf(*value, allowSigned, out)) {
            Refuse(name, "is no byte value");
            return false;
        }
        return true;
    }

    // true only for the JSON value true.
    static bool Flag(const rapidjson::Value& holder, const char* name, bool& out)
    {
        // The result tells whether the member is there, and the output holds its value. A member
        // that is present but not true, such as 1 or "yes", thus clears the option, while an
        // absent one leaves it alone.
        const rapidjson::Value* value = Member(holder, name);
        if (value == nullptr)
            return false;
        out = value->IsTrue();
        return true;
    }

    // A duration "h:m:s.hh" (withHundredths) or "h:m:s" in hundredths.
    bool Duration(const rapidjson::Value& holder, const char* name, bool withHundredths, uint32_t& out) const
    {
        std::string text;
        if (!Text(holder, name, text))
            return false;
        // sscanf's %u would take a sign and wrap it round.
        if (text.find_first_not_of("0123456789:.") != std::string::npos) {
            Refuse(name, "is no duration");
            return false;
        }
        unsigned hours = 0, minutes = 0, seconds = 0, hundredths = 0;
        // Without hundredths the format ends at the seconds, so a fraction behind them is not
        // read.
        const int read = withHundredths
                             ? std::sscanf(text.c_str(), "%u:%u:%u.%u", &hours, &minutes, &seconds, &hundredths)
                             : std::sscanf(text.c_str(), "%u:%u:%u", &hours, &minutes, &seconds);
        // Hours, minutes and seconds are all needed; the hundredths may be missing and then count
        // as 0.
        if (read < 3) {
            Refuse(name, "is no duration");
            return false;
        }
        if (read < 4)
            hundredths = 0;
        // Added up in 64 bits so that the sum cannot wrap before it is checked. "1:02:03.50" gives
        // 360000 + 12000 + 300 + 50 = 372350. Minutes and seconds above 59 are accepted and simply
        // counted: "0:90:0" is 540000.
        const uint64_t total = uint64_t{hours} * 360000u + uint64_t{minutes} * 6000u + uint64_t{seconds} * 100u +
                               hundredths;
        // The largest value is a little over 11930 hours, so "11930:0:0" passes and "11931:0:0" is
        // refused.
        if (total > UINT32_MAX) {
            Refuse(name, "is too long a duration");
            return false;
        }
        out = static_cast<uint32_t>(total);
        return true;
    }

    bool Hex(const rapidjson::Value& holder, const char* name, uint32_t& out) const
    {
        std::string text;
        if (!Text(holder, name, text))
            return false;
        // strtoul would also take blanks, a sign and a leading 0x; the character list shuts them
        // out. Eight digits are exactly 32 bits, so the conversion below cannot overflow.
        if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            Refuse(name, "is no hexadecimal number");
            return false;
        }
        out = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
        return true;
    }

    // A dotted IPv4 text as the host-order word of the record.
    bool Address(const rapidjson::Value& holder, uint32_t key, uint32_t& out) const
    {
        // Looked up here as well, although GetIPv4 gets the key and finds the member itself: this
        // way an absent or wrong member is told apart before the conversion.
        const rapidjson::Value* value = Member(holder, Key(key));
        if (value == nullptr)
            return false;
        if (!value->IsString()) {
            Refuse(Key(key), "is no IPv4 text");
            return false;
        }
        // Turns the stored order into the host order that the record's setters take, the reverse
        // of IPv4Text.
        out = IPv4::FromStored(JSONObject::GetIPv4(key, holder)).Get();
        return true;
    }

    // An array of exactly count bytes; another length is an assertion report.
    bool Bytes(const rapidjson::Value& holder, const char* name, size_t count, std::vector<uint8_t>& out) const
    {
        const rapidjson::Value* array = Array(holder, name);
        if (array == nullptr)
            return false;
        // A short or long array is refused as a whole, because its elements belong to scenes by
        // position and a partial table would mix old and new levels.
        if (array->Size() != count) {
            ReportAssert(kModule, __LINE__);
            Refuse(name, "has the wrong number of elements");
            return false;
        }
        // Emptied just before filling, as callers hand in the same vector for several tables.
        out.clear();
        for (const rapidjson::Value& element : array->GetArray()) {
            uint8_t byte = 0;
            if (!ByteOf(element, false, byte)) {
                Refuse(name, "holds a value that is no level");
                // The elements read so far are still in the vector at this point, so its content
                // may be used only after a result of true.
                return false;
            }
            out.push_back(byte);
        }
        return true;
    }

    // A condition reference ("Always", "Never" or reference number + 1) as the
    // node id of the condition in the local router; -1 without one.
    bool Condition(const rapidjson::Value& holder, uint32_t key, uint32_t& out) const
    {
        // The presence test has to come first, so that an entry whose document says nothing about
        // the condition keeps the one it has.
        if (Member(holder, Key(key)) == nullptr)
            return false;
        const auto reference = static_cast<uint32_t>(JSONObject::GetConditionRef(key, holder));
        CXDomain* local = LocalDomainOf(m_Entry);
        // The document carries reference numbers and the record carries node ids, so the local
        // router has to translate. AddConditionMember does the reverse when writing.
        out = local != nullptr ? local->GetConditionIdFromRef(reference) : static_cast<uint32_t>(kConditionAlways);
        return true;
    }

private:
    // Needed for the name in the log lines and as the starting point for finding the local domain;
    // the reader never changes the entry.
    const CXEvent& m_Entry;
};

} // namespace

// ---- CXEvent::Serialize -----------------------------------------------------------------------------

void CXEvent::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                        const std::vector<uint32_t>& keys)
{
    // The caller must pass an object; anything else is reported and left as it is.
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXNode::Serialize(object, allocator, keys);
    // The kind decides which blocks are written below, and Deserialize uses the same tests. A
    // member that is added to one side needs its counterpart on the other.
    const uint32_t kind = GetSubFamily();
    // An empty key list selects everything. With a list of just 43, this method adds the action
    // and nothing else of its own.
    auto wanted = [&keys](uint32_t key) {
        return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
    };

    if (wanted(kKeyType))
        JSONObject::AddStringCopy(object, Key(kKeyType), RoutingEntryTypeText(GetActionCode()), allocator);
    if (IsLinkKind(kind) && wanted(kKeyLinkDuration))
        JSONObject::AddDuration(object, allocator, Key(kKeyLinkDuration), GetLinkDuration());
    // Link and sun tracking entries carry one fade time at the top level; presence entries write
    // theirs in the "fadeTimes" object instead, together with two more.
    if ((IsLinkKind(kind) || IsSunTrackingKind(kind)) && wanted(kKeyFadeTime))
        JSONObject::AddDuration(object, allocator, Key(kKeyFadeTime), GetFadeTime());

    if (IsPresenceKind(kind)) {
        if (wanted(kKeyTimeouts)) {
            rapidjson::Value timeouts(rapidjson::kObjectType);
            // The stored times: a test mode's short timings are no setting.
            JSONObject::AddDuration(timeouts, allocator, "onTime", GetRecordWord(kWord10));
            JSONObject::AddDuration(timeouts, allocator, "transitionTime", GetRecordWord(kWord11));
            JSONObject::AddDuration(timeouts, allocator, "exitDelay", GetRecordWord(kWord12));
            JSONObject::AddMember(object, Key(kKeyTimeouts), timeouts, allocator);
        }
        if (wanted(kKeyFadeTimes)) {
            rapidjson::Value fades(rapidjson::kObjectType);
            // The fade time for switching on is the same value that other kinds write as their
            // only fade time, so it has no getter of its own.
            JSONObject::AddDuration(fades, allocator, "onFadeTime", GetFadeTime());
            JSONObject::AddDuration(fades, allocator, "transitionFadeTime", GetTransitionFadeTime());
            JSONObject::AddDuration(fades, allocator, "offFadeTime", GetOffFadeTime());
            JSONObject::AddMember(object, Key(kKeyFadeTimes), fades, allocator);
        }
        if (wanted(kKeyLightLevelInhibits)) {
            rapidjson::Value inhibits(rapidjson::kObjectType);
            // Presence entries keep their two inhibit levels in slots 0 and 1 of the table that
            // constant light entries use for scene target levels.
            JSONObject::AddUInt64(inhibits, "onInhibitLevel", GetConstantLightTargetLevel(0), allocator);
            JSONObject::AddUInt64(inhibits, "holdOnInhibitLevel", GetConstantLightTargetLevel(1), allocator);
            JSONObject::AddMember(object, Key(kKeyLightLevelInhibits), inhibits, allocator);
        }
        if (wanted(kKeyPresenceChecking)) {
            rapidjson::Value checking(rapidjson::kObjectType);
            // For presence entries the ordinary condition reference is written here, inside the
            // group and next to the one for absence, which is why the top-level member further
            // down leaves these kinds out.
            AddConditionMember(checking, Key(kKeyPresenceFromOff), *this, GetConditionRef(), allocator);
            AddConditionMember(checking, Key(kKeyAbsenceFromOn), *this, GetAbsenceConditionRef(), allocator);
            rapidjson::Value scenes(rapidjson::kArrayType);
            // The mask is spread over 14 booleans. With a mask of 0x4001, bit 0 sets the first
            // element and bit 14 sets the thirteenth; bits 12 and 13 do not appear in the
            // document.
            const uint32_t mask = GetSceneAbsenceChecking();
            for (size_t element = 0; element < kAbsenceElements; ++element)
                scenes.PushBack(rapidjson::Value((mask & (1u << AbsenceBit(element))) != 0), allocator);
            JSONObject::AddMember(checking, "sceneAbsenceChecking", scenes, allocator);
            JSONObject::AddMember(object, Key(kKeyPresenceChecking), checking, allocator);
        }
    }

    if (IsFixedLightKind(kind) && wanted(kKeyCalledAtPowerUp))
        JSONObject::AddBool(object, Key(kKeyCalledAtPowerUp), IsCalledAtStartup(), allocator);
    if (wanted(kKeyCancelTrigger))
        JSONObject::AddBool(object, Key(kKeyCancelTrigger), IsCancelTriggerSceneRecall(), allocator);
    if (wanted(kKeyLogCancelledTrigger))
        JSONObject::AddBool(object, Key(kKeyLogCancelledTrigger), IsLogCancelledTriggerSceneRecall(), allocator);
    if (wanted(kKeyAllowFurtherRouting))
        JSONObject::AddBool(object, Key(kKeyAllowFurtherRouting), IsAllowFurtherRouting(), allocator);
    if (wanted(kKeyEnableLEDTellback))
        JSONObject::AddBool(object, Key(kKeyEnableLEDTellback), IsEnableLEDTellback(), allocator);
    if (!IsPresenceKind(kind) && wanted(kKeyConditionRef))
        AddConditionMember(object, Key(kKeyConditionRef), *this, GetConditionRef(), allocator);

    if (wanted(kKeyTrigger)) {
        rapidjson::Value trigger(rapidjson::kObjectType);
        JSONObject::AddSceneAddressMembers(trigger, GetTrigger(), allocator);
        // The input source is part of the trigger object but has a meaning in the document for
        // open loop kinds alone, so other entries do not carry it.
        if (IsOpenLoopKind(kind))
            JSONObject::AddUInt64(trigger, "inputSource", GetInputSource(), allocator);
        JSONObject::AddMember(object, Key(kKeyTrigger), trigger, allocator);
    }
    // An Ethernet output has no action to write; what it sends is in its own object at the end of
    // this method.
    if (!IsEthernetOutputKind(kind) && wanted(kKeyAction)) {
        rapidjson::Value action(rapidjson::kObjectType);
        // For fixed light kinds the action object is written without a scene address and holds
        // just the kind of light.
        if (!IsFixedLightKind(kind))
            JSONObject::AddSceneAddressMembers(action, GetAction(), allocator);
        if (!IsRedirectKind(kind) && !IsLinkKind(kind))
            JSONObject::AddStringCopy(action, "fixedOrConstantLight",
                                      GetOptionBit(kOptConstantLight) ? "constant" : "fixed", allocator);
        JSONObject::AddMember(object, Key(kKeyAction), action, allocator);
    }

    if (IsConstantLightKind(kind)) {
        if (wanted(kKeyScaling)) {
            rapidjson::Value scaling(rapidjson::kObjectType);
            JSONObject::AddUInt64(scaling, "percentage", GetPercentage(), allocator);
            JSONObject::AddMember(object, Key(kKeyScaling), scaling, allocator);
        }
        if (wanted(kKeyResponseRates)) {
            rapidjson::Value rates(rapidjson::kObjectType);
            // The cast makes the stored byte signed again: 0xFB appears as -5 and not as 251.
            // Deserialize reads it back with signed bytes allowed.
            JSONObject::AddInt64(rates, "upRate", static_cast<int8_t>(GetUpRate()), allocator);
            JSONObject::AddInt64(rates, "downRate", static_cast<int8_t>(GetDownRate()), allocator);
            JSONObject::AddMember(object, Key(kKeyResponseRates), rates, allocator);
        }
        if (wanted(kKeyDeadBandSize)) {
            rapidjson::Value deadBand(rapidjson::kObjectType);
            JSONObject::AddUInt64(deadBand, "deadBand", GetDeadBand(), allocator);
            JSONObject::AddMember(object, Key(kKeyDeadBandSize), deadBand, allocator);
        }
        // Collects the bytes for the first count scenes from one of two tables; all the level
        // arrays below come from it, so their lengths are set by the constants alone.
        auto levels = [this](size_t count, bool lightsOff) {
            std::vector<uint8_t> bytes;
            for (uint32_t scene = 0; scene < count; ++scene)
                bytes.push_back(lightsOff ? GetLightsOffLevel(scene) : GetConstantLightTargetLevel(scene));
            return bytes;
        };
        if (kind == RE_ConstantLight && wanted(kKeyTargetLevels)) {
            rapidjson::Value targets(rapidjson::kObjectType);
            AddByteArray(targets, "targetLevelForScenes", levels(kScenesWithLevels, false), allocator);
            JSONObject::AddMember(object, Key(kKeyTargetLevels), targets, allocator);
        }
        // Source levels come from the same table as target levels; the kind decides the member's
        // name and length: 12 for direct proportion, 16 for the other open loop kind.
        if (IsOpenLoopKind(kind) && wanted(kKeySourceLevels)) {
            rapidjson::Value sources(rapidjson::kObjectType);
            if (kind == RE_OLoopConstantLight)
                AddByteArray(sources, "sourceLevelsForDirectProportion", levels(kScenesWithLevels, false), allocator);
            else
                AddByteArray(sources, "sourceLevelsForScenes", levels(kOpenLoopScenes, false), allocator);
            JSONObject::AddMember(object, Key(kKeySourceLevels), sources, allocator);
        }
        if (kind == RE_ConstantLight && wanted(kKeyLightsOffLevels)) {
            rapidjson::Value lightsOff(rapidjson::kObjectType);
            AddByteArray(lightsOff, "lightsOffLevelForScene", levels(kScenesWithLevels, true), allocator);
            JSONObject::AddMember(object, Key(kKeyLightsOffLevels), lightsOff, allocator);
        }
    }

    if (IsBlindsKind(kind) && wanted(kKeyOutput)) {
        rapidjson::Value output(rapidjson::kObjectType);
        // This kind is written without a transmission router; the other blinds kinds all have one.
        if (kind != RE_BlindsControl571)
            JSONObject::AddStringCopy(output, Key(kKeyTransmissionRouter), IPv4Text(GetTransmissionRouter()),
                                      allocator);
        if (kind == RE_BlindsControlRS485)
            JSONObject::AddStringCopy(output, "dataPacket", DataPacketText(*this), allocator);
        if (kind == RE_BlindsControlSomfy) {
            rapidjson::Value destination(rapidjson::kObjectType);
            // The type picks the name under which the one destination value is written. With a
            // type that is neither group nor address, the type text stands alone.
            const uint32_t type = GetDestinationType();
            JSONObject::AddStringCopy(destination, "destinationType", TextOfValue(kDestinationTypes, type),
                                      allocator);
            if (type == kDestinationGroup)
                JSONObject::AddStringCopy(destination, "group", HexText(GetSomfyDestination()), allocator);
            else if (type == kDestinationAddress)
                JSONObject::AddStringCopy(destination, "address", HexText(GetSomfyDestination()), allocator);
            JSONObject::AddMember(output, "destination", destination, allocator);
        }
        if (kind == RE_BlindsControlQMotion) {
            // Interface and channel are written as plain numbers and read back as 32-bit words.
            JSONObject::AddUInt64(output, "interfaceId", GetInterfaceId(), allocator);
            JSONObject::AddUInt64(output, "RFChannel", GetRFChannel(), allocator);
        }
        if (kind == RE_BlindsControlSomfy || kind == RE_BlindsControlQMotion) {
            const bool qmotion = kind == RE_BlindsControlQMotion;
            rapidjson::Value commands(rapidjson::kArrayType);
            // A scene has no number of its own in the document: its place in the array is its
            // number. One element per scene is therefore written, 17 for Somfy and 16 for QMotion,
            // even if a scene has no position or duration.
            for (uint32_t scene = 0; scene < (qmotion ? kQMotionScenes : kSomfyScenes); ++scene) {
                const uint8_t command = GetCommandByte(scene);
                const uint8_t position = GetPositionByte(scene);
                rapidjson::Value element(rapidjson::kObjectType);
                JSONObject::AddStringCopy(element, "command",
                                          qmotion ? TextOfValue(kQMotionCommands, command)
                                                  : TextOfValue(kSomfyCommands, command),
                                          allocator);
                // The position byte is written only for commands that use it, and its meaning
                // follows the command. For the others it is left out of the document.
                if (qmotion ? command == kQMotionPosition : command == kSomfyMoveToPosition)
                    JSONObject::AddUInt64(element, "position", position, allocator);
                else if (!qmotion && (command == kSomfyUpForTime || command == kSomfyDownForTime))
                    // Tenths of a second in the byte: 2.5 s, not 2 s.
                    JSONObject::AddDouble(element, "duration", position / 10.0, allocator);
                commands.PushBack(element, allocator);
            }
            JSONObject::AddMember(output, "sceneCommands", commands, allocator);
        }
        JSONObject::AddMember(object, Key(kKeyOutput), output, allocator);
    }

    if (IsSunTrackingKind(kind)) {
        if (wanted(kKeySettings)) {
            rapidjson::Value settings(rapidjson::kObjectType);
            // These two conditions are written as raw words and not as reference numbers like
            // those above. Deserialize must therefore read them with Word, which takes values up
            // to UINT32_MAX.
            JSONObject::AddUInt64(settings, "sunSensingCondition", GetSunSensingCondition(), allocator);
            JSONObject::AddUInt64(settings, "sunTrackingCondition", GetSunTrackingCondition(), allocator);
            JSONObject::AddMember(object, Key(kKeySettings), settings, allocator);
        }
        if (wanted(kKeyAzimuthProfile)) {
            rapidjson::Value azimuth(rapidjson::kObjectType);
            JSONObject::AddInt64(azimuth, "fieldOfViewFrom", GetFieldOfViewFrom(), allocator);
            JSONObject::AddInt64(azimuth, "fieldOfViewTo", GetFieldOfViewTo(), allocator);
            JSONObject::AddMember(object, Key(kKeyAzimuthProfile), azimuth, allocator);
        }
        if (wanted(kKeyElevationProfile)) {
            rapidjson::Value profile(rapidjson::kArrayType);
            for (uint32_t i = 0; i < kElevationEntries; ++i)
                profile.PushBack(rapidjson::Value(static_cast<int64_t>(GetElevationProfile(i))), allocator);
            JSONObject::AddMember(object, Key(kKeyElevationProfile), profile, allocator);
        }
    }

    if (IsEthernetOutputKind(kind) && wanted(kKeyEthernetOutput)) {
        rapidjson::Value output(rapidjson::kObjectType);
        // The object repeats the member name of the transmission router used by blinds, so the
        // same key number serves both.
        JSONObject::AddStringCopy(output, Key(kKeyDestinationIp), IPv4Text(GetDestinationIpAddress()), allocator);
        JSONObject::AddStringCopy(output, Key(kKeyTransmissionRouter), IPv4Text(GetTransmissionRouter()), allocator);
        JSONObject::AddStringCopy(output, "IPProtocol", TextOfValue(kIPProtocols, GetIPProtocol()), allocator);
        JSONObject::AddUInt64(output, "IPPort", GetIPPort(), allocator);
        JSONObject::AddStringCopy(output, "dataPacket", DataPacketText(*this), allocator);
        JSONObject::AddMember(object, Key(kKeyEthernetOutput), output, allocator);
    }
}

// ---- CXEvent::Deserialize ---------------------------------------------------------------------------

void CXEvent::Deserialize(const rapidjson::Value& object, bool notify)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Bound to this entry so that each refusal names it; the reader itself stores nothing in the
    // record.
    const EntryReader in(*this);
    // Taken once, before any member is applied. The blocks below are thus chosen by the kind this
    // entry already has and not by the "type" in the document.
    const uint32_t kind = GetSubFamily();
    std::string text;
    // Shared scratch variables. They keep the value of an earlier member when a read fails, so
    // each use must stand behind a result of true.
    uint32_t number = 0;
    uint8_t byte = 0;

    // The code from the document is not stored. It starts as the entry's own and is used just to
    // read the scene addresses of trigger and action, so a bad or missing type falls back to the
    // current code.
    uint8_t code = GetActionCode();
    if (const rapidjson::Value* type = EntryReader::Member(object, Key(kKeyType)); type != nullptr) {
        if (!TypeCodeOf(*type, code))
            in.Refuse(Key(kKeyType), "is no type text or action code");
    }
    if (in.Text(object, "name", text))
        SetName(text, notify);

    if (IsLinkKind(kind) || IsSunTrackingKind(kind)) {
        // The duration is for link kinds alone, while the fade time below is for both kinds. The
        // two may carry hundredths: "0:0:2.50" is 250.
        if (IsLinkKind(kind) && in.Duration(object, Key(kKeyLinkDuration), true, number))
            SetLinkDuration(number, notify);
        if (in.Duration(object, Key(kKeyFadeTime), true, number))
            SetFadeTime(number, notify);
    }

    if (IsPresenceKind(kind)) {
        if (const rapidjson::Value* timeouts = in.Object(object, Key(kKeyTimeouts))) {
            // Presence times are read as whole seconds: "0:10:0" gives 60000 hundredths. Each of
            // the three stands alone, so a missing one keeps its stored time.
            if (in.Duration(*timeouts, "onTime", false, number))
                SetOnTime(number, notify);
            if (in.Duration(*timeouts, "transitionTime", false, number))
                SetTransitionTime(number, notify);
            if (in.Duration(*timeouts, "exitDelay", false, number))
                SetExitDelay(number, notify);
        }
        if (const rapidjson::Value* fades = in.Object(object, Key(kKeyFadeTimes))) {
            // Goes to the general fade time, the value that Serialize takes for this member.
            if (in.Duration(*fades, "onFadeTime", false, number))
                SetFadeTime(number, notify);
            if (in.Duration(*fades, "transitionFadeTime", false, number))
                SetTransitionFadeTime(number, notify);
            if (in.Duration(*fades, "offFadeTime", false, number))
                SetOffFadeTime(number, notify);
        }
        if (const rapidjson::Value* inhibits = in.Object(object, Key(kKeyLightLevelInhibits))) {
            // Stored in slots 0 and 1 of the target level table, matching the way Serialize reads
            // them.
            if (in.Byte(*inhibits, "onInhibitLevel", false, byte))
                SetConstantLightTargetLevel(0, byte, false, notify);
            if (in.Byte(*inhibits, "holdOnInhibitLevel", false, byte))
                SetConstantLightTargetLevel(1, byte, false, notify);
        }
        if (const rapidjson::Value* checking = in.Object(object, Key(kKeyPresenceChecking))) {
            if (in.Condition(*checking, kKeyPresenceFromOff, number))
                SetConditionRef(number, notify);
            if (in.Condition(*checking, kKeyAbsenceFromOn, number))
                SetAbsenceConditionRef(number, notify);
            if (const rapidjson::Value* scenes = in.Array(*checking, "sceneAbsenceChecking")) {
                if (scenes->Size() != kAbsenceElements) {
                    in.Refuse("sceneAbsenceChecking", "has the wrong number of elements");
                } else {
                    // Bits 12 and 13 are not in the array and keep their values.
                    uint32_t mask = GetSceneAbsenceChecking();
                    for (size_t element = 0; element < kAbsenceElements; ++element) {
                        const uint32_t bit = 1u << AbsenceBit(element);
                        // An element that is not the JSON value true clears its bit, whatever its
                        // type. Starting from 0x3001, an array without any true gives 0x3000: bit
                        // 0 goes, while bits 12 and 13 stay.
                        mask = (*scenes)[static_cast<rapidjson::SizeType>(element)].IsTrue() ? (mask | bit)
                                                                                             : (mask & ~bit);
                    }
                    // Set once with the finished mask, so no half-changed state is stored or
                    // notified.
                    SetSceneAbsenceChecking(mask, notify);
                }
            }
        }
    }

    bool flag = false;
    // The option members are read for all kinds, although Serialize writes the power-up one for
    // fixed light entries alone.
    if (EntryReader::Flag(object, Key(kKeyCancelTrigger), flag))
        SetOptionBit(kOptCancelTriggerSceneRecall, flag, notify);
    if (EntryReader::Flag(object, Key(kKeyLogCancelledTrigger), flag))
        SetOptionBit(kOptLogCancelledTriggerSceneRecall, flag, notify);
    if (EntryReader::Flag(object, Key(kKeyCalledAtPowerUp), flag))
        SetOptionBit(kOptCalledAtPowerUp, flag, notify);
    if (EntryReader::Flag(object, Key(kKeyAllowFurtherRouting), flag))
        SetOptionBit(kOptAllowFurtherRouting, flag, notify);
    if (EntryReader::Flag(object, Key(kKeyEnableLEDTellback), flag))
        SetOptionBit(kOptEnableLEDTellback, flag, notify);

    // Read for presence entries too and applied after their "presenceChecking" group, so a
    // document with both ends with this one.
    if (in.Condition(object, kKeyConditionRef, number))
        SetConditionRef(number, notify);

    if (const rapidjson::Value* trigger = in.Object(object, Key(kKeyTrigger))) {
        // A scene address without its group is no address: the trigger stays.
        const uint32_t word = JSONObject::ReadSceneAddressMembers(*trigger, code);
        if (word != kNoSceneWord)
            SetTrigger(word, notify);
        uint32_t source = 0;
        // Zero is treated like a missing member and leaves the stored source as it is.
        if (in.Word(*trigger, "inputSource", source) && source != 0)
            SetInputSource(source, notify);
    }
    if (const rapidjson::Value* action = in.Object(object, Key(kKeyAction))) {
        // Trigger and action are judged separately: if one address is incomplete, the other is
        // still stored.
        const uint32_t word = JSONObject::ReadSceneAddressMembers(*action, code);
        if (word != kNoSceneWord)
            SetAction(word, notify);
        std::string light;
        if (in.Text(*action, "fixedOrConstantLight", light)) {
            // The two words are compared exactly. Any other text leaves the bit alone and is not
            // logged.
            if (light == "fixed")
                SetOptionBit(kOptConstantLight, false, notify);
            else if (light == "constant")
                SetOptionBit(kOptConstantLight, true, notify);
        }
    }

    if (IsConstantLightKind(kind)) {
        if (const rapidjson::Value* scaling = in.Object(object, Key(kKeyScaling))) {
            if (in.Byte(*scaling, "percentage", false, byte))
                SetPercentage(byte, notify);
        }
        if (const rapidjson::Value* rates = in.Object(object, Key(kKeyResponseRates))) {
            // Rates may be given from -128, while the percentage and the dead band have to be 0 or
            // more.
            if (in.Byte(*rates, "upRate", true, byte))
                SetUpRate(byte, notify);
            if (in.Byte(*rates, "downRate", true, byte))
                SetDownRate(byte, notify);
        }
        if (const rapidjson::Value* deadBand = in.Object(object, Key(kKeyDeadBandSize))) {
            if (in.Byte(*deadBand, "deadBand", false, byte))
                SetDeadBand(byte, notify);
        }
        std::vector<uint8_t> levels;
        // Writes as many scenes as the last successful Bytes call delivered, so it must be called
        // directly after one: 12 or 16, depending on the member.
        auto setTargets = [&]() {
            for (uint32_t scene = 0; scene < levels.size(); ++scene)
                SetConstantLightTargetLevel(scene, levels[scene], false, notify);
        };
        // Both members end in the same table, so at most one is used. As soon as a target level
        // object is there, the source levels are not looked at, even if its array is refused.
        if (const rapidjson::Value* targets = in.Object(object, Key(kKeyTargetLevels))) {
            if (in.Bytes(*targets, "targetLevelForScenes", kScenesWithLevels, levels))
                setTargets();
        } else if (const rapidjson::Value* sources = in.Object(object, Key(kKeySourceLevels))) {
            if (kind == RE_OLoopConstantLight &&
                in.Bytes(*sources, "sourceLevelsForDirectProportion", kScenesWithLevels, levels))
                setTargets();
            else if (kind == RE_LoopSceneRecall && in.Bytes(*sources, "sourceLevelsForScenes", kOpenLoopScenes, levels))
                setTargets();
        }
        if (kind == RE_ConstantLight) {
            if (const rapidjson::Value* lightsOff = in.Object(object, Key(kKeyLightsOffLevels))) {
                if (in.Bytes(*lightsOff, "lightsOffLevelForScene", kScenesWithLevels, levels)) {
                    for (uint32_t scene = 0; scene < levels.size(); ++scene)
                        SetLightsOffLevel(scene, levels[scene], notify);
                }
            }
        }
    }

    if (IsBlindsKind(kind)) {
        if (const rapidjson::Value* output = in.Object(object, Key(kKeyOutput))) {
            if (in.Address(*output, kKeyTransmissionRouter, number))
                SetTransmissionRouter(number, notify);
            // An entry of this kind is expected to bring a packet, so a missing one is reported as
            // an assertion, unlike other absent members. The stored packet stays.
            if (kind == RE_BlindsControlRS485) {
                if (!in.Text(*output, "dataPacket", text))
                    ReportAssert(kModule, __LINE__);
                else if (!SetDataPacket(text))
                    in.Refuse("dataPacket", "is no packet text");
            }
            if (in.Word(*output, "interfaceId", number))
                SetInterfaceId(number, notify);
            if (in.Word(*output, "RFChannel", number))
                SetRFChannel(number, notify);
            if (const rapidjson::Value* destination = in.Object(*output, "destination")) {
                if (in.Text(*destination, "destinationType", text)) {
                    // Starts at 0, so an unknown type text is stored as the address type.
                    uint32_t type = 0;
                    ValueOfText(kDestinationTypes, text, type);
                    SetDestinationType(type, notify);
                }
                // If both members are present, the group is taken. The member's name selects just
                // where the value is read from; the type was set above from its own text.
                const char* member = EntryReader::Member(*destination, "group") != nullptr ? "group" : "address";
                if (in.Hex(*destination, member, number))
                    SetSomfyDestination(number, notify);
            }
            if (const rapidjson::Value* commands = in.Array(*output, "sceneCommands")) {
                // Counts the elements as they come, since the position in the array is the scene
                // number.
                uint32_t scene = 0;
                for (const rapidjson::Value& element : commands->GetArray()) {
                    // Checked before the element is used, so scenes 0 to 16 are the last ones
                    // written and the loop ends with a log line at the eighteenth element.
                    if (scene == kSomfyScenes) {
                        in.Refuse("sceneCommands", "has more elements than scenes; the rest are");
                        break;
                    }
                    if (!element.IsObject()) {
                        in.Refuse("sceneCommands", "holds an element that is no object; it is");
                    } else {
                        if (in.Text(element, "command", text)) {
                            // An unknown command text leaves the 0 and is stored as command 0,
                            // whereas a missing command keeps the stored one.
                            uint32_t command = 0;
                            if (kind == RE_BlindsControlQMotion)
                                ValueOfText(kQMotionCommands, text, command);
                            else
                                ValueOfText(kSomfyCommands, text, command);
                            SetCommandByte(scene, static_cast<uint8_t>(command), notify);
                        }
                        // Position and duration share one byte per scene. If an element has both,
                        // the duration is read later and wins.
                        if (in.Byte(element, "position", false, byte))
                            SetPositionByte(scene, byte, notify);
                        if (const rapidjson::Value* duration = EntryReader::Member(element, "duration")) {
                            // Seconds become tenths: 2.5 gives 25. Rounding matters because a
                            // product such as this can lie just below the whole number, and a
                            // plain cast would cut it to the next lower one. A value that is no
                            // number becomes -1 and fails the range test.
                            const double tenths =
                                duration->IsNumber() ? std::round(duration->GetDouble() * 10.0) : -1.0;
                            // Tested before the cast, as the conversion of a double outside the
                            // byte's range is not defined. The top value is 25.5 s, which is 255.
                            if (tenths >= 0.0 && tenths <= 255.0)
                                SetPositionByte(scene, static_cast<uint8_t>(tenths), notify);
                            else
                                in.Refuse("duration", "is no duration from 0 to 25.5 s");
                        }
                    }
                    // Counted for bad elements as well, so that one wrong element does not shift
                    // the commands behind it to other scenes.
                    ++scene;
                }
            }
        }
    }

    if (IsSunTrackingKind(kind)) {
        if (const rapidjson::Value* settings = in.Object(object, Key(kKeySettings))) {
            // Stored as the number stands, without the translation that Condition makes; this fits
            // the raw words that Serialize writes.
            if (in.Word(*settings, "sunSensingCondition", number))
                SetSunSensingCondition(number, notify);
            if (in.Word(*settings, "sunTrackingCondition", number))
                SetSunTrackingCondition(number, notify);
        }
        if (const rapidjson::Value* azimuth = in.Object(object, Key(kKeyAzimuthProfile))) {
            // The limit is that of the 16-bit field and not 360, so the cast loses nothing, and
            // larger angles are stored as they are.
            if (in.Unsigned(*azimuth, "fieldOfViewFrom", 0xFFFF, number))
                SetFieldOfViewFrom(static_cast<uint16_t>(number), notify);
            if (in.Unsigned(*azimuth, "fieldOfViewTo", 0xFFFF, number))
                SetFieldOfViewTo(static_cast<uint16_t>(number), notify);
        }
        if (const rapidjson::Value* profile = in.Array(object, Key(kKeyElevationProfile))) {
            uint32_t entry = 0;
            for (const rapidjson::Value& element : profile->GetArray()) {
                if (entry == kElevationTable) {
                    in.Refuse(Key(kKeyElevationProfile), "has more elements than the table; the rest are");
                    break;
                }
                // Signed elevations are allowed: -10 is stored as the byte 246.
                if (EntryReader::ByteOf(element, true, byte))
                    SetElevationProfile(entry, byte, notify);
                else
                    in.Refuse(Key(kKeyElevationProfile), "holds a value that is no elevation; it is");
                // A refused element still uses up its place, so that the next one goes to its own
                // entry of the table; the skipped entry keeps its old value.
                ++entry;
            }
        }
    }

    if (IsEthernetOutputKind(kind)) {
        if (const rapidjson::Value* output = in.Object(object, Key(kKeyEthernetOutput))) {
            if (in.Address(*output, kKeyDestinationIp, number))
                SetDestinationIpAddress(number, notify);
            if (in.Address(*output, kKeyTransmissionRouter, number))
                SetTransmissionRouter(number, notify);
            // A missing protocol keeps the stored one; only a text that is present but unknown
            // turns it into TCP.
            if (in.Text(*output, "IPProtocol", text)) {
                uint32_t protocol = kProtocolTCP; // any other text counts as TCP
                ValueOfText(kIPProtocols, text, protocol);
                SetIPProtocol(static_cast<uint16_t>(protocol), notify);
            }
            if (in.Unsigned(*output, "IPPort", 0xFFFF, number))
                SetIPPort(static_cast<uint16_t>(number), notify);
            // SetDataPacket is called only for a text that was read, so a missing packet leaves
            // the old one, and a refusal is logged for a packet that was there but could not be
            // parsed.
            if (in.Text(*output, "dataPacket", text) && !SetDataPacket(text))
                in.Refuse("dataPacket", "is no packet text");
        }
    }
}

// ---- Group offset -----------------------------------------------------------------------------------

void CXEventBase::ApplyGroupOffset(const RoutingEntryImport& import, bool trigger, bool action)
{
    // The word with its group moved; false when it stays (excluded, or refused).
    auto moved = [&](uint32_t word, const char* which, uint32_t& out) {
        // Runs for trigger and action separately, so an excluded group on one side does not keep
        // the other from moving.
        const uint16_t group = GroupOf(word);
        if (import.IsExcluded(group))
            return false;
        // Added in 64 bits, so that a large offset cannot wrap round to a small, valid looking
        // group. Group 5 with an offset of 100 becomes 105; group 65000 with 600 would be 65600,
        // which is above 65534, and is refused.
        const uint64_t target = uint64_t{group} + import.offset;
        if (target > kHighestGroup) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CXEventBase::ApplyGroupOffset - the %s group %u of %s moved by %u would be %llu, beyond "
                     "the highest group %u; it stays",
                     which, static_cast<unsigned>(group), GetNameAtAddress().c_str(), import.offset,
                     static_cast<unsigned long long>(target), kHighestGroup);
            return false;
        }
        out = WithGroup(word, static_cast<uint16_t>(target));
        return true;
    };
    // Without an offset the words are not touched, so there is neither a setter call nor a log
    // line.
    if (import.offset != 0) {
        uint32_t word = 0;
        // The setter runs only if the flag for this side is set and the group really moved; the
        // output word is filled only in that case. The change is stored without notification.
        if (trigger && moved(GetTrigger(), "trigger", word))
            SetTrigger(word, false);
        if (action && moved(GetAction(), "action", word))
            SetAction(word, false);
    }
    // Independent of the offset and of the two flags. The prefix is put in front of the current
    // name with a blank, so "Hall" and "Lamp" give "Hall Lamp", and a second call would add it
    // again. This last step notifies.
    if (!import.namePrefix.empty())
        SetName(import.namePrefix + " " + GetName(), true);
}
