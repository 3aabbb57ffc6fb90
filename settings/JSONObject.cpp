/*
 * Builds, reads, compares, copies, merges and prints RapidJSON values, and holds a few helpers for
 * plain text. The Add and Append functions write into the caller's value with the caller's
 * allocator, which should be the one of the document that owns the value. The Get functions look
 * members up through FindMemberValue and turn an absent or differently typed member into 0, false
 * or an empty text. GetTypeCode supplies the finer type codes on which ReadVariant and
 * ContainsSameMembers rest. CopyValue is the deep copy with which MergeValues and MergeEntities
 * carry values between documents that have separate allocators. No state is kept between calls.
 */
#include "settings/JSONObject.h"

#include <cctype>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/Diagnostics.h"
#include "foundation/tables/JsonKeyNames.h"
#include "settings/JsonEncodings.h"
#include "settings/JsonPointer.h"

namespace {

// Names are referred to, never copied.
rapidjson::Value::StringRefType NameRef(const char* name) { return rapidjson::StringRef(name != nullptr ? name : ""); }

// Tests magnitude, not precision: 0.1 passes although float rounds it, while 1e39, infinity and
// NaN fail.
bool IsFloatRange(double value) { return std::fabs(value) <= static_cast<double>(FLT_MAX); }

const char* TypeName(const rapidjson::Value& value)
{
    // RapidJSON's type number is the index into the name table; the bound check turns a number
    // beyond the table into "".
    const auto type = static_cast<size_t>(value.GetType());
    return type < kJsonTypeCount ? kJsonTypeNames[type] : "";
}

void Indent(int depth)
{
    for (int i = 0; i < depth; ++i)
        std::printf("  ");
}

} // namespace

namespace JSONObject {

// The text is copied into the allocator at its full length, embedded NUL characters included, but
// name is only pointed at and has to outlive the document, as a string literal does. object must
// already be a JSON object. AddMember does not look for an existing member of that name: adding
// twice leaves two, of which FindMember finds the first.
void AddStringCopy(rapidjson::Value& object, const char* name, const std::string& text, JsonAllocator& allocator)
{
    object.AddMember(NameRef(name), rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator),
                     allocator);
}

// A null text is stored as "". The length is measured up to the terminating NUL, unlike in the
// std::string form.
void AddStringCopy(rapidjson::Value& object, const char* name, const char* text, JsonAllocator& allocator)
{
    object.AddMember(NameRef(name), rapidjson::Value(text != nullptr ? text : "", allocator), allocator);
}

void AddString(rapidjson::Value& object, JsonAllocator& allocator, const char* name, const std::string& text)
{
    AddStringCopy(object, name, text, allocator);
}

void AddUInt(rapidjson::Value& object, const char* name, uint32_t value, JsonAllocator& allocator)
{
    // RapidJSON marks a 64-bit value as fitting 32 bits when it does, so GetUInt still reads this
    // member back.
    object.AddMember(NameRef(name), rapidjson::Value(static_cast<uint64_t>(value)), allocator);
}

void AddInt(rapidjson::Value& object, const char* name, int32_t value, JsonAllocator& allocator)
{
    object.AddMember(NameRef(name), rapidjson::Value(static_cast<int64_t>(value)), allocator);
}

void AddUInt64(rapidjson::Value& object, const char* name, uint64_t value, JsonAllocator& allocator)
{
    object.AddMember(NameRef(name), rapidjson::Value(value), allocator);
}

void AddInt64(rapidjson::Value& object, const char* name, int64_t value, JsonAllocator& allocator)
{
    object.AddMember(NameRef(name), rapidjson::Value(value), allocator);
}

void AddFloat(rapidjson::Value& object, const char* name, float value, JsonAllocator& allocator)
{
    AddDouble(object, name, static_cast<double>(value), allocator);
}

void AddDouble(rapidjson::Value& object, const char* name, double value, JsonAllocator& allocator)
{
    // JSON has no notation for NaN, so the member is left out, and GetDouble then gives 0.0 for
    // it. AddFloat gets the same rule by passing through here.
    if (std::isnan(value))
        return;
    object.AddMember(NameRef(name), rapidjson::Value(value), allocator);
}

void AddBool(rapidjson::Value& object, const char* name, bool value, JsonAllocator& allocator)
{
    object.AddMember(NameRef(name), rapidjson::Value(value), allocator);
}

void AddMember(rapidjson::Value& object, const char* name, rapidjson::Value& value, JsonAllocator& allocator)
{
    // Moves value into object without copying: value is null afterwards, and the memory it refers
    // to must last as long as the document.
    object.AddMember(NameRef(name), value, allocator);
}

void AppendObject(rapidjson::Value& array, rapidjson::Value& value, JsonAllocator& allocator)
{
    // PushBack moves value and leaves it null. When either type does not fit, nothing happens and
    // value stays as it was.
    if (array.IsArray() && value.IsObject())
        array.PushBack(value, allocator);
}

void AppendXY(rapidjson::Value& array, double x, double y, JsonAllocator& allocator)
{
    // A point goes in whole or not at all: one NaN coordinate drops both.
    if (!array.IsArray() || std::isnan(x) || std::isnan(y))
        return;
    rapidjson::Value point(rapidjson::kObjectType);
    point.AddMember("x", rapidjson::Value(x), allocator);
    point.AddMember("y", rapidjson::Value(y), allocator);
    array.PushBack(point, allocator);
}

void AppendInt64(rapidjson::Value& array, int64_t value, JsonAllocator& allocator)
{
    if (array.IsArray())
        array.PushBack(rapidjson::Value(value), allocator);
}

void AppendDouble(rapidjson::Value& array, double value, JsonAllocator& allocator)
{
    if (array.IsArray() && !std::isnan(value))
        array.PushBack(rapidjson::Value(value), allocator);
}

void AppendBool(rapidjson::Value& array, bool value, JsonAllocator& allocator)
{
    if (array.IsArray())
        array.PushBack(rapidjson::Value(value), allocator);
}

// The pointer leads into object itself and stops being valid once members are added or removed or
// the document goes. A null result covers both "not an object" and "no such member", so the
// getters need a single check.
const rapidjson::Value* FindMemberValue(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject() || name == nullptr)
        return nullptr;
    const auto member = object.FindMember(NameRef(name));
    return member != object.MemberEnd() ? &member->value : nullptr;
}

uint32_t GetUInt(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    // IsUint tests the value as well as the type: -1 and 4294967296 both give 0, just as an absent
    // member does.
    return value != nullptr && value->IsUint() ? value->GetUint() : 0;
}

int32_t GetInt(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

uint64_t GetUInt64(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    return value != nullptr && value->IsUint64() ? value->GetUint64() : 0;
}

int64_t GetInt64(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    return value != nullptr && value->IsInt64() ? value->GetInt64() : 0;
}

double GetDouble(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    return value != nullptr && value->IsDouble() ? value->GetDouble() : 0.0;
}

float GetFloat(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    // The range is tested before narrowing, since converting a double beyond float's range is
    // undefined; 1e39 gives 0.0f.
    if (value == nullptr || !value->IsDouble() || !IsFloatRange(value->GetDouble()))
        return 0.0f;
    return static_cast<float>(value->GetDouble());
}

bool GetBool(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    return value != nullptr && value->IsBool() ? value->GetBool() : false;
}

std::string GetString(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    if (value == nullptr || !value->IsString())
        return std::string();
    // The stored length is passed on, so a text with embedded NUL characters comes back whole.
    return std::string(value->GetString(), value->GetStringLength());
}

// These forms assign in every case: out becomes 0, false or "" when the member is missing, so a
// default set beforehand does not survive.
void GetUInt(const rapidjson::Value& object, const char* name, uint32_t& out) { out = GetUInt(object, name); }
void GetInt(const rapidjson::Value& object, const char* name, int32_t& out) { out = GetInt(object, name); }
void GetUInt64(const rapidjson::Value& object, const char* name, uint64_t& out) { out = GetUInt64(object, name); }
void GetInt64(const rapidjson::Value& object, const char* name, int64_t& out) { out = GetInt64(object, name); }
void GetDouble(const rapidjson::Value& object, const char* name, double& out) { out = GetDouble(object, name); }
void GetFloat(const rapidjson::Value& object, const char* name, float& out) { out = GetFloat(object, name); }
void GetBool(const rapidjson::Value& object, const char* name, bool& out) { out = GetBool(object, name); }
void GetString(const rapidjson::Value& object, const char* name, std::string& out) { out = GetString(object, name); }

JsonTypeCode GetTypeCode(const rapidjson::Value& value)
{
    // Other types keep RapidJSON's own type number, so the matching JsonTypeCode values must stay
    // equal to it.
    if (!value.IsNumber())
        return static_cast<JsonTypeCode>(value.GetType());
    // RapidJSON marks an integer with each width it fits, so the order of the tests decides: 5 is
    // JsonTypeUInt64, and a negative number such as -5 goes on to JsonTypeInt64.
    if (value.IsUint64())
        return JsonTypeUInt64;
    if (value.IsInt64())
        return JsonTypeInt64;
    if (value.IsUint())
        return JsonTypeUInt32;
    if (value.IsInt())
        return JsonTypeInt32;
    // The code follows the magnitude: 0.1 is JsonTypeFloat and 1e300 is JsonTypeDouble.
    if (value.IsDouble())
        return IsFloatRange(value.GetDouble()) ? JsonTypeFloat : JsonTypeDouble;
    ReportAssert("JSONObject", __LINE__);
    return JsonTypeNumberOther;
}

JsonTypeCode GetMemberTypeCode(const rapidjson::Value& object, const char* name)
{
    // An absent member and one that holds null both give JsonTypeNull.
    const rapidjson::Value* value = FindMemberValue(object, name);
    return value != nullptr ? GetTypeCode(*value) : JsonTypeNull;
}

void ReadVariant(const rapidjson::Value& object, const char* name, JsonVariant& out)
{
    const rapidjson::Value* value = FindMemberValue(object, name);
    out.typeCode = value != nullptr ? GetTypeCode(*value) : JsonTypeNull;
    // Only the field that matches the code is written and the others keep earlier content, so
    // typeCode has to be read first. The boolean and number cases may dereference value, because a
    // missing member has the code JsonTypeNull and lands in default.
    switch (out.typeCode) {
    case JsonTypeFalse:
    case JsonTypeTrue:
        out.flag = value->GetBool();
        break;
    case JsonTypeNumberOther:
    case JsonTypeFloat:
    case JsonTypeDouble:
        // The number stays a double even for JsonTypeFloat, so no digits are lost.
        out.doubleValue = value->GetDouble();
        break;
    case JsonTypeUInt64:
    case JsonTypeUInt32:
        out.uint64Value = value->GetUint64();
        break;
    case JsonTypeInt64:
    case JsonTypeInt32:
        out.int64Value = value->GetInt64();
        break;
    default:
        // Null, objects and arrays get here too and clear the text.
        out.text = value != nullptr && value->IsString()
                       ? std::string(value->GetString(), value->GetStringLength())
                       : std::string();
        break;
    }
}

// The test is one-sided: each member of first must be in second with the same type code, while
// extra members of second are ignored. {"a":1} against {"a":2,"b":3} is true without compareValues
// and false with it; with the sides swapped it is false either way.
bool ContainsSameMembers(const rapidjson::Value& first, const rapidjson::Value& second, bool compareValues)
{
    if (!first.IsObject())
        return true;
    for (const auto& member : first.GetObject()) {
        if (!second.IsObject())
            return false;
        const auto other = second.FindMember(member.name);
        if (other == second.MemberEnd())
            return false;
        const JsonTypeCode code = GetTypeCode(member.value);
        // The codes separate more than the JSON types: true against false, or 1 against -1, differ
        // here even without compareValues.
        if (code != GetTypeCode(other->value))
            return false;
        if (code == JsonTypeObject) {
            if (!ContainsSameMembers(member.value, other->value, compareValues))
                return false;
        } else if (code == JsonTypeArray && !member.value.Empty() && member.value[0].IsObject()) {
            // An array whose first element is an object is compared index by index, and second may
            // be longer. The size test keeps other->value[i] in range.
            if (other->value.Size() < member.value.Size())
                return false;
            for (rapidjson::SizeType i = 0; i < member.value.Size(); ++i) {
                if (!ContainsSameMembers(member.value[i], other->value[i], compareValues))
                    return false;
            }
        } else if (compareValues && member.value != other->value) {
            // Arrays that do not start with an object are compared whole, so length and order
            // count, but only with compareValues.
            return false;
        }
    }
    return true;
}

void ReplaceMember(rapidjson::Value& object, const char* name, rapidjson::Value& value)
{
    if (!object.IsObject() || name == nullptr)
        return;
    const auto member = object.FindMember(NameRef(name));
    // Swap exchanges the contents without copying, so value comes back holding the old member
    // value. An absent name adds nothing. Both values should belong to the same document, since no
    // memory changes its allocator.
    if (member != object.MemberEnd())
        member->value.Swap(value);
}

// Rebuilds the value piece by piece, because a single CopyFrom by default keeps pointing at
// strings held by reference, such as the names added through NameRef. Here names and texts are
// copied into allocator, so the target can outlive the source's document.
void CopyValue(rapidjson::Value& target, const rapidjson::Value& source, JsonAllocator& allocator)
{
    switch (source.GetType()) {
    case rapidjson::kObjectType:
        target.SetObject();
        for (const auto& member : source.GetObject()) {
            rapidjson::Value name(member.name.GetString(), member.name.GetStringLength(), allocator);
            rapidjson::Value value;
            CopyValue(value, member.value, allocator);
            // AddMember moves name and value into target and leaves both null, which is why each
            // round declares new ones.
            target.AddMember(name, value, allocator);
        }
        break;
    case rapidjson::kArrayType:
        target.SetArray();
        target.Reserve(source.Size(), allocator);
        for (const auto& element : source.GetArray()) {
            rapidjson::Value value;
            CopyValue(value, element, allocator);
            target.PushBack(value, allocator);
        }
        break;
    case rapidjson::kStringType:
        target.SetString(source.GetString(), source.GetStringLength(), allocator);
        break;
    default:
        // Numbers, booleans and null refer to no outside memory, so the plain copy is enough.
        target.CopyFrom(source, allocator);
        break;
    }
}

int DumpDocument(const rapidjson::Document& document)
{
    // A root of another type is reported and gives 1; otherwise the result is that of DumpValue, 0
    // unless an unknown type turned up.
    if (!document.IsObject()) {
        std::printf("root of Doc is not an object!\n");
        return 1;
    }
    return DumpValue(document, TypeName(document), 0);
}

// The caller prints a member's name and type, and this function prints the content. Objects and
// arrays end the caller's line first and then print their children one level deeper. The
// children's results are combined with |=, so an unknown type at any depth gives 1 without
// stopping the dump.
int DumpValue(const rapidjson::Value& value, const char* /*typeName*/, int depth)
{
    int result = 0;
    switch (value.GetType()) {
    case rapidjson::kObjectType:
        std::printf("\n");
        for (const auto& member : value.GetObject()) {
            Indent(depth + 1);
            std::printf("Type of \"%s\" is \"%s\": ", member.name.GetString(), TypeName(member.value));
            result |= DumpValue(member.value, TypeName(member.value), depth + 1);
        }
        break;
    case rapidjson::kArrayType:
        std::printf("\n");
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            Indent(depth + 1);
            std::printf("i = %u\n", i);
            Indent(depth + 1);
            result |= DumpValue(value[i], TypeName(value[i]), depth + 1);
        }
        break;
    case rapidjson::kStringType:
        std::printf("String Value: %s\n", value.GetString());
        break;
    case rapidjson::kNumberType:
        // The signed test comes first, so 7 and -7 both print as Int64, and only integers above
        // 9223372036854775807 reach the Uint64 line.
        if (value.IsInt64())
            std::printf("(Int64) Value: %" PRId64 "\n", value.GetInt64());
        else if (value.IsInt())
            std::printf("(Int) Value: %d\n", value.GetInt());
        else if (value.IsUint64())
            std::printf("(Uint64) Value: %" PRIu64 "\n", value.GetUint64());
        else if (value.IsUint())
            std::printf("(Uint) Value: %u\n", value.GetUint());
        else if (value.IsDouble())
            std::printf("(Double) Value: %g\n", value.GetDouble());
        else
            std::printf("(Float) Value: %g\n", static_cast<double>(value.GetFloat()));
        break;
    case rapidjson::kTrueType:
        std::printf("true\n");
        break;
    case rapidjson::kFalseType:
        std::printf("false\n");
        break;
    case rapidjson::kNullType:
        std::printf("null\n");
        break;
    default:
        std::printf("unknown type encountered\n");
        return 1;
    }
    return result;
}

// Makes a text for comparing, not for parsing back: {"Name":"My Lamp"} becomes {"name":"mylamp"}
// in the compact form, as spaces and case go inside strings too. The order of members is kept, so
// equal content in another order gives another text.
std::string CanonicalText(const rapidjson::Value& document, bool compact)
{
    rapidjson::StringBuffer buffer;
    if (compact) {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
    } else {
        // The indentation is stripped below but the line breaks stay, so only texts made with the
        // same compact flag can be compared.
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        document.Accept(writer);
    }
    std::string text;
    text.reserve(buffer.GetSize());
    for (size_t i = 0; i < buffer.GetSize(); ++i) {
        const char c = buffer.GetString()[i];
        if (c == ' ' || c == '\t')
            continue;
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Collects the pointer of each member with that name, in document order. For "id",
// {"a":{"id":1},"list":[{"id":2},{"id":3}]} gives "/a/id", "/list/0/id" and "/list/1/id". Arrays
// are entered only when their first element is an object.
std::vector<std::string> FindKeyPaths(const rapidjson::Value& object, const char* name)
{
    std::vector<std::string> paths;
    if (!object.IsObject() || name == nullptr)
        return paths;
    const std::string wanted(name);
    for (const auto& member : object.GetObject()) {
        const std::string memberName(member.name.GetString(), member.name.GetStringLength());
        // The paths are JSON pointers: a name holding "/" or "~" is escaped.
        const std::string token = "/" + EscapeJsonPointerToken(memberName);
        // A match does not end the search: the matching member is itself searched, and its own
        // path comes before those found inside it.
        if (memberName == wanted)
            paths.push_back(token);
        if (member.value.IsObject()) {
            for (const std::string& inner : FindKeyPaths(member.value, name))
                paths.push_back(token + inner);
        } else if (member.value.IsArray() && !member.value.Empty() && member.value[0].IsObject()) {
            for (rapidjson::SizeType i = 0; i < member.value.Size(); ++i) {
                for (const std::string& inner : FindKeyPaths(member.value[i], name))
                    paths.push_back(token + "/" + std::to_string(i) + inner);
            }
        }
    }
    return paths;
}

// Walks the members of first; those that only second has stay untouched. Mode 0 copies second's
// values into first, another mode copies first's into second. With {"a":1} and {"a":2,"b":3}, mode
// 0 makes first {"a":2}, and mode 1 makes second {"a":1,"b":3}.
bool MergeValues(rapidjson::Value& first, JsonAllocator& firstAllocator, rapidjson::Value& second,
                 JsonAllocator& secondAllocator, int mode)
{
    if (!first.IsObject())
        return true;
    for (auto& member : first.GetObject()) {
        // FindMember needs an object, hence the default iterator for other types; the next test
        // does not compare it, because || stops at !second.IsObject().
        const auto other = second.IsObject() ? second.FindMember(member.name) : rapidjson::Value::MemberIterator();
        if (!second.IsObject() || other == second.MemberEnd()) {
            ReportAssert("JSONObject", __LINE__);
            if (mode == 0)
                member.value.SetNull();
            continue;
        }
        if (member.value.IsObject()) {
            MergeValues(member.value, firstAllocator, other->value, secondAllocator, mode);
        } else if (member.value.IsArray() && !member.value.Empty() && member.value[0].IsObject()) {
            if (other->value.IsArray() && other->value.Size() >= member.value.Size()) {
                for (rapidjson::SizeType i = 0; i < member.value.Size(); ++i)
                    MergeValues(member.value[i], firstAllocator, other->value[i], secondAllocator, mode);
            } else {
                ReportAssert("JSONObject", __LINE__);
                member.value.SetNull();
            }
        } else if (mode == 0) {
            rapidjson::Value copy;
            // The copy uses the allocator of the side that receives it, since the value lives on
            // in that document; the assignment then moves it in.
            CopyValue(copy, other->value, firstAllocator);
            member.value = copy;
        } else {
            rapidjson::Value copy;
            CopyValue(copy, member.value, secondAllocator);
            other->value = copy;
        }
    }
    return true;
}

bool MergeEntities(rapidjson::Document& source, rapidjson::Document& target)
{
    // FindMember requires both roots to be objects, so callers must pass parsed object documents.
    const auto from = source.FindMember("entities");
    const auto to = target.FindMember("entities");
    if (from == source.MemberEnd() || to == target.MemberEnd()) {
        std::printf("merging entities, either json doc does not have an 'entities' object!\n");
        return false;
    }
    rapidjson::Value taken;
    // The source's "entities" is null from here on. The elements are appended behind the target's
    // own, duplicates included: 2 in the target and 3 in the source give 5.
    taken.Swap(from->value);
    if (!taken.IsArray() || !to->value.IsArray())
        return false;
    // Copied, not moved: the elements live in the source's allocator, which may
    // go before the target does.
    for (const auto& element : taken.GetArray()) {
        rapidjson::Value copy;
        CopyValue(copy, element, target.GetAllocator());
        to->value.PushBack(copy, target.GetAllocator());
    }
    return true;
}

// SpacesToUnderscores does not always undo this: "a_b c" becomes "a b c", and converting back
// gives "a_b_c".
std::string UnderscoresToSpaces(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        if (c == '_')
            c = ' ';
    }
    return result;
}

std::string SpacesToUnderscores(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        if (c == ' ')
            c = '_';
    }
    return result;
}

std::string RemoveWhitespace(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // The cast is needed because isspace is undefined for negative values other than EOF,
        // which bytes above 127 become where char is signed.
        if (!std::isspace(static_cast<unsigned char>(c)))
            result += c;
    }
    return result;
}

// Compares byte by byte, so multi-byte UTF-8 letters have to match exactly; in the "C" locale only
// A to Z fold.
bool EqualIgnoringCase(const std::string& first, const std::string& second)
{
    if (first.size() != second.size())
        return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(first[i])) != std::tolower(static_cast<unsigned char>(second[i])))
            return false;
    }
    return true;
}

// Returns the first entry that matches with case and whitespace ignored, so "Light Source" finds
// "lightsource", or -1. table must hold at least count pointers; null ones are skipped.
int FindTextIndex(const char* const* table, const std::string& text, int count)
{
    if (table == nullptr)
        return -1;
    const std::string wanted = RemoveWhitespace(text);
    for (int i = 0; i < count; ++i) {
        if (table[i] != nullptr && EqualIgnoringCase(RemoveWhitespace(table[i]), wanted))
            return i;
    }
    return -1;
}

// Replaces at most one placeholder, the one from the first '[' to the first ']'. The map's keys
// include the brackets, and a key that is not in the map leaves the text unchanged.
std::string SubstitutePlaceholder(const std::string& text, const std::map<std::string, std::string>& map)
{
    if (map.empty())
        return text;
    const size_t open = text.find('[');
    const size_t close = text.find(']');
    // A ']' ahead of the first '[', as in "a] [n]", also returns the text unchanged. The check
    // keeps the length computed below from wrapping around.
    if (open == std::string::npos || close == std::string::npos || open >= close)
        return text;
    // For "Lamp [n] on", open is 5 and close is 7, so the key is the 3 characters "[n]"; if the
    // map gives "3" for it, the result is "Lamp 3 on".
    const auto found = map.find(text.substr(open, close - open + 1));
    if (found == map.end())
        return text;
    return text.substr(0, open) + found->second + text.substr(close + 1);
}

std::string NormaliseDashes(const std::string& text)
{
    // The dates' replacement: which of the two dashes goes first does not change the result.
    return NormaliseDateText(text);
}

} // namespace JSONObject
