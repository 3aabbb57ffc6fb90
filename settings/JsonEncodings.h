#pragma once
// The JSON forms of the values the control logic, the devices and the wizards
// write again and again: scene addresses, scene levels, condition references,
// schedule trigger times, days, months, times of day, dates, time stamps,
// durations, colour systems and node paths, each with its writer and reader.
// They are the forms of exported and imported routing entries, schedules and
// conditions, so the texts are file format.
//
// Readers never fail: an absent or unreadable member gives the stated default.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "settings/JSONObject.h"

#include "foundation/tables/TimeStyleNames.h"

// The scene word: byte 0 the action code, byte 1 block (high four bits) and scene
// (low four bits) counted from 0, or a special scene code 0x80 to 0x86, bytes
// 2-3 the group. 0xFFFFFFFF is no scene.
constexpr uint32_t kNoSceneWord = 0xFFFFFFFFu;

// Scene level words beyond the 0 to 51200 scale.
constexpr uint16_t kSceneLevelLast = 51201;
constexpr uint16_t kSceneLevelIgnore = 51202;

// Condition references that name no condition.
constexpr int32_t kConditionAlways = -1;
constexpr int32_t kConditionNever = -2;

// Schedule time word: style code in bits 24-31, the time in bits 0-23.
constexpr uint32_t kScheduleTimeMask = 0x00FFFFFF;

constexpr size_t kDayNameCount = 7;
constexpr size_t kMonthNameCount = 12;

// "monday" (0) to "sunday" (6): the elements of a days-of-the-week array.
extern const char* const kDayNames[kDayNameCount];
// "jan" (month 1) to "dec" (month 12).
extern const char* const kMonthNames[kMonthNameCount];

// Container kinds and tree kinds of a node path.
enum TreeContainerKind : int32_t {
    TreeContainerNone = 0,
    TreeContainerRoutingEntries = 1,
    TreeContainerSchedules = 2,
    TreeContainerConditions = 3,
    TreeContainerGroups = 4,
};

enum TreeKind : int32_t {
    TreeKindNone = 0,
    TreeKindApplication = 1,
    TreeKindUpload = 2,
    TreeKindLocal = 3,
};

struct TreeSelection {
    uint32_t routerAddress = 0; // IPv4 address word as stored (network byte order)
    int32_t subnet = 0;
    int32_t device = 0;
    int32_t subDevice = 0;
    int32_t containerKind = TreeContainerNone;
    int32_t treeKind = TreeKindNone;
};

namespace JSONObject {

// Scene address: "G" the group, "B" the block and "S" the scene, both from 1. A
// special scene code (0x80 to 0x86) writes block 1 and its low four bits plus
// one as scene.
// Writes the three members into object itself (the "action" and "trigger" forms).
void AddSceneAddressMembers(rapidjson::Value& object, uint32_t sceneWord, JsonAllocator& allocator);
// Adds name holding an object of only those three members.
void AddSceneAddress(rapidjson::Value& object, const char* name, uint32_t sceneWord, JsonAllocator& allocator);
// Reads the object of member keyNumber; no such member, or no "G" in it, gives
// kNoSceneWord. The action code is the caller's.
uint32_t GetSceneAddress(size_t keyNumber, const rapidjson::Value& object, uint8_t actionCode);
// The same over the object that holds "G", "B" and "S" itself.
uint32_t ReadSceneAddressMembers(const rapidjson::Value& holder, uint8_t actionCode);
// The scene word of group, block and scene (each from 0) and action code. An
// action code of 0x80 or more is reported and stored all the same; a block or
// scene above 15 is reported and leaves its bits 0.
uint32_t MakeSceneWord(uint16_t group, uint8_t block, uint8_t scene, uint8_t actionCode);

// Scene level: 0 to 51200 as the whole percentage, 51202 as "Ignores", 51201 as
// "Last Level", larger words not at all.
void AddSceneLevel(rapidjson::Value& object, const char* name, uint16_t level, JsonAllocator& allocator);
// 51201 and above as the word itself, smaller words as the percentage.
void AddSceneLevelNumber(rapidjson::Value& object, const char* name, uint16_t level, JsonAllocator& allocator);
// False, level untouched, when the member is absent. "Ignores" (what the writer
// writes) and "Ignore" give 51202, "Last Level" 51201, a whole number n gives
// n x 512 kept in 16 bits; anything else leaves the level as it was.
bool GetSceneLevel(const rapidjson::Value& object, const char* name, uint16_t& level);

// Condition reference: -1 "Always", -2 "Never", else referenceNumber + 1, where
// the reference number is the one the local router keeps for the condition.
void AddConditionRef(rapidjson::Value& object, const char* name, int32_t condition, int32_t referenceNumber,
                     JsonAllocator& allocator);
// Absent gives -1; a whole number n gives n - 1 (and -1 for 65536); "Always" -1,
// "Never" -2, any other text -2 with an assertion report; anything else -1.
int32_t GetConditionRef(size_t keyNumber, const rapidjson::Value& object);

// Schedule trigger time under name ("triggerTime"): "timeStyle", then for a clock
// time "time" as HH:MM:SS, for a sun offset "offset" in whole minutes and
// "offsetUnits" "minutes".
void AddScheduleTime(rapidjson::Value& object, JsonAllocator& allocator, const char* name, uint32_t seconds,
                     uint32_t styleCode);
// Reads "triggerTime" back into a schedule time word; 0 when absent. Clock times
// and offsets are read as seconds, the same in every time zone.
uint32_t GetScheduleTime(const rapidjson::Value& object);
uint32_t ParseTimeWithSunOffset(const std::string& timeText, const std::string& styleText);
// 1 to 4 for the four sun style names (the whole text), else 0.
uint32_t SunOffsetCode(const std::string& text);
// A decimal number of minutes as seconds (the fraction rounded to whole seconds);
// a text that is no number, or a negative one, gives 0.
uint32_t DecimalMinutesToTime(const std::string& text);
// A free text mapped to a style name by the words sunrise, sunset and before.
std::string NormaliseSunOffsetText(const std::string& text);

// Days of the week: the indexes of the elements that are day names, in array
// order, duplicates kept; out is emptied first.
void GetDaysOfWeek(std::vector<uint32_t>& out, const char* name, const rapidjson::Value& object);

// 1 to 12 for a member that is exactly a month name, else 0.
uint32_t GetMonth(const char* name, const rapidjson::Value& object);
// The name of month 1 to 12; any other number is reported and gives "".
std::string MonthName(uint32_t month);

// "%u:%u:%u.%u" as hundredths (the hundredths may be missing); fewer than three
// numbers are reported and give 0; absent gives 0.
uint32_t GetTimeOfDay(const char* name, const rapidjson::Value& object);
// HH:MM:SS.hh of hundredths since midnight, the same in every time zone.
std::string FormatTimeOfDay(uint32_t hundredths);

// "%u-%u-%u" day, month, year as the time value of that date's local midnight;
// another text is reported and gives 0; absent gives 0.
uint32_t GetDate(const char* name, const rapidjson::Value& object);
// "%d-%m-%Y" of the local date of a time value.
std::string FormatDate(uint32_t time);
// The first U+2011 and then the first U+2013 become "-".
std::string NormaliseDateText(const std::string& text);

// "%H:%M:%S %d-%b-%Y" of the time value as universal time; "Unknown" for 0.
void AddTimestamp(rapidjson::Value& object, JsonAllocator& allocator, const char* name, uint32_t time);
// Hundredths of a second as 00:00:02.50 (no point and hundredths when they are 0).
void AddDuration(rapidjson::Value& object, JsonAllocator& allocator, const char* name, uint32_t hundredths);
// "Colour System": "CT" for flag value 2, then "XY" for flag value 1; nothing
// when neither is set.
void AddColourSystem(rapidjson::Value& object, uint32_t flags, JsonAllocator& allocator);

// Node path of member keyNumber: "/root|upload/local|<router>/<container>|<subnet>/
// <device>/<sub-device>", or the dotted form "<a.b.c.d>.<subnet>.<device>.<sub>".
// False, the record untouched, for an absent or empty text; fields the text does
// not reach keep what the caller set.
bool GetTreeSelection(size_t keyNumber, const rapidjson::Value& object, TreeSelection& out);
// The first four dot-separated numbers of member keyNumber, as stored; 0 when
// absent or empty.
uint32_t GetIPv4(size_t keyNumber, const rapidjson::Value& object);

// "action"/"fixedOrConstantLight": "fixed" 14, "constant" 15, otherwise 123.
uint8_t GetFixedOrConstantLight(const rapidjson::Value& object);
// "trigger"/"inputSource"; 0 when either is absent.
uint32_t GetTriggerInputSource(const rapidjson::Value& object);
// "id" n as n - 1 for n above 0, else 0xFFFF.
uint16_t GetId(const rapidjson::Value& object);
uint64_t GetGtin(const rapidjson::Value& object);
// "add" 0, "change" 1, "remove" 2, "restart" 3, "erase" 4, anything else 5.
uint32_t GetOperationKind(const std::string& text);

} // namespace JSONObject
