#include "settings/JsonPointer.h"

#include <gtest/gtest.h>

#include <rapidjson/pointer.h>

#include "settings/JsonCache.h"

namespace {

TEST(JsonPointer, NamesAreEscapedIntoOneToken)
{
    struct Case {
        const char* name;
        const char* token;
    };
    const Case cases[] = {
        {"Repository Path", "Repository Path"},
        {"A/B", "A~1B"},
        {"~home", "~0home"},
        {"~1", "~01"}, // an escape already written is the user's text, not ours
        {"/~/", "~1~0~1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeJsonPointerToken(c.name), c.token);
        // rapidjson reads the pointer back as exactly one token holding the name.
        const std::string pointer = MakeJsonPointer({c.name});
        const rapidjson::Pointer parsed(pointer.c_str(), pointer.size());
        ASSERT_TRUE(parsed.IsValid());
        ASSERT_EQ(parsed.GetTokenCount(), 1u);
        EXPECT_EQ(std::string(parsed.GetTokens()[0].name, parsed.GetTokens()[0].length), c.name);
    }
    EXPECT_EQ(MakeJsonPointer({"BrenikProfile", "Dim/Bright~", "value"}), "/BrenikProfile/Dim~1Bright~0/value");
}

TEST(JsonPointer, NamesWithSlashAndTildeStayOneEntryInTheCache)
{
    JsonCache cache;
    const char* names[] = {"Folder/Sub", "~user", "a~1b"};
    for (const char* name : names)
        ASSERT_TRUE(cache.Add(MakeJsonPointer({"BrenikProfile", name, "value"}), rapidjson::Value(rapidjson::StringRef(name))));
    rapidjson::Document profile;
    ASSERT_TRUE(cache.Get("/BrenikProfile", profile));
    ASSERT_EQ(profile.MemberCount(), 3u);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(profile.HasMember(name));
        EXPECT_TRUE(profile[name].HasMember("value"));
    }
    // Unescaped, the first name would have made two levels and the others an
    // invalid or a different pointer.
    EXPECT_FALSE(cache.Get("/BrenikProfile/Folder"));
    EXPECT_FALSE(cache.Get("/BrenikProfile/a~1b/value"));
}

} // namespace
