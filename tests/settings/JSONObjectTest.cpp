#include "settings/JSONObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "tests/support/LogCapture.h"

namespace {

rapidjson::Document Parsed(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

TEST(JSONObject, ReadersTakeOnlyTheirOwnTypeAndRange)
{
    const rapidjson::Document d = Parsed(
        R"({"seven":7,"minus":-7,"big":4294967296,"int":2147483648,"three":3,"threeF":3.0,"half":2.5,
            "t":true,"s":"true","n":null,"huge":1e300})");
    struct Case {
        const char* name;
        uint32_t u;
        int32_t i;
        uint64_t u64;
        int64_t i64;
        double dbl;
        bool flag;
        const char* text;
    };
    const Case cases[] = {
        {"seven", 7, 7, 7, 7, 0.0, false, ""},
        {"minus", 0, -7, 0, -7, 0.0, false, ""},
        {"big", 0, 0, 4294967296u, 4294967296, 0.0, false, ""},
        {"int", 2147483648u, 0, 2147483648u, 2147483648, 0.0, false, ""},
        {"three", 3, 3, 3, 3, 0.0, false, ""},
        {"threeF", 0, 0, 0, 0, 3.0, false, ""},
        {"half", 0, 0, 0, 0, 2.5, false, ""},
        {"t", 0, 0, 0, 0, 0.0, true, ""},
        {"s", 0, 0, 0, 0, 0.0, false, "true"},
        {"n", 0, 0, 0, 0, 0.0, false, ""},
        {"absent", 0, 0, 0, 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JSONObject::GetUInt(d, c.name), c.u);
        EXPECT_EQ(JSONObject::GetInt(d, c.name), c.i);
        EXPECT_EQ(JSONObject::GetUInt64(d, c.name), c.u64);
        EXPECT_EQ(JSONObject::GetInt64(d, c.name), c.i64);
        EXPECT_EQ(JSONObject::GetDouble(d, c.name), c.dbl);
        EXPECT_EQ(JSONObject::GetFloat(d, c.name), static_cast<float>(c.dbl));
        EXPECT_EQ(JSONObject::GetBool(d, c.name), c.flag);
        EXPECT_EQ(JSONObject::GetString(d, c.name), c.text);
        std::string out = "stale";
        JSONObject::GetString(d, c.name, out);
        EXPECT_EQ(out, c.text);
    }
    // A double beyond the float range is no float.
    EXPECT_EQ(JSONObject::GetFloat(d, "huge"), 0.0f);
    EXPECT_EQ(JSONObject::GetDouble(d, "huge"), 1e300);
    // A value that is not an object has no members.
    EXPECT_EQ(JSONObject::GetUInt(d["seven"], "seven"), 0u);
}

TEST(JSONObject, WritersAddAtTheEndAndSkipNaN)
{
    rapidjson::Document d(rapidjson::kObjectType);
    auto& a = d.GetAllocator();
    JSONObject::AddStringCopy(d, "name", std::string("first"), a);
    JSONObject::AddStringCopy(d, "name", "second", a);
    JSONObject::AddStringCopy(d, "null", static_cast<const char*>(nullptr), a);
    JSONObject::AddDouble(d, "nan", std::nan(""), a);
    JSONObject::AddFloat(d, "nanF", std::numeric_limits<float>::quiet_NaN(), a);
    JSONObject::AddDouble(d, "d", 2.5, a);
    JSONObject::AddFloat(d, "f", 0.1f, a);
    JSONObject::AddUInt(d, "u", 4000000000u, a);
    JSONObject::AddInt(d, "i", -3, a);
    JSONObject::AddBool(d, "b", true, a);
    rapidjson::Value inner(rapidjson::kObjectType);
    JSONObject::AddMember(d, "inner", inner, a);
    EXPECT_TRUE(inner.IsNull());

    EXPECT_EQ(d.MemberCount(), 9u);
    EXPECT_EQ(JSONObject::GetString(d, "name"), "first"); // the first of two
    EXPECT_EQ(JSONObject::GetString(d, "null"), "");
    EXPECT_FALSE(d.HasMember("nan"));
    EXPECT_FALSE(d.HasMember("nanF"));
    EXPECT_EQ(JSONObject::GetDouble(d, "d"), 2.5);
    EXPECT_EQ(JSONObject::GetInt(d, "d"), 0);
    EXPECT_EQ(JSONObject::GetDouble(d, "f"), static_cast<double>(0.1f));
    EXPECT_EQ(JSONObject::GetUInt(d, "u"), 4000000000u);
    EXPECT_EQ(JSONObject::GetInt(d, "i"), -3);
    EXPECT_TRUE(JSONObject::GetBool(d, "b"));
    EXPECT_TRUE(d["inner"].IsObject());
}

TEST(JSONObject, NamesAreReferredToAndTextValuesCopied)
{
    static const char kName[] = "constantName";
    rapidjson::Document d(rapidjson::kObjectType);
    auto text = std::make_unique<std::string>("copied");
    JSONObject::AddStringCopy(d, kName, *text, d.GetAllocator());
    text.reset();
    EXPECT_EQ(d.MemberBegin()->name.GetString(), kName);
    EXPECT_EQ(JSONObject::GetString(d, kName), "copied");
}

TEST(JSONObject, AppendersPushOnlyWhatFits)
{
    rapidjson::Document d(rapidjson::kArrayType);
    auto& a = d.GetAllocator();
    rapidjson::Value text("s");
    JSONObject::AppendObject(d, text, a);
    JSONObject::AppendXY(d, std::nan(""), 1.0, a);
    JSONObject::AppendXY(d, 1.0, std::nan(""), a);
    JSONObject::AppendDouble(d, std::nan(""), a);
    EXPECT_EQ(d.Size(), 0u);

    rapidjson::Value object(rapidjson::kObjectType);
    JSONObject::AppendObject(d, object, a);
    JSONObject::AppendXY(d, 0.25, 0.5, a);
    JSONObject::AppendInt64(d, -9, a);
    JSONObject::AppendDouble(d, 1.5, a);
    JSONObject::AppendBool(d, false, a);
    ASSERT_EQ(d.Size(), 5u);
    EXPECT_EQ(JSONObject::GetDouble(d[1], "x"), 0.25);
    EXPECT_EQ(JSONObject::GetDouble(d[1], "y"), 0.5);
    EXPECT_STREQ(d[1].MemberBegin()->name.GetString(), "x");
}

TEST(JSONObject, TypeCodesAndVariants)
{
    CaptureLog();
    struct Case {
        const char* json;
        JsonTypeCode code;
    };
    const Case cases[] = {
        {"null", JsonTypeNull},     {"false", JsonTypeFalse},  {"true", JsonTypeTrue},
        {"{}", JsonTypeObject},     {"[]", JsonTypeArray},     {"\"x\"", JsonTypeString},
        {"5", JsonTypeUInt64},      {"-5", JsonTypeInt64},     {"0.5", JsonTypeFloat},
        {"1e300", JsonTypeDouble},  {"18446744073709551615", JsonTypeUInt64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string text = std::string(R"({"m":)") + c.json + "}";
        const rapidjson::Document d = Parsed(text.c_str());
        EXPECT_EQ(JSONObject::GetTypeCode(d["m"]), c.code);
        EXPECT_EQ(JSONObject::GetMemberTypeCode(d, "m"), c.code);
    }
    EXPECT_EQ(JSONObject::GetMemberTypeCode(Parsed("{}"), "m"), JsonTypeNull);

    const rapidjson::Document d = Parsed(R"({"t":true,"u":9,"i":-9,"f":0.5,"s":"txt","o":{}})");
    JsonVariant v;
    JSONObject::ReadVariant(d, "t", v);
    EXPECT_TRUE(v.flag);
    JSONObject::ReadVariant(d, "u", v);
    EXPECT_EQ(v.uint64Value, 9u);
    JSONObject::ReadVariant(d, "i", v);
    EXPECT_EQ(v.int64Value, -9);
    JSONObject::ReadVariant(d, "f", v);
    EXPECT_EQ(v.doubleValue, 0.5);
    JSONObject::ReadVariant(d, "s", v);
    EXPECT_EQ(v.text, "txt");
    JSONObject::ReadVariant(d, "o", v);
    EXPECT_EQ(v.typeCode, JsonTypeObject);
    EXPECT_EQ(v.text, "");
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(JSONObject, ContainsSameMembers)
{
    struct Case {
        const char* first;
        const char* second;
        bool withoutValues;
        bool withValues;
    };
    const Case cases[] = {
        {R"({"a":1})", R"({"a":2,"b":true})", true, false},
        {R"({"a":1})", R"({"a":"1"})", false, false},
        {R"({"a":1})", R"({"a":1,"b":true})", true, true},
        {R"({"a":1,"c":0})", R"({"a":1})", false, false},
        {R"({"o":{"x":1}})", R"({"o":{"x":1,"y":2}})", true, true},
        {R"({"o":{"x":1}})", R"({"o":{"y":1}})", false, false},
        {R"({"l":[{"x":1},{"x":2}]})", R"({"l":[{"x":1}]})", false, false},
        {R"({"l":[{"x":1}]})", R"({"l":[{"x":1},{"q":0}]})", true, true},
        {R"({"l":[1,2]})", R"({"l":[1,3]})", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(JSONObject::ContainsSameMembers(Parsed(c.first), Parsed(c.second), false), c.withoutValues);
        EXPECT_EQ(JSONObject::ContainsSameMembers(Parsed(c.first), Parsed(c.second), true), c.withValues);
    }
}

TEST(JSONObject, ReplaceMemberSwapsOnlyAnExistingMember)
{
    rapidjson::Document d = Parsed(R"({"a":1})");
    rapidjson::Value value(2);
    JSONObject::ReplaceMember(d, "a", value);
    EXPECT_EQ(d["a"].GetInt(), 2);
    EXPECT_EQ(value.GetInt(), 1);
    rapidjson::Value other(3);
    JSONObject::ReplaceMember(d, "b", other);
    EXPECT_FALSE(d.HasMember("b"));
    EXPECT_EQ(other.GetInt(), 3);
}

TEST(JSONObject, CopyValueOwnsEveryText)
{
    rapidjson::Document target;
    {
        auto name = std::make_unique<std::string>("name");
        auto text = std::make_unique<std::string>("text");
        rapidjson::Document source(rapidjson::kObjectType);
        rapidjson::Value list(rapidjson::kArrayType);
        list.PushBack(rapidjson::StringRef(text->c_str()), source.GetAllocator());
        source.AddMember(rapidjson::StringRef(name->c_str()), list, source.GetAllocator());
        JSONObject::CopyValue(target, source, target.GetAllocator());
        name->assign("XXXX");
        text->assign("YYYY");
    }
    EXPECT_TRUE(target == Parsed(R"({"name":["text"]})"));
}

TEST(JSONObject, KeyPathsAreJsonPointers)
{
    const rapidjson::Document d =
        Parsed(R"({"id":1,"o":{"id":2,"deep":{"id":3}},"list":[{"id":4},{"x":0},{"id":5}],"a/b":{"id":6},
                   "plain":[1,{"id":7}]})");
    const std::vector<std::string> expected = {"/id", "/o/id", "/o/deep/id", "/list/0/id", "/list/2/id", "/a~1b/id"};
    EXPECT_EQ(JSONObject::FindKeyPaths(d, "id"), expected);
}

TEST(JSONObject, MergeValuesCopiesInTheModesDirection)
{
    CaptureLog();
    rapidjson::Document first = Parsed(R"({"a":1,"o":{"b":"x"},"gone":true})");
    rapidjson::Document second = Parsed(R"({"a":2,"o":{"b":"y"}})");
    EXPECT_TRUE(JSONObject::MergeValues(first, first.GetAllocator(), second, second.GetAllocator(), 0));
    EXPECT_TRUE(first == Parsed(R"({"a":2,"o":{"b":"y"},"gone":null})"));
    EXPECT_EQ(LinesContaining("Assert in file JSONObject").size(), 1u);

    rapidjson::Document third = Parsed(R"({"a":1,"o":{"b":"x"}})");
    rapidjson::Document fourth = Parsed(R"({"a":2,"o":{"b":"y"},"extra":0})");
    JSONObject::MergeValues(third, third.GetAllocator(), fourth, fourth.GetAllocator(), 1);
    EXPECT_TRUE(fourth == Parsed(R"({"a":1,"o":{"b":"x"},"extra":0})"));
}

TEST(JSONObject, MergeEntitiesCopiesIntoTheTarget)
{
    rapidjson::Document target = Parsed(R"({"entities":[{"n":"t"}]})");
    {
        rapidjson::Document source = Parsed(R"({"entities":[{"n":"s1"},{"n":"s2"}]})");
        EXPECT_TRUE(JSONObject::MergeEntities(source, target));
        EXPECT_TRUE(source["entities"].IsNull());
    }
    // The source is gone; the target still reads its texts.
    EXPECT_TRUE(target == Parsed(R"({"entities":[{"n":"t"},{"n":"s1"},{"n":"s2"}]})"));

    rapidjson::Document noArray = Parsed(R"({"entities":{}})");
    EXPECT_FALSE(JSONObject::MergeEntities(noArray, target));
    rapidjson::Document none = Parsed("{}");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(JSONObject::MergeEntities(none, target));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("does not have an 'entities' object!"),
              std::string::npos);
    EXPECT_EQ(target["entities"].Size(), 3u);
}

TEST(JSONObject, CanonicalTextDropsBlanksAndCase)
{
    const rapidjson::Document d = Parsed(R"({"Name":"A B","n":[1]})");
    EXPECT_EQ(JSONObject::CanonicalText(d, true), R"({"name":"ab","n":[1]})");
    EXPECT_EQ(JSONObject::CanonicalText(d, false), "{\n\"name\":\"ab\",\n\"n\":[\n1\n]\n}");
}

TEST(JSONObject, DumpPrintsTheTree)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(JSONObject::DumpDocument(Parsed(R"({"s":"v","n":-2,"l":[true]})")), 0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("  Type of \"s\" is \"String\": String Value: v"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Type of \"n\" is \"Number\": (Int64) Value: -2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("i = 0"), std::string::npos) << printed;

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(JSONObject::DumpDocument(Parsed("[1]")), 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("root of Doc is not an object!"), std::string::npos);
}

TEST(JSONObject, TextHelpers)
{
    EXPECT_EQ(JSONObject::UnderscoresToSpaces("a_b__c"), "a b  c");
    EXPECT_EQ(JSONObject::SpacesToUnderscores("a b  c"), "a_b__c");
    EXPECT_EQ(JSONObject::RemoveWhitespace(" a\tb\nc "), "abc");
    EXPECT_TRUE(JSONObject::EqualIgnoringCase("Fade Time", "fade TIME"));
    EXPECT_FALSE(JSONObject::EqualIgnoringCase("Fade", "Fade "));

    const char* const table[] = {"Fade Time", "Fade Rate", "Fade Rate"};
    EXPECT_EQ(JSONObject::FindTextIndex(table, "faderate", 3), 1);
    EXPECT_EQ(JSONObject::FindTextIndex(table, " FADE time ", 3), 0);
    EXPECT_EQ(JSONObject::FindTextIndex(table, "Fade", 3), -1);

    const std::map<std::string, std::string> map = {{"[room]", "Hall"}};
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"Lights in [room]", "Lights in Hall"},
        {"[room] and [room]", "Hall and [room]"},
        {"] before [room]", "] before [room]"},
        {"[other]", "[other]"},
        {"no brackets", "no brackets"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSONObject::SubstitutePlaceholder(c.text, map), c.result) << c.text;
    EXPECT_EQ(JSONObject::SubstitutePlaceholder("[room]", {}), "[room]");
}

} // namespace
