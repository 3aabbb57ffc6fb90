#pragma once
// The small layer through which every JSON producer and consumer builds and reads
// rapidjson values. Three conventions hold throughout:
// - member names are constant texts (literals, kJsonKeyNames) that the document
//   refers to without copying; a name built at run time must outlive the document;
// - values, texts included, are copied into the allocator of the target's document;
// - reading is forgiving: an absent member, or one of another type, reads as 0,
//   0.0, false or an empty text. No reader fails or throws.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

using JsonAllocator = rapidjson::Document::AllocatorType;

// The finer type classification of GetTypeCode.
enum JsonTypeCode : uint32_t {
    JsonTypeNull = 0,
    JsonTypeFalse = 1,
    JsonTypeTrue = 2,
    JsonTypeObject = 3,
    JsonTypeArray = 4,
    JsonTypeString = 5,
    JsonTypeNumberOther = 6, // fits no class below: a broken invariant
    JsonTypeUInt64 = 7,
    JsonTypeInt64 = 8,
    JsonTypeUInt32 = 9,
    JsonTypeInt32 = 10,
    JsonTypeFloat = 11,  // floating, within the float range
    JsonTypeDouble = 12, // any other floating number
};

// What ReadVariant found; the type code tells which one field was set.
struct JsonVariant {
    uint64_t uint64Value = 0;
    int64_t int64Value = 0;
    double doubleValue = 0.0;
    bool flag = false;
    std::string text;
    JsonTypeCode typeCode = JsonTypeNull;
};

namespace JSONObject {

// Adding members: each adds one member at the end, never looking for an existing
// one of the same name.
void AddStringCopy(rapidjson::Value& object, const char* name, const std::string& text, JsonAllocator& allocator);
// A null text adds an empty one.
void AddStringCopy(rapidjson::Value& object, const char* name, const char* text, JsonAllocator& allocator);
void AddString(rapidjson::Value& object, JsonAllocator& allocator, const char* name, const std::string& text);
void AddUInt(rapidjson::Value& object, const char* name, uint32_t value, JsonAllocator& allocator);
void AddInt(rapidjson::Value& object, const char* name, int32_t value, JsonAllocator& allocator);
void AddUInt64(rapidjson::Value& object, const char* name, uint64_t value, JsonAllocator& allocator);
void AddInt64(rapidjson::Value& object, const char* name, int64_t value, JsonAllocator& allocator);
// Floating numbers stay floating (30 is written 30.0); NaN adds nothing.
void AddFloat(rapidjson::Value& object, const char* name, float value, JsonAllocator& allocator);
void AddDouble(rapidjson::Value& object, const char* name, double value, JsonAllocator& allocator);
void AddBool(rapidjson::Value& object, const char* name, bool value, JsonAllocator& allocator);
// Moves the prepared value in; the caller's value becomes null.
void AddMember(rapidjson::Value& object, const char* name, rapidjson::Value& value, JsonAllocator& allocator);

// Appending array elements.
// Pushes (moves) the value only when it is an object.
void AppendObject(rapidjson::Value& array, rapidjson::Value& value, JsonAllocator& allocator);
// Pushes {"x": x, "y": y} when the target is an array and neither number is NaN.
void AppendXY(rapidjson::Value& array, double x, double y, JsonAllocator& allocator);
void AppendInt64(rapidjson::Value& array, int64_t value, JsonAllocator& allocator);
void AppendDouble(rapidjson::Value& array, double value, JsonAllocator& allocator);
void AppendBool(rapidjson::Value& array, bool value, JsonAllocator& allocator);

// Reading members (the first member of that name). Integers must fit the type's
// range, whatever their written form; the floating readers take only floating
// numbers (5 reads as 0.0, 5.0 as 5.0).
uint32_t GetUInt(const rapidjson::Value& object, const char* name);
int32_t GetInt(const rapidjson::Value& object, const char* name);
uint64_t GetUInt64(const rapidjson::Value& object, const char* name);
int64_t GetInt64(const rapidjson::Value& object, const char* name);
double GetDouble(const rapidjson::Value& object, const char* name);
float GetFloat(const rapidjson::Value& object, const char* name);
bool GetBool(const rapidjson::Value& object, const char* name);
std::string GetString(const rapidjson::Value& object, const char* name);
void GetUInt(const rapidjson::Value& object, const char* name, uint32_t& out);
void GetInt(const rapidjson::Value& object, const char* name, int32_t& out);
void GetUInt64(const rapidjson::Value& object, const char* name, uint64_t& out);
void GetInt64(const rapidjson::Value& object, const char* name, int64_t& out);
void GetDouble(const rapidjson::Value& object, const char* name, double& out);
void GetFloat(const rapidjson::Value& object, const char* name, float& out);
void GetBool(const rapidjson::Value& object, const char* name, bool& out);
void GetString(const rapidjson::Value& object, const char* name, std::string& out);

// The member itself, or null when absent or when object is no object.
const rapidjson::Value* FindMemberValue(const rapidjson::Value& object, const char* name);

// Inspection and comparison.
JsonTypeCode GetTypeCode(const rapidjson::Value& value);
// The member's code; 0 when absent.
JsonTypeCode GetMemberTypeCode(const rapidjson::Value& object, const char* name);
void ReadVariant(const rapidjson::Value& object, const char* name, JsonVariant& out);
// Every member of first is in second with the same type code; objects and
// arrays of objects are compared member by member, other values only with
// compareValues. Members only second has are not looked at.
bool ContainsSameMembers(const rapidjson::Value& first, const rapidjson::Value& second, bool compareValues);
// An existing member and value change places; nothing happens when it is absent.
void ReplaceMember(rapidjson::Value& object, const char* name, rapidjson::Value& value);

// A copy that owns every text, member names included (rapidjson's own copy keeps
// constant-name references as references).
void CopyValue(rapidjson::Value& target, const rapidjson::Value& source, JsonAllocator& allocator);

// Document utilities.
// Prints the tree to the standard output; 1 when the root is no object.
int DumpDocument(const rapidjson::Document& document);
int DumpValue(const rapidjson::Value& value, const char* typeName, int depth);
// The text without blanks and tabs, lower-cased; compact or pretty-printed first.
std::string CanonicalText(const rapidjson::Value& document, bool compact);
// JSON pointer paths of every member of that name, names escaped.
std::vector<std::string> FindKeyPaths(const rapidjson::Value& object, const char* name);
// Mode 0 copies second's values into first (a member second lacks becomes null);
// mode 1 copies first's into second. Each side's copies use its own allocator.
bool MergeValues(rapidjson::Value& first, JsonAllocator& firstAllocator, rapidjson::Value& second,
                 JsonAllocator& secondAllocator, int mode);
// Appends the elements of source's "entities" array to target's (copied into
// target's allocator); source's member becomes null.
bool MergeEntities(rapidjson::Document& source, rapidjson::Document& target);

// Text helpers, each returning a new text.
std::string UnderscoresToSpaces(const std::string& text);
std::string SpacesToUnderscores(const std::string& text);
std::string RemoveWhitespace(const std::string& text);
bool EqualIgnoringCase(const std::string& first, const std::string& second);
// Index of the first entry equal to text once white space is removed from both
// and case ignored; -1 when none.
int FindTextIndex(const char* const* table, const std::string& text, int count);
// Replaces the first bracketed part ("[room]") by its mapped text.
std::string SubstitutePlaceholder(const std::string& text, const std::map<std::string, std::string>& map);
// The first en dash (U+2013) and the first non-breaking hyphen (U+2011) each
// become a hyphen-minus; later ones stay.
std::string NormaliseDashes(const std::string& text);

} // namespace JSONObject
