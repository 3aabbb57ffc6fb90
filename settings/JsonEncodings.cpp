/*
 * Translates between the packed integers used for scenes, levels, conditions, times and node paths
 * and the texts and numbers that stand for them in JSON. Most values have a writer and a reader
 * that mirror each other, so a change to one side usually needs the same change on the other.
 * Readers look a member up, by name or through the key table, check its type and hand its text to
 * a parsing helper; a schedule time, for instance, passes from GetScheduleTime to
 * ParseTimeWithSunOffset, which picks the clock or the offset parser. Several numbers count from 0
 * in memory and from 1 in JSON, and the conversion happens here. No function keeps state between
 * calls.
 */
#include "settings/JsonEncodings.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeHelper.h"
#include "foundation/tables/ActionNames.h"
#include "foundation/tables/JsonKeyNames.h"

namespace {

// The rows in code order; counted from the initialisers themselves.
constexpr const char* kDayRows[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
constexpr const char* kMonthRows[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
// The length of kDayRows follows from its initialisers, so this check is what ties it to the count
// that sizes kDayNames and bounds the search in GetDaysOfWeek.
static_assert(std::size(kDayRows) == kDayNameCount);
static_assert(std::size(kMonthRows) == kMonthNameCount);

constexpr uint8_t kActionFixedLight = 14;    // WFM_CallSceneFixedLight
constexpr uint8_t kActionConstantLight = 15; // WFM_CallSceneConstantLight
// Byte 1 values that are special scene codes rather than a block and scene.
constexpr uint32_t kFirstSpecialScene = 0x80;
// The range includes both ends, so 0x87 is again an ordinary block and scene.
constexpr uint32_t kLastSpecialScene = 0x86;

// The member named by a key number; an index beyond the table counts as absent.
const rapidjson::Value* KeyedMember(size_t keyNumber, const rapidjson::Value& object)
{
    // The check has to come before the table is indexed. Returning null sends a bad key number
    // down the path the callers already have for an absent member.
    if (keyNumber >= kJsonKeyCount) {
        ReportAssert("JSONObject", __LINE__);
        return nullptr;
    }
    return JSONObject::FindMemberValue(object, kJsonKeyNames[keyNumber]);
}

// A member that must hold a text: any other type counts as absent.
const rapidjson::Value* TextMember(const rapidjson::Value& object, const char* name)
{
    // Because the type is settled here, GetMonth, GetTimeOfDay, GetDate and
    // GetFixedOrConstantLight can call GetString on the result after a null check alone.
    const rapidjson::Value* value = JSONObject::FindMemberValue(object, name);
    return value != nullptr && value->IsString() ? value : nullptr;
}

// The length is passed along because a JSON string may contain a zero character, at which a plain
// C string copy would stop.
std::string TextOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// "HH:MM:SS" as seconds since midnight; false for any other shape.
bool ParseClockSeconds(const std::string& text, uint32_t& seconds)
{
    // The length test comes first, so that every fixed index used below lies inside the text.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    // Joins the two digits that start at the given position. "01:02:03" gives 1, 2 and 3, hence
    // 3600 + 120 + 3 = 3723 seconds.
    const auto digits = [&](size_t at) { return static_cast<uint32_t>((text[at] - '0') * 10 + (text[at + 1] - '0')); };
    seconds = digits(0) * 3600 + digits(3) * 60 + digits(6);
    return true;
}

// The first four dot-separated parts only: the rest of a dotted node path is not
// part of the address.
uint32_t ParseAddressParts(const std::vector<std::string>& pieces)
{
    std::string address;
    for (size_t i = 0; i < pieces.size() && i < 4; ++i) {
        if (i > 0)
            address += '.';
        address += pieces[i];
    }
    // With nothing collected the result is 0 and the address parser is not called.
    return address.empty() ? 0 : IPv4::Parse(address).Stored();
}

// Base 10 is fixed, so a leading zero does not mean octal: "010" is 10. Text without leading
// digits gives 0, and whatever follows the digits is ignored.
int32_t DecimalOf(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

} // namespace

// Constants at namespace scope are private to their source file by default; the extern
// declarations in the included header are what make these two tables visible elsewhere.
const char* const kDayNames[kDayNameCount] = {kDayRows[0], kDayRows[1], kDayRows[2], kDayRows[3],
                                              kDayRows[4], kDayRows[5], kDayRows[6]};
const char* const kMonthNames[kMonthNameCount] = {kMonthRows[0], kMonthRows[1], kMonthRows[2],  kMonthRows[3],
                                                  kMonthRows[4], kMonthRows[5], kMonthRows[6],  kMonthRows[7],
                                                  kMonthRows[8], kMonthRows[9], kMonthRows[10], kMonthRows[11]};

namespace JSONObject {

// Packs the parts by shifting: group 5, block 1, scene 2 and action 14 give the byte 0x12 for
// block and scene, and the word 0x0005120E.
uint32_t MakeSceneWord(uint16_t group, uint8_t block, uint8_t scene, uint8_t actionCode)
{
    if (actionCode >= 0x80)
        ReportAssert("SceneModel", __LINE__);
    uint32_t sceneBits = 0;
    // Scene and block have four bits each. A scene of 16 put in unchecked would set the lowest
    // block bit and name a different block, so a value that is too large is dropped instead of
    // merged.
    if (scene > 15)
        ReportAssert("SceneModel", __LINE__);
    else
        sceneBits = scene;
    uint32_t blockBits = 0;
    if (block > 15)
        ReportAssert("SceneModel", __LINE__);
    else
        blockBits = block;
    const uint32_t blockScene = (blockBits << 4) | sceneBits;
    return static_cast<uint32_t>(actionCode) | (blockScene << 8) | (static_cast<uint32_t>(group) << 16);
}

void AddSceneAddressMembers(rapidjson::Value& object, uint32_t sceneWord, JsonAllocator& allocator)
{
    // Byte 0, the action code, is not written, which is why the readers need it from their caller.
    // Byte 1 of 0x93 writes "B" 10 and "S" 4, while the special code 0x83 writes "B" 1 and "S" 4.
    const uint32_t blockScene = (sceneWord >> 8) & 0xFF;
    // Only the special codes themselves: blocks 8 to 15 share their high bit.
    const bool special = blockScene >= kFirstSpecialScene && blockScene <= kLastSpecialScene;
    const uint32_t block = special ? 0 : blockScene >> 4;
    AddUInt(object, "G", sceneWord >> 16, allocator);
    AddUInt(object, "B", block + 1, allocator);
    AddUInt(object, "S", (blockScene & 0x0F) + 1, allocator);
}

void AddSceneAddress(rapidjson::Value& object, const char* name, uint32_t sceneWord, JsonAllocator& allocator)
{
    rapidjson::Value address(rapidjson::kObjectType);
    AddSceneAddressMembers(address, sceneWord, allocator);
    AddMember(object, name, address, allocator);
}

// "G" alone decides whether there is an address at all. "G" 5, "B" 2 and "S" 3 become group 5,
// block 1 and scene 2.
uint32_t ReadSceneAddressMembers(const rapidjson::Value& holder, uint8_t actionCode)
{
    if (FindMemberValue(holder, "G") == nullptr)
        return kNoSceneWord;
    const auto group = static_cast<uint16_t>(GetUInt(holder, "G"));
    // Absent "B" or "S" count as the first block and scene.
    const uint32_t b = FindMemberValue(holder, "B") != nullptr ? GetUInt(holder, "B") : 1;
    const uint32_t s = FindMemberValue(holder, "S") != nullptr ? GetUInt(holder, "S") : 1;
    // A "B" or "S" of 0 wraps to 255 here, which MakeSceneWord reports and stores as 0, the same
    // bits as the first block or scene.
    return MakeSceneWord(group, static_cast<uint8_t>(b - 1), static_cast<uint8_t>(s - 1), actionCode);
}

uint32_t GetSceneAddress(size_t keyNumber, const rapidjson::Value& object, uint8_t actionCode)
{
    const rapidjson::Value* holder = KeyedMember(keyNumber, object);
    return holder != nullptr ? ReadSceneAddressMembers(*holder, actionCode) : kNoSceneWord;
}

// One percent is 512 steps, so 51200 is 100 and 25600 is 50. The division drops the remainder:
// level 300 is written as 0, and reading it back does not restore it.
void AddSceneLevel(rapidjson::Value& object, const char* name, uint16_t level, JsonAllocator& allocator)
{
    if (level <= 51200)
        AddUInt(object, name, level / 512u, allocator);
    else if (level == kSceneLevelIgnore)
        AddStringCopy(object, name, "Ignores", allocator);
    else if (level == kSceneLevelLast)
        AddStringCopy(object, name, "Last Level", allocator);
}

void AddSceneLevelNumber(rapidjson::Value& object, const char* name, uint16_t level, JsonAllocator& allocator)
{
    AddUInt(object, name, level >= kSceneLevelLast ? level : level / 512u, allocator);
}

// True says only that the member exists, not that it was understood. A caller should give level a
// sensible value first, since a negative number, a fraction or an unknown text leaves it as it
// was.
bool GetSceneLevel(const rapidjson::Value& object, const char* name, uint16_t& level)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    if (value == nullptr)
        return false;
    if (value->IsString()) {
        const std::string text = TextOf(*value);
        // The writer has always written "Ignores"; "Ignore" is read as well.
        if (text == "Ignores" || text == "Ignore")
            level = kSceneLevelIgnore;
        else if (text == "Last Level")
            level = kSceneLevelLast;
    } else if (value->IsUint()) {
        // The reverse of the division in AddSceneLevel: 75 becomes 38400.
        level = static_cast<uint16_t>(value->GetUint() * 512u);
    }
    return true;
}

// The two special conditions are tested first, and for them referenceNumber is ignored. Otherwise
// the reference number is widened to 64 bits before 1 is added, so the largest 32-bit value cannot
// overflow.
void AddConditionRef(rapidjson::Value& object, const char* name, int32_t condition, int32_t referenceNumber,
                     JsonAllocator& allocator)
{
    if (condition == kConditionAlways)
        AddStringCopy(object, name, "Always", allocator);
    else if (condition == kConditionNever)
        AddStringCopy(object, name, "Never", allocator);
    else
        AddInt64(object, name, static_cast<int64_t>(referenceNumber) + 1, allocator);
}

// Gives back the reference number, not the condition that AddConditionRef was called with:
// reference 7 is written as 8 and read as 7. Turning it into a condition again is left to the
// caller.
int32_t GetConditionRef(size_t keyNumber, const rapidjson::Value& object)
{
    const rapidjson::Value* value = KeyedMember(keyNumber, object);
    if (value == nullptr)
        return kConditionAlways;
    if (value->IsInt64()) {
        const int64_t reference = value->GetInt64() - 1;
        return reference == 65535 ? kConditionAlways : static_cast<int32_t>(reference);
    }
    // Missing and unreadable differ here: no member means the condition always holds, while an
    // unknown text means it never does.
    if (value->IsString()) {
        const std::string text = TextOf(*value);
        if (text == "Always")
            return kConditionAlways;
        if (text == "Never")
            return kConditionNever;
        ReportAssert("JSONObject", __LINE__);
        return kConditionNever;
    }
    return kConditionAlways;
}

void AddScheduleTime(rapidjson::Value& object, JsonAllocator& allocator, const char* name, uint32_t seconds,
                     uint32_t styleCode)
{
    // The code indexes kTimeStyleNames below, so one beyond the table is replaced by style 0,
    // which also selects the clock form of the members.
    if (styleCode >= kTimeStyleCount) {
        ReportAssert("JSONObject", __LINE__);
        styleCode = 0;
    }
    rapidjson::Value trigger(rapidjson::kObjectType);
    AddStringCopy(trigger, "timeStyle", kTimeStyleNames[styleCode], allocator);
    if (styleCode == 0) {
        AddStringCopy(trigger, "time", TimeHelper(seconds).ToText(THF_Hours | THF_Minutes | THF_Seconds, THS_Clock),
                      allocator);
    } else {
        // The division is between integers, so part of a minute is lost: 1800 seconds give 30, and
        // 90 seconds give 1.
        AddDouble(trigger, "offset", static_cast<double>(seconds / 60), allocator);
        AddStringCopy(trigger, "offsetUnits", "minutes", allocator);
    }
    AddMember(object, name, trigger, allocator);
}

// The style chooses the member to read: "time" for "Clock", "offset" for anything else. An offset
// may be a text, a whole number or a fraction; numbers are turned into text first so that all
// three go through the same parser.
uint32_t GetScheduleTime(const rapidjson::Value& object)
{
    const rapidjson::Value* trigger = FindMemberValue(object, "triggerTime");
    if (trigger == nullptr || !trigger->IsObject())
        return 0;
    const std::string style = GetString(*trigger, "timeStyle");
    if (style == "Clock")
        return ParseTimeWithSunOffset(GetString(*trigger, "time"), style);
    const rapidjson::Value* offset = FindMemberValue(*trigger, "offset");
    if (offset == nullptr)
        return 0;
    if (offset->IsString())
        return ParseTimeWithSunOffset(TextOf(*offset), style);
    char number[40];
    if (offset->IsUint()) {
        std::snprintf(number, sizeof number, "%u", offset->GetUint());
        return ParseTimeWithSunOffset(number, style);
    }
    if (offset->IsDouble()) {
        // Seventeen significant digits are enough to carry any double through text unchanged, and
        // the longest such text fits the buffer easily.
        std::snprintf(number, sizeof number, "%.17g", offset->GetDouble());
        return ParseTimeWithSunOffset(number, style);
    }
    return 0;
}

// Packs the style code above the time. Style code 1 with "30" gives 1800 seconds and the word
// 0x01000708.
uint32_t ParseTimeWithSunOffset(const std::string& timeText, const std::string& styleText)
{
    const uint32_t code = SunOffsetCode(styleText);
    uint32_t time = 0;
    if (code != 0) {
        time = DecimalMinutesToTime(timeText);
    } else if (!ParseClockSeconds(timeText, time)) {
        // A clock time is seconds since midnight, never shifted by the computer's
        // zone; other shapes (with hundredths, or broken) go the general way.
        time = ParseTimeOfDayText(timeText);
    }
    // The mask keeps a time of more than 24 bits from running into the style code.
    return (code << 24) | (time & kScheduleTimeMask);
}

// The search starts at 1 because 0 is the answer for no match. ParseTimeWithSunOffset therefore
// treats an unknown style as a clock time.
uint32_t SunOffsetCode(const std::string& text)
{
    for (uint32_t code = 1; code < kTimeStyleCount; ++code) {
        if (text == kTimeStyleNames[code])
            return code;
    }
    return 0;
}

uint32_t DecimalMinutesToTime(const std::string& text)
{
    const auto minutes = static_cast<float>(std::atof(text.c_str()));
    // Written as a negated comparison so that a value that is not a number is turned away together
    // with zero and negatives.
    if (!(minutes > 0.0f))
        return 0;
    const double whole = std::floor(static_cast<double>(minutes));
    // Rounding can give a full 60 seconds, which the sum below carries into the next minute: 1.5
    // minutes are 60 + 30 = 90 seconds, and 1.999 are 60 + 60 = 120.
    const double seconds = std::round((static_cast<double>(minutes) - whole) * 60.0);
    // An offset is a length of time, the same in every zone.
    const double total = whole * 60.0 + seconds;
    // Converting a floating value too large for the integer type is undefined, so large totals
    // stop at the maximum.
    return total >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

// Only the all-lower-case and capitalised spellings are found, so "SUNSET" gives "Clock". Sunrise
// is looked for first and wins if both words occur, and a text without "before" counts as after.
std::string NormaliseSunOffsetText(const std::string& text)
{
    // "Before" as well as "before": the style names themselves must map to themselves.
    const bool before = text.find("before") != std::string::npos || text.find("Before") != std::string::npos;
    if (text.find("sunrise") != std::string::npos || text.find("Sunrise") != std::string::npos)
        return before ? "Before Sunrise" : "After Sunrise";
    if (text.find("sunset") != std::string::npos || text.find("Sunset") != std::string::npos)
        return before ? "Before Sunset" : "After Sunset";
    return "Clock";
}

// Elements that are not strings or match no day name are skipped, and the comparison is
// case-sensitive: "friday", "Monday", "friday" gives 4, 4.
void GetDaysOfWeek(std::vector<uint32_t>& out, const char* name, const rapidjson::Value& object)
{
    out.clear();
    const rapidjson::Value* days = FindMemberValue(object, name);
    if (days == nullptr || !days->IsArray())
        return;
    for (const auto& element : days->GetArray()) {
        if (!element.IsString())
            continue;
        for (uint32_t day = 0; day < kDayNameCount; ++day) {
            if (std::strcmp(element.GetString(), kDayNames[day]) == 0) {
                out.push_back(day);
                break;
            }
        }
    }
}

uint32_t GetMonth(const char* name, const rapidjson::Value& object)
{
    const rapidjson::Value* value = TextMember(object, name);
    if (value == nullptr)
        return 0;
    // Months count from 1 and the table from 0, which leaves 0 free to mean no month.
    for (uint32_t month = 1; month <= kMonthNameCount; ++month) {
        if (std::strcmp(value->GetString(), kMonthNames[month - 1]) == 0)
            return month;
    }
    return 0;
}

std::string MonthName(uint32_t month)
{
    // Month 0 has to be caught here, because subtracting 1 from an unsigned 0 would index far
    // beyond the table.
    if (month < 1 || month > kMonthNameCount) {
        ReportAssert("JSONObject", __LINE__);
        return std::string();
    }
    return kMonthNames[month - 1];
}

// "01:02:03.50" gives 360000 + 12000 + 300 + 50 = 372350. A member that is not a text counts as
// absent and is not reported; only a text of the wrong shape is.
uint32_t GetTimeOfDay(const char* name, const rapidjson::Value& object)
{
    const rapidjson::Value* value = TextMember(object, name);
    if (value == nullptr)
        return 0;
    unsigned hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    const int read = std::sscanf(value->GetString(), "%u:%u:%u.%u", &hours, &minutes, &seconds, &hundredths);
    if (read < 3) {
        ReportAssert("JSONObject", __LINE__);
        return 0;
    }
    if (read < 4)
        hundredths = 0;
    return hours * 360000u + minutes * 6000u + seconds * 100u + hundredths;
}

// Expects less than a full day, 8640000 hundredths, because only the time within the day is
// printed. The %X form follows the current locale; in the C locale it is HH:MM:SS, the shape
// GetTimeOfDay reads.
std::string FormatTimeOfDay(uint32_t hundredths)
{
    // Hundredths since midnight are a count, not an instant: broken down without
    // the computer's zone, so the text reads back to the same count anywhere.
    const std::time_t seconds = static_cast<std::time_t>(hundredths / 100);
    std::tm fields{};
    char text[64] = {};
    if (gmtime_r(&seconds, &fields) == nullptr || std::strftime(text, sizeof text, "%X", &fields) == 0)
        return std::string();
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02u", hundredths % 100);
    return std::string(text) + tail;
}

uint32_t GetDate(const char* name, const rapidjson::Value& object)
{
    const rapidjson::Value* value = TextMember(object, name);
    if (value == nullptr)
        return 0;
    unsigned day = 0, month = 0, year = 0;
    if (std::sscanf(value->GetString(), "%u-%u-%u", &day, &month, &year) != 3) {
        ReportAssert("JSONObject", __LINE__);
        return 0;
    }
    std::tm fields{};
    // The tm structure counts months from 0 and years from 1900, hence the two subtractions.
    fields.tm_mday = static_cast<int>(day);
    fields.tm_mon = static_cast<int>(month) - 1;
    fields.tm_year = static_cast<int>(year) - 1900;
    // A negative value lets mktime work out whether summer time applies on that date; a fixed 0
    // would put summer dates an hour away from local midnight.
    fields.tm_isdst = -1;
    // Days beyond the end of a month are not rejected but carried over: 31-02 in a year without a
    // leap day becomes 3 March.
    const std::time_t time = std::mktime(&fields);
    // Covers both the -1 that mktime returns on failure and dates that an unsigned 32-bit time
    // cannot hold.
    if (time < 0 || time > static_cast<std::time_t>(UINT32_MAX))
        return 0;
    return static_cast<uint32_t>(time);
}

// Uses local time because GetDate produces local midnight. Broken down as universal time, that
// instant would fall on the previous day in zones east of Greenwich.
std::string FormatDate(uint32_t time)
{
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm fields{};
    char text[32] = {};
    if (localtime_r(&value, &fields) == nullptr || std::strftime(text, sizeof text, "%d-%m-%Y", &fields) == 0)
        return std::string();
    return text;
}

std::string NormaliseDateText(const std::string& text)
{
    std::string result = text;
    // Both dashes take three bytes in UTF-8, which is the length the replacement removes.
    for (const char* dash : {"\xE2\x80\x91", "\xE2\x80\x93"}) {
        const size_t at = result.find(dash);
        if (at != std::string::npos)
            result.replace(at, 3, "-");
    }
    return result;
}

void AddTimestamp(rapidjson::Value& object, JsonAllocator& allocator, const char* name, uint32_t time)
{
    // The text is replaced only after both the breakdown and the formatting succeed, so a failure
    // also yields "Unknown" and never a half-filled buffer.
    std::string text = "Unknown";
    if (time != 0) {
        const std::time_t value = static_cast<std::time_t>(time);
        std::tm fields{};
        char buffer[24] = {};
        if (gmtime_r(&value, &fields) != nullptr &&
            std::strftime(buffer, sizeof buffer, "%H:%M:%S %d-%b-%Y", &fields) != 0)
            text = buffer;
    }
    AddStringCopy(object, name, text, allocator);
}

void AddDuration(rapidjson::Value& object, JsonAllocator& allocator, const char* name, uint32_t hundredths)
{
    AddStringCopy(object, name,
                  TimeHelper(hundredths).ToText(THF_Hours | THF_Minutes | THF_Seconds | THF_Hundredths, THS_Clock),
                  allocator);
}

void AddColourSystem(rapidjson::Value& object, uint32_t flags, JsonAllocator& allocator)
{
    // Leaving early avoids an empty array when neither bit is set; higher bits are ignored. Flags
    // 3 give "CT", "XY".
    if ((flags & 3u) == 0)
        return;
    rapidjson::Value systems(rapidjson::kArrayType);
    // StringRef stores a pointer without copying, which is fine for literals because they live as
    // long as the program. Text built at run time would have to be copied.
    if ((flags & 2u) != 0)
        systems.PushBack(rapidjson::StringRef("CT"), allocator);
    if ((flags & 1u) != 0)
        systems.PushBack(rapidjson::StringRef("XY"), allocator);
    AddMember(object, "Colour System", systems, allocator);
}

// The first character selects the form. Each part is optional and sets its field only if present,
// so the caller should start from a record with suitable defaults. True means there was a
// non-empty text, not that each part was recognised.
bool GetTreeSelection(size_t keyNumber, const rapidjson::Value& object, TreeSelection& out)
{
    const rapidjson::Value* value = KeyedMember(keyNumber, object);
    if (value == nullptr || !value->IsString() || value->GetStringLength() == 0)
        return false;
    const std::string text = TextOf(*value);
    std::vector<std::string> pieces;
    if (text[0] == '/') {
        SplitAtChar(text, '/', pieces);
        // The path opens with its separator, so the first named part is at index 1.
        if (pieces.size() > 1) {
            if (pieces[1] == "root")
                out.treeKind = TreeKindApplication;
            else if (pieces[1] == "upload")
                out.treeKind = TreeKindUpload;
        }
        if (pieces.size() > 2) {
            // "local" replaces the tree kind set by the part before it and leaves the router
            // address alone; any other text is taken as the router's address.
            if (pieces[2] == "local")
                out.treeKind = TreeKindLocal;
            else
                out.routerAddress = IPv4::Parse(pieces[2]).Stored();
        }
        if (pieces.size() > 3) {
            // This part is either a container name or a subnet number. In "/root/<router>/3/20/1"
            // it is subnet 3, followed by device 20 and sub-device 1.
            if (pieces[3] == "events")
                out.containerKind = TreeContainerRoutingEntries;
            else if (pieces[3] == "scheduler")
                out.containerKind = TreeContainerSchedules;
            else if (pieces[3] == "conditions")
                out.containerKind = TreeContainerConditions;
            else if (pieces[3] == "groups")
                out.containerKind = TreeContainerGroups;
            else
                out.subnet = DecimalOf(pieces[3]);
        }
        if (pieces.size() > 4)
            out.device = DecimalOf(pieces[4]);
        if (pieces.size() > 5)
            out.subDevice = DecimalOf(pieces[5]);
        return true;
    }
    // The dotted form has no part for a tree kind, so it is set to the application tree. The
    // address uses up indexes 0 to 3: "a.b.c.d.3.20.1" ends in subnet 3, device 20 and sub-device
    // 1.
    out.treeKind = TreeKindApplication;
    SplitAtChar(text, '.', pieces);
    out.routerAddress = ParseAddressParts(pieces);
    if (pieces.size() > 4)
        out.subnet = DecimalOf(pieces[4]);
    if (pieces.size() > 5)
        out.device = DecimalOf(pieces[5]);
    if (pieces.size() > 6)
        out.subDevice = DecimalOf(pieces[6]);
    return true;
}

// Shares ParseAddressParts with the dotted node path, so a member holding a longer path still
// gives just its router address.
uint32_t GetIPv4(size_t keyNumber, const rapidjson::Value& object)
{
    const rapidjson::Value* value = KeyedMember(keyNumber, object);
    if (value == nullptr || !value->IsString() || value->GetStringLength() == 0)
        return 0;
    std::vector<std::string> pieces;
    SplitAtChar(TextOf(*value), '.', pieces);
    return ParseAddressParts(pieces);
}

uint8_t GetFixedOrConstantLight(const rapidjson::Value& object)
{
    const rapidjson::Value* action = FindMemberValue(object, "action");
    const rapidjson::Value* kind = action != nullptr ? TextMember(*action, "fixedOrConstantLight") : nullptr;
    if (kind != nullptr) {
        if (std::strcmp(kind->GetString(), "fixed") == 0)
            return kActionFixedLight;
        if (std::strcmp(kind->GetString(), "constant") == 0)
            return kActionConstantLight;
    }
    return static_cast<uint8_t>(kNoAction);
}

uint32_t GetTriggerInputSource(const rapidjson::Value& object)
{
    const rapidjson::Value* trigger = FindMemberValue(object, "trigger");
    return trigger != nullptr ? GetUInt(*trigger, "inputSource") : 0;
}

uint16_t GetId(const rapidjson::Value& object)
{
    const int32_t id = GetInt(object, "id");
    // Testing before subtracting keeps 0 and negative ids from wrapping into ordinary numbers: id
    // 1 becomes 0, id 0 becomes 0xFFFF.
    return id > 0 ? static_cast<uint16_t>(id - 1) : 0xFFFF;
}

uint64_t GetGtin(const rapidjson::Value& object) { return GetUInt64(object, "gtin"); }

uint32_t GetOperationKind(const std::string& text)
{
    // The position in this list is the returned value, so reordering it changes the meaning of the
    // results. Adding an entry also moves the value for an unknown text, which is the length of
    // the list.
    static constexpr const char* kOperations[] = {"add", "change", "remove", "restart", "erase"};
    for (uint32_t kind = 0; kind < std::size(kOperations); ++kind) {
        if (text == kOperations[kind])
            return kind;
    }
    return static_cast<uint32_t>(std::size(kOperations));
}

} // namespace JSONObject
