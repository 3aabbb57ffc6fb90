// The design side of a condition term: its property-grid entries and its JSON
// form (the term objects of a conditions document).
#include "logic/ConditionTerm.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/BigSceneType.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "settings/JSONObject.h"
#include "settings/JsonEncodings.h"
#include "system/XDomain.h"

namespace {

// Turns the record of a condition term into property-grid values and a JSON term object, and takes
// edits from either side back into it. GetProperty and SetProperty call the base class first, then
// look up an id's kind, header status and size, so an entry of another kind gets the base answer.
// Serialize filters members by a key list; Deserialize reads them through TermReader, which logs
// and leaves out members of the wrong type or range. Both writing paths end in the same setters,
// and the node kind decides which words of the record they touch.
constexpr const char* kModule = "ConditionTerm_w";

// ---- Property ids ---------------------------------------------------------------------------
constexpr uint32_t kPropFirst = 682;
// Ids outside 682 to 730 are the base class's business: both property methods return its answer
// for them unchanged.
constexpr uint32_t kPropLast = 730;
constexpr uint32_t kPropSection = 682;
constexpr uint32_t kPropKind = 683;
constexpr uint32_t kPropInvert = 684;
constexpr uint32_t kPropMet = 685;
constexpr uint32_t kPropInputText = 686;
constexpr uint32_t kPropStart = 688;
constexpr uint32_t kPropEnd = 689;
// The weekday ids must stay consecutive, with Sunday directly after Saturday: DayBitOfProperty
// takes the bit from the distance to Monday, and the size and setter code test the whole week as
// one range.
constexpr uint32_t kPropMonday = 691; // .. 696 Saturday
constexpr uint32_t kPropSaturday = 696;
constexpr uint32_t kPropSunday = 697;
constexpr uint32_t kPropDayAndMonth = 699;
constexpr uint32_t kPropYearlyFirst = 701;
constexpr uint32_t kPropYearlyLast = 702;
constexpr uint32_t kPropRangeFirst = 704;
constexpr uint32_t kPropRangeLast = 705;
constexpr uint32_t kPropThreshold = 710;
constexpr uint32_t kPropPeriodAbove = 711;
constexpr uint32_t kPropPeriodBelow = 712;
constexpr uint32_t kPropAnalogSource = 716;
constexpr uint32_t kPropLowest = 718;
constexpr uint32_t kPropHighest = 719;
constexpr uint32_t kPropSwitchSource = 723;
constexpr uint32_t kPropConditionRef = 725;
constexpr uint32_t kPropBlock = 729;
constexpr uint32_t kPropScene = 730;

// Counts the terminating zero, so at most 63 characters of the input text are shown.
constexpr uint32_t kTextSize = 64;
constexpr uint32_t kDayMonthSize = 8;
// Answers of the met state: a value that changes by itself, read-only.
constexpr uint32_t kChangingValue = 0x2200;
// A condition reference that names the term's own condition.
constexpr uint32_t kRefusedOwnCondition = 0x10;
constexpr uint32_t kNodeUpdated = 0x100;
constexpr uint32_t kUnknownInputText = 1267;
// Counts from 0, unlike the JSON member "B", which counts from 1. Seven is the largest value that
// leaves bit 15 of the scene word clear, and GetProperty reads a word with that bit set as block
// 0.
constexpr uint32_t kMaxBlock = 7;
// A count, not a highest value: the property takes scenes 0 to 15 and refuses 16, while JSON
// counts from 1 and so takes 1 to 16.
constexpr uint32_t kSceneCount = 16;
constexpr uint32_t kMaxPercent = 100;

// The kind a property id belongs to; 0 for the entries of every kind.
uint32_t KindOfProperty(uint32_t id)
{
    // Both property methods compare this answer with the term's own kind. Ids 682 to 685 fall to
    // the default and apply to every kind; a new id without a case here would do the same and be
    // answered for terms it has no meaning for.
    switch (id) {
    case 686: return Term_Analog;
    case 687: case 688: case 689: return Term_TimeRange;
    case 690: case 691: case 692: case 693: case 694: case 695: case 696: case 697: return Term_DaysOfTheWeek;
    case 698: case 699: return Term_DayAndMonth;
    case 700: case 701: case 702: return Term_DateRangeYearly;
    case 703: case 704: case 705: return Term_DateRange;
    // The section headers stand before the entries of their kind.
    case 706: case 707: case 708: case 709: case 710: case 711: case 712: return Term_LightLevel;
    case 713: case 714: case 715: case 716: case 717: case 718: case 719: return Term_Analog;
    case 720: case 721: case 722: case 723: return Term_Switch;
    case 724: case 725: return Term_ConditionRef;
    case 726: case 727: case 728: case 729: case 730: return Term_LastScene;
    default: return 0;
    }
}

// Headers carry no value: GetProperty reports them as supported without touching the caller's
// buffer, and SetProperty returns the base answer. An id missing here would be read and written as
// a value, in most cases through the group branch at the end of the switches.
bool IsSectionHeader(uint32_t id)
{
    switch (id) {
    case 682: case 687: case 690: case 698: case 700: case 703: case 706: case 709: case 713: case 717:
    case 720: case 724: case 726:
        return true;
    default:
        return false;
    }
}

// The value size of an entry.
uint32_t SizeOfProperty(uint32_t id)
{
    // These sizes are the contract with the caller's buffer. Flags take one byte, a day and month
    // take two 32-bit words with the day first, and everything else but the input text is a single
    // 32-bit word.
    if (id == kPropInvert || (id >= kPropMonday && id <= kPropSunday))
        return 1;
    if (id == kPropInputText)
        return kTextSize;
    if (id == kPropDayAndMonth || id == kPropYearlyFirst || id == kPropYearlyLast)
        return kDayMonthSize;
    return 4;
}

// Mask bit of a weekday entry: Monday bit 1 .. Saturday bit 6, Sunday bit 0.
uint32_t DayBitOfProperty(uint32_t id)
{
    // Tuesday, id 692, gives 1 << 2, which is 4. Callers pass only ids from 691 to 697; a lower id
    // would make the shift count wrong.
    return id == kPropSunday ? 1u : 1u << (id - kPropMonday + 1);
}

// Scales 0-255 to 0-100, rounded to the nearest: adding 255, half the divisor, does the rounding.
// 128 gives 25855 / 510 = 50, and 255 gives 51255 / 510 = 100.
uint32_t ByteToPercent(uint32_t value)
{
    return (value * 200 + 255) / 510;
}

// The inverse of ByteToPercent, also rounded: 50 gives 25600 / 200 = 128, which reads back as 50.
// The argument must not exceed 100, because the mask would turn 101 percent (258) into 2; callers
// check this first.
uint32_t PercentToByte(uint32_t percent)
{
    return ((percent * 510 + 100) / 200) & 0xFF;
}

CXDomain* RouterOf(const CXNode& node)
{
    // A term that hangs in no tree has no router, and a router node of another class gives null
    // through the cast as well. Every caller has to handle null.
    if (node.GetRootNode() == nullptr)
        return nullptr;
    return dynamic_cast<CXDomain*>(node.GetRouterNode());
}

// ---- JSON -------------------------------------------------------------------------------------

// Field ids of the term object (key numbers of kJsonKeyNames).
constexpr uint32_t kKeyId = 181;
constexpr uint32_t kKeyName = 182;
constexpr uint32_t kKeyInvert = 183;
constexpr uint32_t kKeyDays = 184;
constexpr uint32_t kKeyMonth = 185;
constexpr uint32_t kKeyDay = 186;
constexpr uint32_t kKeyMonthFrom = 187;
constexpr uint32_t kKeyDayFrom = 188;
constexpr uint32_t kKeyMonthTo = 189;
constexpr uint32_t kKeyDayTo = 190;
constexpr uint32_t kKeyLightLevel = 191;
constexpr uint32_t kKeyPeriodAbove = 192;
constexpr uint32_t kKeyPeriodBelow = 193;
constexpr uint32_t kKeyRangeFrom = 194;
constexpr uint32_t kKeyRangeTo = 195;
constexpr uint32_t kKeyInputSource = 196;
constexpr uint32_t kKeyInputFrom = 197;
constexpr uint32_t kKeyInputTo = 198;
// Block and scene numbers serve only to test the key list; the members themselves are written as
// "B" and "S" inside "action".
constexpr uint32_t kKeyBlock = 214;
constexpr uint32_t kKeyScene = 215;
constexpr uint32_t kKeyGroup = 216;
constexpr uint32_t kKeyConditionRef = 217;
// Used only for the key list, as the time members are written under literal names.
constexpr uint32_t kKeyTimeFrom = 218;
constexpr uint32_t kKeyTimeTo = 219;
constexpr uint32_t kKeyType = 223;

struct TermTypeName {
    uint32_t kind;
    const char* name;
};
// Term_BracketRef has no row, so for that kind Serialize logs an error and writes no type.
constexpr TermTypeName kTermTypeNames[] = {
    {Term_TimeRange, "termTimeRange"},   {Term_DaysOfTheWeek, "termDaysOfTheWeek"},
    {Term_DayAndMonth, "termDayAndMonth"}, {Term_DateRangeYearly, "termAnnualDateRange"},
    {Term_DateRange, "termDateRange"},   {Term_Analog, "termAnalogue"},
    {Term_Switch, "termSwitch"},         {Term_ConditionRef, "termConditionRef"},
    {Term_LastScene, "termLastScene"},   {Term_LightLevel, "termLightLevel"},
};

const char* TermTypeNameOf(uint32_t kind)
{
    for (const TermTypeName& row : kTermTypeNames) {
        if (row.kind == kind)
            return row.name;
    }
    return nullptr;
}

// An empty key list asks for everything, so a caller without a filter gets the full object.
bool Wanted(const std::vector<uint32_t>& keys, uint32_t key)
{
    return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Taking the length from the value keeps a text whole even if it holds a zero character.
std::string TextOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// A period in hundredths as "HH:MM:SS.hh"; the hours are not wrapped at a day.
std::string FormatPeriod(uint32_t hundredths)
{
    // 3000 hundredths become "00:00:30.00" and 9000000 become "25:00:00.00". The longest result,
    // for the largest 32-bit number, has five digits of hours and still fits the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", static_cast<unsigned>(hundredths / 360000),
                  static_cast<unsigned>(hundredths / 6000 % 60), static_cast<unsigned>(hundredths / 100 % 60),
                  static_cast<unsigned>(hundredths % 100));
    return text;
}

// The month members: "jan" .. "dec"; the "any month" value 255 has no name and
// is written as the number, so that it reads back.
void AddMonth(rapidjson::Value& object, const char* name, uint32_t month, JsonAllocator& allocator)
{
    if (month == CConditionTerm::kAnyDayOrMonth)
        JSONObject::AddUInt(object, name, month, allocator);
    else
        JSONObject::AddStringCopy(object, name, JSONObject::MonthName(month), allocator);
}


// The time of a "timeFrom" or "timeTo" text. A sun offset is written as the
// offset's own words ("1h 30m", "45 min", "2 hours" and the event): each number
// counts in the unit that follows it, hours or minutes. Clock texts and bare
// numbers of minutes go the common way.
constexpr uint32_t kHourText = 1808;
constexpr uint32_t kHoursText = 1809;

uint32_t ParseTermTime(const std::string& text, const std::string& type)
{
    // Code 0 means that the type names no sun offset, so the text is left to the common parser.
    const uint32_t code = JSONObject::SunOffsetCode(type);
    if (code == 0)
        return JSONObject::ParseTimeWithSunOffset(text, type);
    // The hour words come from the current language, so a text with translated units can be read
    // as well as one with "h". An empty translation is not compared, or a number without any unit
    // would count as hours.
    const std::string& hour = GetLang().GetTextA(kHourText);
    const std::string& hours = GetLang().GetTextA(kHoursText);
    uint64_t seconds = 0;
    bool units = false;
    size_t at = 0;
    while (at < text.size()) {
        // Skips everything that is no digit, including the name of the event and any sign, so only
        // the size of the offset is summed here.
        if (text[at] < '0' || text[at] > '9') {
            ++at;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(text.c_str() + at, &end);
        // The cursor stands on a digit when strtod is called, so the parse always moves forward
        // and the loop ends.
        at = static_cast<size_t>(end - text.c_str());
        while (at < text.size() && text[at] == ' ')
            ++at;
        // The unit word ends at a space or at the next digit, so "1h30m" is split like "1h 30m".
        size_t wordEnd = at;
        while (wordEnd < text.size() && text[wordEnd] != ' ' && (text[wordEnd] < '0' || text[wordEnd] > '9'))
            ++wordEnd;
        const std::string word = text.substr(at, wordEnd - at);
        const bool inHours = word == "h" || (!hour.empty() && word == hour) || (!hours.empty() && word == hours);
        // Remembers whether at least one known unit was seen. Minute words other than "m" do not
        // count here, although their numbers are still summed as minutes.
        units = units || inHours || word == "m";
        // For "1h 30m" the first pass adds 3600 and the second 1800, together 5400 seconds. The
        // 0.5 rounds a fraction to the nearest second.
        seconds += static_cast<uint64_t>(value * (inHours ? 3600.0 : 60.0) + 0.5);
        at = wordEnd;
    }
    // Without a known unit the sum is dropped and the whole text goes to the common parser. "45
    // min" takes this way.
    if (!units)
        return JSONObject::ParseTimeWithSunOffset(text, type);
    // The event code goes into the top byte and the seconds below it. Capping the sum at the mask
    // keeps a very long offset from running into the code.
    return (code << 24) | static_cast<uint32_t>(std::min<uint64_t>(seconds, TimeOfDayWord::kSecondsMask));
}

} // namespace

// ---- Properties ---------------------------------------------------------------------------------

uint32_t CConditionTerm::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // Called for every id, even those the term answers itself, because its result is also the
    // answer for ids outside the range and for entries of another kind.
    const uint32_t base = CXNode::GetProperty(id, value, descriptor, first);
    if (id < kPropFirst || id > kPropLast)
        return base;
    const uint32_t kind = GetSubFamily();
    const uint32_t owner = KindOfProperty(id);
    if (owner != 0 && owner != kind)
        return base;
    if (IsSectionHeader(id))
        return kPropSupported;
    // A null buffer only asks whether the entry exists, so the term answers before any size check
    // or read of the record.
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = SizeOfProperty(id);
    // The copy below writes the entry's full size, so a descriptor of another size is turned away
    // before the buffer is touched. Without a descriptor the caller must supply a buffer of the
    // size SizeOfProperty gives.
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, size, first); };
    auto dayAndMonth = [&](uint32_t day, uint32_t month) {
        // The order, day before month, must match pair(0) and pair(1) in SetProperty.
        const uint32_t pair[2] = {day, month};
        return CompareAndCopy(value, pair, sizeof(pair), first);
    };
    switch (id) {
    case kPropKind:
        return number(kind) | kPropReadOnly;
    case kPropInvert:
        return flag(IsInverted());
    case kPropMet:
        // Evaluated afresh at each query for the present local time; nothing is cached in this
        // function. The extra bits tell the grid that the value can change without an edit and
        // cannot be set.
        return number(IsMet(MyTimeNow(false, true), 0, false)) | kChangingValue;
    case kPropInputText: {
        const uint32_t current = GetCurrentInputValue();
        std::string source;
        // A real input is a byte. Anything larger, such as kUnknownValue before an input was
        // heard, shows the "unknown" text instead of a percentage.
        if (current > 255) {
            source = GetLang().GetTextA(kUnknownInputText);
        } else {
            char percent[16];
            // The same rounding as ByteToPercent with the fraction reduced by 5: 128 gives 5171 /
            // 102 = 50.
            std::snprintf(percent, sizeof percent, "%u%%", static_cast<unsigned>((current * 40 + 51) / 102));
            source = percent;
        }
        // The zero fill matters twice: it ends the text, and it gives the unused bytes a fixed
        // value, since all 64 bytes are compared and copied.
        char text[kTextSize] = {};
        std::memcpy(text, source.data(), std::min<size_t>(source.size(), kTextSize - 1));
        return CompareAndCopy(value, text, kTextSize, first);
    }
    case kPropStart:
        return number(GetStartTime());
    case kPropEnd:
        return number(GetEndTime());
    case kPropSunday:
        return flag((GetDayMask() & DayBitOfProperty(id)) != 0);
    case kPropDayAndMonth:
        return dayAndMonth(GetDay(), GetMonth());
    case kPropYearlyFirst:
        return dayAndMonth(GetFirstDay(), GetFirstMonth());
    case kPropYearlyLast:
        return dayAndMonth(GetLastDay(), GetLastMonth());
    case kPropRangeFirst:
        return number(GetFirstDate());
    case kPropRangeLast:
        return number(GetLastDate());
    case kPropThreshold:
        return number(GetThreshold());
    case kPropPeriodAbove:
        return number(GetPeriodAbove());
    case kPropPeriodBelow:
        return number(GetPeriodBelow());
    case kPropAnalogSource:
    case kPropSwitchSource:
        return number(GetInputSource());
    case kPropLowest:
        return number(ByteToPercent(GetLowValue()));
    case kPropHighest:
        return number(ByteToPercent(GetHighValue()));
    case kPropConditionRef:
        return number(GetConditionRef());
    case kPropBlock: {
        const uint32_t word = GetSceneWord();
        // A word with bit 15 set shows block 0; otherwise bits 12 to 14 are the block, so
        // 0x00053200 gives 3. The answer stays within the 0 to 7 that SetProperty accepts.
        // Serialize writes all four bits instead.
        return number((word & 0x8000) != 0 ? 0 : (word >> 12) & 0xF);
    }
    case kPropScene:
        return number(BigSceneType(GetSceneWord()).GetScene());
    default:
        // Sunday has its own case above because its id lies past this range. What remains for the
        // group answer are ids 707, 708, 714, 715, 721, 722, 727 and 728, two for each kind that
        // has a group.
        if (id >= kPropMonday && id <= kPropSaturday)
            return flag((GetDayMask() & DayBitOfProperty(id)) != 0);
        // The group entries, and any other id of the range.
        return number(GetGroup());
    }
}

uint32_t CConditionTerm::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t base = CXNode::SetProperty(id, value, descriptor);
    if (id < kPropFirst || id > kPropLast)
        return base;
    const uint32_t kind = GetSubFamily();
    const uint32_t owner = KindOfProperty(id);
    if (owner != 0 && owner != kind)
        return base;
    // Headers, the kind, the met state and the input text take no value.
    if (IsSectionHeader(id) || id == kPropKind || id == kPropMet || id == kPropInputText)
        return base;
    const uint32_t size = SizeOfProperty(id);
    // No value and no descriptor is a question whether the entry can be set. A descriptor without
    // a value is a caller's error.
    if (value == nullptr) {
        if (descriptor == nullptr)
            return kPropSupported;
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // One-byte entries are read as a single byte, since reading a whole word would run past the
    // caller's value. For a day and month this holds only the first word; those cases use pair
    // instead.
    const uint32_t word = size == 1 ? *static_cast<const uint8_t*>(value) : PropertyWordAt(value);
    auto pair = [&](unsigned n) {
        uint32_t words[2] = {};
        // Copies eight bytes, so pair may be called only for the entries whose size is
        // kDayMonthSize.
        std::memcpy(words, value, sizeof(words));
        return words[n];
    };
    // Refusals return from the switch at once, so the record stays as it was and the observers
    // hear nothing.
    auto refuse = [&](const char* what) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CConditionTerm::SetProperty - %s %u of %s is out of range; refused", what,
                 static_cast<unsigned>(word), GetNameAtAddress().c_str());
        return kPropRefused;
    };
    switch (id) {
    case kPropInvert:
        SetInvert(word != 0 ? 1 : 0, true);
        break;
    case kPropStart:
        // The record is written as a pair, so the half that was not edited is passed back with its
        // present value.
        SetTimeRange(word, GetEndTime(), true);
        break;
    case kPropEnd:
        SetTimeRange(GetStartTime(), word, true);
        break;
    case kPropDayAndMonth:
        SetDayAndMonth(pair(0), pair(1), true);
        break;
    case kPropYearlyFirst:
        // The flag tells the setter which end the user moved. If the range is then the wrong way
        // round, the other end follows it.
        SetYearlyRange(pair(0), pair(1), GetLastDay(), GetLastMonth(), true, true);
        break;
    case kPropYearlyLast:
        SetYearlyRange(GetFirstDay(), GetFirstMonth(), pair(0), pair(1), false, true);
        break;
    case kPropRangeFirst:
    case kPropRangeLast: {
        // The editor's value is universal time; the record keeps local wall-clock seconds.
        int32_t offset = 0;
        bool daylight = false;
        GetZoneOffset(false, offset, daylight);
        // The zone offset is subtracted, so zones east of universal time have a negative one: with
        // -3600 and no daylight time, 86400 becomes 90000. The sum is made in 64 bits so that a
        // result below zero or above 32 bits can be seen and refused instead of wrapping.
        const int64_t local = static_cast<int64_t>(word) - offset + (daylight ? kDaylightSeconds : 0);
        if (local < 0 || local > static_cast<int64_t>(UINT32_MAX))
            return refuse("date");
        const auto date = static_cast<uint32_t>(local);
        if (id == kPropRangeFirst)
            SetDateRange(date, GetLastDate(), GetDateRangeWord4(), true, true);
        else
            SetDateRange(GetFirstDate(), date, GetDateRangeWord4(), false, true);
        break;
    }
    case kPropThreshold:
        SetThreshold(word, true);
        break;
    case kPropPeriodAbove:
        SetPeriodAbove(word, true);
        break;
    case kPropPeriodBelow:
        SetPeriodBelow(word, true);
        break;
    case kPropAnalogSource:
    case kPropSwitchSource:
        if (word > 0xFFFF)
            return refuse("input source");
        SetInputSource(word, true);
        break;
    case kPropLowest:
    case kPropHighest:
        // Above 100 percent the byte would wrap round to a low value.
        if (word > kMaxPercent)
            return refuse("percentage");
        // The grid works in percent, the record in bytes. The end that was not edited is passed on
        // as its stored byte, so it does not go through the rounding.
        if (id == kPropLowest)
            SetAnalogRange(PercentToByte(word), GetHighValue(), true);
        else
            SetAnalogRange(GetLowValue(), PercentToByte(word), true);
        break;
    case kPropConditionRef: {
        // A term that refers to the condition holding it would make that condition depend on
        // itself. The refusal has its own result code, so the caller can tell it from a value out
        // of range.
        const CXParent* condition = GetParent();
        if (condition != nullptr && word == condition->GetID()) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0,
                     "CConditionTerm::SetProperty - %s cannot refer to its own condition; refused",
                     GetNameAtAddress().c_str());
            return kRefusedOwnCondition;
        }
        // Must be read before SetConditionRef replaces it: the router is told how the groups of
        // the old and the new condition compare.
        const uint32_t old = GetConditionRef();
        SetConditionRef(word, true);
        if (CXDomain* router = RouterOf(*this))
            router->SetLogicChanged(static_cast<int>(CompareConditionGroups(old, word)));
        break;
    }
    case kPropBlock:
        if (word > kMaxBlock) {
            ReportAssert(kModule, __LINE__);
            return refuse("block");
        }
        // Replaces bits 12 to 15 only: block 7 put into 0x00053200 gives 0x00057200, with the
        // group in the high half and the scene bits kept.
        SetSceneWord((GetSceneWord() & 0xFFFF0FFFu) | (word << 12), true);
        break;
    case kPropScene: {
        if (word >= kSceneCount) {
            ReportAssert(kModule, __LINE__);
            return refuse("scene");
        }
        // The scene is changed in a local copy of the word; the record changes only when
        // SetSceneWord stores the finished word.
        BigSceneType scene(GetSceneWord());
        scene.SetScene(static_cast<uint8_t>(word));
        SetSceneWord(scene.Word(), true);
        break;
    }
    default:
        if (id >= kPropMonday && id <= kPropSunday) {
            const uint32_t bit = DayBitOfProperty(id);
            // Changes one day and leaves the others: with Monday set (2), switching Tuesday on
            // gives 6, and switching Monday off again gives 4.
            SetDayMask(word != 0 ? (GetDayMask() | bit) : (GetDayMask() & ~bit), true);
            break;
        }
        // The group entries, and any other id of the range.
        if (word > 0xFFFE)
            return refuse("group");
        AddTermToGroup(word, true);
        break;
    }
    // Reached by every accepted edit, also when the setter found nothing to change, because the
    // setters' results are not looked at here.
    NotifyObservers(kNodeUpdated, 0);
    return kPropSupported;
}

// ---- JSON ---------------------------------------------------------------------------------------

void CConditionTerm::Serialize(rapidjson::Value& object,
                               rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                               const std::vector<uint32_t>& keys)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t kind = GetSubFamily();
    // Members that make sense only together, such as the two ends of a range, are tested with
    // both, so a key list naming just one of them writes neither.
    auto wanted = [&keys](uint32_t key) { return Wanted(keys, key); };
    auto both = [&keys](uint32_t a, uint32_t b) { return Wanted(keys, a) && Wanted(keys, b); };
    auto name = [](uint32_t key) { return kJsonKeyNames[key]; };

    if (wanted(kKeyName))
        JSONObject::AddStringCopy(object, name(kKeyName), GetFullName(), allocator);
    // Reference numbers count from 0 in the node and from 1 in the document; Deserialize takes the
    // 1 off again.
    if (wanted(kKeyId))
        JSONObject::AddUInt(object, name(kKeyId), GetRefNumber() + 1, allocator);
    if (wanted(kKeyType)) {
        const char* type = TermTypeNameOf(kind);
        if (type != nullptr)
            JSONObject::AddStringCopy(object, name(kKeyType), type, allocator);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CConditionTerm::Serialize - kind %u of %s has no JSON type",
                     static_cast<unsigned>(kind), GetNameAtAddress().c_str());
    }
    if (wanted(kKeyInvert))
        JSONObject::AddBool(object, name(kKeyInvert), IsInverted(), allocator);

    switch (kind) {
    case Term_TimeRange:
        if (both(kKeyTimeFrom, kKeyTimeTo)) {
            const std::string from = FormatTimeOfDay(TimeOfDayWord(GetStartTime()));
            const std::string to = FormatTimeOfDay(TimeOfDayWord(GetEndTime()));
            // The type is derived from the formatted text, and ParseTermTime later needs it to
            // tell a sun offset from a clock time. Equal types share "timeType"; different ones
            // are written as "timeFromType" and "timeToType".
            const std::string fromType = JSONObject::NormaliseSunOffsetText(from);
            const std::string toType = JSONObject::NormaliseSunOffsetText(to);
            JSONObject::AddStringCopy(object, "timeFrom", from, allocator);
            // One type for both when they agree.
            if (fromType != toType)
                JSONObject::AddStringCopy(object, "timeFromType", fromType, allocator);
            JSONObject::AddStringCopy(object, "timeTo", to, allocator);
            if (fromType != toType)
                JSONObject::AddStringCopy(object, "timeToType", toType, allocator);
            else
                JSONObject::AddStringCopy(object, "timeType", fromType, allocator);
        }
        break;
    case Term_DaysOfTheWeek:
        if (wanted(kKeyDays)) {
            rapidjson::Value days(rapidjson::kArrayType);
            const uint32_t mask = GetDayMask();
            // The array runs from Monday to Sunday while the mask starts with Sunday, hence the
            // shift by one: a mask of 0x41 matches day 5 (bit 6) and day 6 (bit 0) and gives
            // "saturday", "sunday". StringRef keeps a pointer only, so the name table must outlive
            // the document.
            for (uint32_t day = 0; day < kDayNameCount; ++day) {
                // "monday" is bit 1 .. "saturday" bit 6, "sunday" bit 0.
                if ((mask & (1u << ((day + 1) % kDayNameCount))) != 0)
                    days.PushBack(rapidjson::StringRef(kDayNames[day]), allocator);
            }
            JSONObject::AddMember(object, name(kKeyDays), days, allocator);
        }
        break;
    case Term_DayAndMonth:
        if (both(kKeyDay, kKeyMonth)) {
            JSONObject::AddUInt(object, name(kKeyDay), GetDay(), allocator);
            AddMonth(object, name(kKeyMonth), GetMonth(), allocator);
        }
        break;
    case Term_DateRangeYearly:
        if (both(kKeyDayFrom, kKeyMonthFrom)) {
            JSONObject::AddUInt(object, name(kKeyDayFrom), GetFirstDay(), allocator);
            AddMonth(object, name(kKeyMonthFrom), GetFirstMonth(), allocator);
        }
        if (both(kKeyDayTo, kKeyMonthTo)) {
            JSONObject::AddUInt(object, name(kKeyDayTo), GetLastDay(), allocator);
            AddMonth(object, name(kKeyMonthTo), GetLastMonth(), allocator);
        }
        break;
    case Term_DateRange:
        if (both(kKeyRangeFrom, kKeyRangeTo)) {
            // The dates are local wall-clock days: broken down with UTC rules.
            JSONObject::AddStringCopy(object, name(kKeyRangeFrom), MyTime(GetFirstDate()).FormatGMT("%d-%m-%Y"),
                                      allocator);
            JSONObject::AddStringCopy(object, name(kKeyRangeTo), MyTime(GetLastDate()).FormatGMT("%d-%m-%Y"),
                                      allocator);
        }
        break;
    case Term_Analog:
    case Term_Switch:
        if (wanted(kKeyGroup))
            JSONObject::AddUInt(object, name(kKeyGroup), GetGroup(), allocator);
        if (wanted(kKeyInputSource))
            JSONObject::AddUInt(object, name(kKeyInputSource), GetInputSource(), allocator);
        // A switch has a source and a group but no range, so only analogue terms go on to write
        // one. The limits leave as percent and are turned back into bytes on reading.
        if (kind == Term_Analog && both(kKeyInputFrom, kKeyInputTo)) {
            JSONObject::AddUInt(object, name(kKeyInputFrom), ByteToPercent(GetLowValue()), allocator);
            JSONObject::AddUInt(object, name(kKeyInputTo), ByteToPercent(GetHighValue()), allocator);
        }
        break;
    case Term_ConditionRef:
        if (wanted(kKeyConditionRef)) {
            // "Always" and "Never" are written without asking the container, with 0 as reference
            // number. Any other reference must be a child of the router's conditions container;
            // otherwise the member is left out and the rest of the term is still written.
            const uint32_t reference = GetConditionRef();
            CXDomain* router = RouterOf(*this);
            const CXParent* conditions = router != nullptr ? router->GetConditionsContainer() : nullptr;
            if (reference == kConditionAlways || reference == kConditionNever) {
                // "Always" and "Never" read back as themselves; without them "Never" would come back met.
                JSONObject::AddConditionRef(object, name(kKeyConditionRef), static_cast<int32_t>(reference), 0,
                                            allocator);
            } else if (conditions == nullptr || conditions->GetChild(reference) == nullptr) {
                ReportAssert(kModule, __LINE__);
                DIAG_LOG(DF_JSON, DL_ERROR, 0,
                         "CConditionTerm::Serialize - condition %u of %s is not in its router; no reference written",
                         static_cast<unsigned>(reference), GetNameAtAddress().c_str());
            } else {
                JSONObject::AddConditionRef(object, name(kKeyConditionRef), static_cast<int32_t>(reference),
                                            static_cast<int32_t>(router->GetConditionRefNumber(reference)),
                                            allocator);
            }
        }
        break;
    case Term_LastScene: {
        // The word holds the group in its high half, the block in bits 12 to 15 and the scene in
        // bits 8 to 11. 0x00053200 is written as "G" 5, "B" 4 and "S" 3, since block and scene
        // count from 1 in the document.
        const uint32_t word = GetSceneWord();
        rapidjson::Value action(rapidjson::kObjectType);
        if (wanted(kKeyGroup))
            JSONObject::AddUInt(action, "G", word >> 16, allocator);
        if (wanted(kKeyBlock))
            JSONObject::AddUInt(action, "B", ((word >> 12) & 0xF) + 1, allocator);
        if (wanted(kKeyScene))
            JSONObject::AddUInt(action, "S", ((word >> 8) & 0xF) + 1, allocator);
        JSONObject::AddMember(object, "action", action, allocator);
        break;
    }
    case Term_LightLevel:
        // The threshold goes out as stored, in half percent, so 100 stands for 50 percent. It is
        // not converted like the analogue limits.
        if (wanted(kKeyGroup))
            JSONObject::AddUInt(object, name(kKeyGroup), GetGroup(), allocator);
        if (wanted(kKeyLightLevel))
            JSONObject::AddUInt(object, name(kKeyLightLevel), GetThreshold(), allocator);
        if (wanted(kKeyPeriodAbove))
            JSONObject::AddStringCopy(object, name(kKeyPeriodAbove), FormatPeriod(GetPeriodAbove()), allocator);
        if (wanted(kKeyPeriodBelow))
            JSONObject::AddStringCopy(object, name(kKeyPeriodBelow), FormatPeriod(GetPeriodBelow()), allocator);
        break;
    default:
        break;
    }
}

namespace {

// The reader's view of one term object: every member checked for its type, a
// member of the wrong type or out of range logged and left out.
class TermReader {
public:
    // Keeps references only, so a reader must not outlive the term or the JSON object. Deserialize
    // makes a second one for the nested "action" object, and its messages still name the same
    // term.
    TermReader(const CConditionTerm& term, const rapidjson::Value& object) : m_Term(term), m_Object(object) {}

    const rapidjson::Value* Member(const char* name) const { return JSONObject::FindMemberValue(m_Object, name); }
    bool Has(const char* name) const { return Member(name) != nullptr; }

    void Refuse(const char* name, const char* what) const
    {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CConditionTerm::Deserialize - \"%s\" of %s %s; left out", name,
                 m_Term.GetNameAtAddress().c_str(), what);
    }

    // An unsigned number no greater than the limit.
    bool Number(const char* name, uint32_t limit, uint32_t& out) const
    {
        // A missing member gives false without a log entry, as members are optional; only a member
        // that is present and wrong is reported. The output is left alone on every failure, so
        // callers can preset it with the current value.
        const rapidjson::Value* value = Member(name);
        if (value == nullptr)
            return false;
        // Negative numbers, fractions and numbers written as text fail here, so the limit is
        // compared with a real unsigned value.
        if (!value->IsUint()) {
            Refuse(name, "is no unsigned number");
            return false;
        }
        if (value->GetUint() > limit) {
            Refuse(name, "is out of range");
            return false;
        }
        out = value->GetUint();
        return true;
    }

    bool Text(const char* name, std::string& out) const
    {
        const rapidjson::Value* value = Member(name);
        if (value == nullptr)
            return false;
        if (!value->IsString()) {
            Refuse(name, "is no text");
            return false;
        }
        out = TextOf(*value);
        return true;
    }

    // A day of the month: 1 to 31, or 255 for any day.
    bool Day(const char* name, uint32_t& out) const
    {
        if (!Number(name, CConditionTerm::kAnyDayOrMonth, out))
            return false;
        // The limit of 255 alone would let 0 and 32 to 254 through. The output has already been
        // written at this point, so a caller may use it only when the answer is true.
        if ((out < 1 || out > 31) && out != CConditionTerm::kAnyDayOrMonth) {
            Refuse(name, "is no day of the month");
            return false;
        }
        return true;
    }

    // "jan" .. "dec", or the number 255 for any month.
    bool Month(const char* name, uint32_t& out) const
    {
        const rapidjson::Value* value = Member(name);
        if (value == nullptr)
            return false;
        // Tested before the month names because AddMonth writes "any month" as a number, which the
        // name lookup is not meant to read.
        if (value->IsUint() && value->GetUint() == CConditionTerm::kAnyDayOrMonth) {
            out = CConditionTerm::kAnyDayOrMonth;
            return true;
        }
        out = JSONObject::GetMonth(name, m_Object);
        if (out == 0) {
            Refuse(name, "is no month name");
            return false;
        }
        return true;
    }

    // "%u-%u-%u" day, month, year: the start of that day as a local wall-clock time.
    bool Date(const char* name, uint32_t& out) const
    {
        std::string text;
        if (!Text(name, text))
            return false;
        unsigned day = 0, month = 0, year = 0;
        // All three numbers are needed; a text that gives only a day and a month is refused.
        if (std::sscanf(JSONObject::NormaliseDateText(text).c_str(), "%u-%u-%u", &day, &month, &year) != 3) {
            ReportAssert(kModule, __LINE__);
            Refuse(name, "is no date");
            return false;
        }
        // Seconds counted from 1970 in 32 bits run out in February 2106, so 2105 is the last year
        // that fits completely.
        if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1970 || year > 2105) {
            Refuse(name, "is out of range");
            return false;
        }
        // Midnight at the start of the day, built without any zone shift, so that FormatGMT in
        // Serialize gives the same day back.
        out = MyTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0, 0, 0).Get();
        return true;
    }

private:
    const CConditionTerm& m_Term;
    const rapidjson::Value& m_Object;
};

} // namespace

void CConditionTerm::Deserialize(const rapidjson::Value& object, bool update)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const TermReader in(*this, object);
    auto name = [](uint32_t key) { return kJsonKeyNames[key]; };

    uint32_t number = 0;
    const rapidjson::Value* id = in.Member(name(kKeyId));
    // A document without an id leaves the reference number as it is.
    if (id != nullptr) {
        // The document counts from 1; 0 would wrap round to all ones.
        if (id->IsUint() && id->GetUint() >= 1)
            SetRefNumber(id->GetUint() - 1, update);
        else
            in.Refuse(name(kKeyId), "is no number from 1");
    }
    std::string nameText;
    // Read here but applied only after the switch: it is compared with GetFullName, and a
    // generated description has to reflect the fields just read.
    const bool hasName = in.Text(name(kKeyName), nameText);
    // A member that is present with the wrong type still acts: it is logged and the inversion is
    // switched off. Only a missing member keeps the present setting.
    if (const rapidjson::Value* invert = in.Member(name(kKeyInvert))) {
        if (!invert->IsBool())
            in.Refuse(name(kKeyInvert), "is no boolean: the term is not inverted");
        SetInvert(invert->IsBool() && invert->GetBool() ? 1 : 0, update);
    }

    // The group exists in the router's groups before the term joins it. The
    // groups container installs the creator; until then no group is made.
    auto joinGroup = [&](uint32_t group) {
        // Without a router, a groups container or an installed creator, the creation step is
        // skipped and the term is still asked to join the group.
        CXDomain* router = RouterOf(*this);
        CXNode* groups = router != nullptr ? router->GetGroupsContainer() : nullptr;
        if (GroupCreator creator = GetGroupCreator(); creator != nullptr && groups != nullptr &&
                                                      groups->GetChild(group) == nullptr)
            creator(groups, group, true);
        AddTermToGroup(group, update);
    };
    auto readGroup = [&]() {
        // 0xFFFF is refused as it is in the property grid, which keeps a group within the 16 bits
        // the scene word has for it.
        if (in.Number(name(kKeyGroup), 0xFFFE, number))
            joinGroup(number);
    };

    switch (GetSubFamily()) {
    case Term_TimeRange: {
        std::string type;
        // One variable carries the type through the whole case. "timeType" fills it first,
        // "timeFromType" replaces it for the start and "timeToType" for the end; a missing member
        // leaves the earlier text standing.
        in.Text("timeType", type);
        std::string text;
        uint32_t start = GetStartTime();
        uint32_t end = GetEndTime();
        if (in.Text("timeFrom", text)) {
            in.Text("timeFromType", type);
            start = ParseTermTime(text, type);
        }
        if (in.Text("timeTo", text)) {
            in.Text("timeToType", type);
            end = ParseTermTime(text, type);
        }
        // Start and end were preset from the record, so a document with only one of them changes
        // that one alone.
        SetTimeRange(start, end, update);
        break;
    }
    case Term_DaysOfTheWeek: {
        const rapidjson::Value* days = in.Member(name(kKeyDays));
        if (days == nullptr)
            break;
        if (!days->IsArray()) {
            in.Refuse(name(kKeyDays), "is no array");
            break;
        }
        std::vector<uint32_t> found;
        // Elements that are no day names are skipped, which shows as a smaller count than the
        // array's; the valid names are still used.
        JSONObject::GetDaysOfWeek(found, name(kKeyDays), object);
        if (found.size() != days->Size())
            in.Refuse(name(kKeyDays), "holds elements that are no day names");
        uint32_t mask = GetDayMask();
        for (uint32_t day : found)
            mask |= 1u << ((day + 1) % kDayNameCount);
        SetDayMask(mask, update);
        break;
    }
    case Term_DayAndMonth: {
        // Day and month are taken together or not at all, so a bad month cannot leave a new day
        // beside the old month.
        if (!in.Has(name(kKeyDay)) || !in.Has(name(kKeyMonth)))
            break;
        uint32_t day = 0;
        uint32_t month = 0;
        if (in.Day(name(kKeyDay), day) && in.Month(name(kKeyMonth), month))
            SetDayAndMonth(day, month, update);
        break;
    }
    case Term_DateRangeYearly: {
        if (!in.Has(name(kKeyDayFrom)) || !in.Has(name(kKeyMonthFrom)) || !in.Has(name(kKeyDayTo)) ||
            !in.Has(name(kKeyMonthTo)))
            break;
        uint32_t firstDay = 0, firstMonth = 0, lastDay = 0, lastMonth = 0;
        // The four values are checked in turn, and the first bad one stops the chain with the
        // record untouched. The flag makes the first date the fixed one: a last date before it is
        // moved to follow.
        if (in.Day(name(kKeyDayFrom), firstDay) && in.Month(name(kKeyMonthFrom), firstMonth) &&
            in.Day(name(kKeyDayTo), lastDay) && in.Month(name(kKeyMonthTo), lastMonth))
            SetYearlyRange(firstDay, firstMonth, lastDay, lastMonth, true, update);
        break;
    }
    case Term_DateRange: {
        if (!in.Has(name(kKeyRangeFrom)) || !in.Has(name(kKeyRangeTo)))
            break;
        uint32_t first = 0;
        uint32_t last = 0;
        if (in.Date(name(kKeyRangeFrom), first) && in.Date(name(kKeyRangeTo), last))
            SetDateRange(first, last, GetDateRangeWord4(), true, update);
        break;
    }
    case Term_Analog:
    case Term_Switch: {
        // The source decides whether the object is read at all: without it the range and the group
        // are ignored too. A source that is present but bad is only left out itself.
        if (!in.Has(name(kKeyInputSource)))
            break;
        if (in.Number(name(kKeyInputSource), 0xFFFF, number))
            SetInputSource(number, update);
        if (GetSubFamily() == Term_Analog) {
            // Starting from the stored bytes lets a document give just one limit; the other keeps
            // its exact byte.
            uint32_t low = GetLowValue();
            uint32_t high = GetHighValue();
            if (in.Number(name(kKeyInputFrom), kMaxPercent, number))
                low = PercentToByte(number);
            if (in.Number(name(kKeyInputTo), kMaxPercent, number))
                high = PercentToByte(number);
            SetAnalogRange(low, high, update);
        }
        readGroup();
        break;
    }
    case Term_ConditionRef: {
        const rapidjson::Value* member = in.Member(name(kKeyConditionRef));
        if (member == nullptr)
            break;
        if (!member->IsInt64() && !member->IsString()) {
            in.Refuse(name(kKeyConditionRef), "is neither a number nor a text");
            break;
        }
        const auto reference = static_cast<uint32_t>(JSONObject::GetConditionRef(kKeyConditionRef, object));
        // The document holds a reference number, and only the router can turn it into a condition
        // id. A term outside a router therefore keeps its old reference.
        CXDomain* router = RouterOf(*this);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        // A number the router does not know comes back as "Always". That answer is accepted only
        // if the document asked for "Always" itself; otherwise a broken reference would become a
        // term that is met all the time.
        const uint32_t target = router->GetConditionIdFromRef(reference);
        if (target == kConditionAlways && reference != kConditionAlways) {
            ReportAssert(kModule, __LINE__);
            in.Refuse(name(kKeyConditionRef), "names no condition of the router");
            break;
        }
        const uint32_t old = GetConditionRef();
        // Reading the same reference again must not mark the router's logic as changed, so both
        // calls are skipped.
        if (target != old) {
            SetConditionRef(target, update);
            router->SetLogicChanged(static_cast<int>(CompareConditionGroups(old, target)));
        }
        break;
    }
    case Term_LastScene: {
        const rapidjson::Value* action = in.Member("action");
        if (action == nullptr)
            break;
        if (!action->IsObject()) {
            in.Refuse("action", "is no object");
            break;
        }
        const TermReader scene(*this, *action);
        // Block and scene are changed in this copy, each only if its member is valid, and the
        // finished word is stored once.
        uint32_t word = GetSceneWord();
        // Bits 12-15 hold 16 values: the special scene codes come back as they went.
        if (scene.Number("B", 16, number)) {
            // Number checks only the upper limit, so 0 is caught here; taking 1 from it would wrap
            // round and set every bit above the block. A "B" of 4 stores 3 in bits 12 to 15.
            if (number == 0)
                scene.Refuse("B", "is out of range");
            else
                word = (word & 0xFFFF0FFFu) | ((number - 1) << 12);
        }
        if (scene.Number("S", kSceneCount, number)) {
            if (number == 0) {
                scene.Refuse("S", "is out of range");
            } else {
                BigSceneType type(word);
                type.SetScene(static_cast<uint8_t>(number - 1));
                word = type.Word();
            }
        }
        // Stored before the group is joined, because the word still carries the old group in its
        // high half. In the other order it would overwrite the new group.
        SetSceneWord(word, update);
        if (scene.Number("G", 0xFFFE, number))
            joinGroup(number);
        break;
    }
    case Term_LightLevel: {
        // As with the input source above, a document without the light level leaves the periods
        // and the group untouched.
        if (!in.Has(name(kKeyLightLevel)))
            break;
        // Only the type is checked here, as the limit lets every unsigned number pass on to the
        // setter.
        if (in.Number(name(kKeyLightLevel), UINT32_MAX, number))
            SetThreshold(number, update);
        // Serves only to check that the period members are present and are texts; the parser then
        // fetches the member from the object again.
        std::string text;
        // Too few numbers read as 0, which the setter raises to its minimum.
        if (in.Text(name(kKeyPeriodAbove), text))
            SetPeriodAbove(JSONObject::GetTimeOfDay(name(kKeyPeriodAbove), object), update);
        if (in.Text(name(kKeyPeriodBelow), text))
            SetPeriodBelow(JSONObject::GetTimeOfDay(name(kKeyPeriodBelow), object), update);
        readGroup();
        break;
    }
    default:
        break;
    }

    // A generated description that the writer wrote as the name stays
    // generated, so that it follows later edits of the term.
    if (hasName && !(IsNameEmpty() && nameText == GetFullName()))
        SetName(nameText, update);
    // Comes last so that it works on the finished term. A refused member only leaves the switch,
    // so this call is skipped solely when the JSON value is no object.
    UpdateHardware(true, true);
}
