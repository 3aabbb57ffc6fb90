#include "platform/FileNameMatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(FileNameMatch, PatternsMatchLikeAWindowsListing)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.lng", "en.lng", true},
        {"*.lng", "DE.LNG", true},
        {"*.LNG", "fr.Lng", true},
        {"*.lng", "a.b.lng", true},
        {"*.lng", ".lng", true},
        {"*.lng", "lng", false},
        {"*.lng", "en.lngx", false},
        {"*.lng", "en.ln", false},
        {"*.json", "config.json.bak", false},
        {"*.*", "readme", true},
        {"*.*", "a.b", true},
        {"*.*", "", true},
        {"*.", "readme", true},
        {"*.", "readme.txt", false},
        {"a?c.txt", "ABC.TXT", true},
        {"a?c.txt", "ac.txt", false},
        {"*a*b*", "xxAyyBzz", true},
        {"*a*b*", "xxByyAzz", false},
        // Letters beyond ASCII fold too; bytes that are not UTF-8 only match themselves.
        {"\xC3\xBC*.txt", "\xC3\x9C" "ber.txt", true},
        {"\xFF*", "\xFF" "a", true},
        {"\xFF*", "\xFE" "a", false},
        {"?", "\xC3\xA9", true}, // one character of two bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(platform::MatchFileNamePattern(c.pattern, c.name), c.matches);
    }
}

TEST(FileNameMatch, NamesEqualButForCase)
{
    EXPECT_TRUE(platform::FileNamesEqualIgnoringCase("EN.LNG", "en.lng"));
    EXPECT_TRUE(platform::FileNamesEqualIgnoringCase("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89")); // Été / éTÉ
    EXPECT_FALSE(platform::FileNamesEqualIgnoringCase("en.lng", "en.lng "));
    EXPECT_FALSE(platform::FileNamesEqualIgnoringCase("e", "\xC3\xA9"));
}

TEST(FileNameMatch, ResolvesThePathAsItIsOnDisk)
{
    std::string pattern = (fs::temp_directory_path() / "casepath-XXXXXX").string();
    const std::string root = mkdtemp(pattern.data());
    fs::create_directories(root + "/Lang/Sub");
    std::ofstream(root + "/Lang/en.LNG") << "x";
    std::ofstream(root + "/Lang/Sub/Both") << "x";
    std::ofstream(root + "/Lang/Sub/both") << "x";

    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {root + "/LANG/EN.lng", root + "/Lang/en.LNG"},
        {root + "/Lang/en.LNG", root + "/Lang/en.LNG"},
        {root + "/lang/sub/", root + "/Lang/Sub/"},
        {root + "/lang/./sub/../EN.LNG", root + "/Lang/./Sub/../en.LNG"},
        // The exact name wins over another that differs only in case.
        {root + "/LANG/Sub/both", root + "/Lang/Sub/both"},
        // From the first entry that is not there in any case on, the path stays as given.
        {root + "/LANG/New/EN.LNG", root + "/Lang/New/EN.LNG"},
        {root + "/lang/new.txt", root + "/Lang/new.txt"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(platform::ResolvePathCase(c.given), c.expected);
    }

    // A relative path is looked up from the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    EXPECT_EQ(platform::ResolvePathCase("lang/EN.lng"), "Lang/en.LNG");
    fs::current_path(before);
    fs::remove_all(root);
}

} // namespace
