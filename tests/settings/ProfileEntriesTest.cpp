// The structured entries of a profile: report presets, error-report exclusions,
// workgroup locations and router counts, the options word, the discovery tolerance
// and the folders taken from the machine profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "settings/MachineProfile.h"
#include "settings/Profile.h"
#include "settings/UserProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

// Found by argument-dependent lookup from the comparisons of preset lists.
static bool operator==(const ReportPreset& a, const ReportPreset& b)
{
    return a.presetId == b.presetId && a.name == b.name && a.flags == b.flags;
}

// GoogleTest prints presets with this when a comparison of lists fails; without it the message
// would show raw bytes.
static std::ostream& operator<<(std::ostream& out, const ReportPreset& preset)
{
    return out << "{" << preset.presetId << ", " << preset.name << ", " << preset.flags << "}";
}

namespace {

constexpr const char* kPresets = "Diagnostic Report Presets";

// Runs the entry methods on a CMachineProfile whose file is prepared beforehand. ProfileOn writes
// the text and starts the profile, the test calls its methods, and Stored reads the file again, so
// a check on Stored proves that a change reached the disk and not just the object in memory.
class ProfileEntriesTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    // A profile that adds no entries of its own, on a file of the given text.
    std::unique_ptr<CMachineProfile> ProfileOn(const std::string& text)
    {
        // The file has to be in place before Start. A second call in the same test overwrites it,
        // so an earlier profile no longer matches what is on disk.
        WriteText(home.MachineFile(CMachineProfile::kFileName), text);
        auto profile = std::make_unique<CMachineProfile>();
        EXPECT_EQ(profile->Start(), 0);
        return profile;
    }
    std::unique_ptr<CMachineProfile> EmptyProfile() { return ProfileOn("{}"); }

    rapidjson::Document Stored() const { return ReadJson(home.MachineFile(CMachineProfile::kFileName)); }

    static size_t Asserts() { return LinesContaining("Assert in file Profile line").size(); }

    ProfileTestHome home;
};

TEST_F(ProfileEntriesTest, ReportPresetsAreAddedUpdatedAndRemovedByNameOrId)
{
    auto profile = EmptyProfile();
    std::vector<ReportPreset> presets{{1, "stale", 1}};
    profile->GetReportPresets(kPresets, presets);
    EXPECT_EQ(presets.size(), 1u) << "no list yet: the caller's list is left as it is";
    // A missing entry would give the fallback ?. The 0 shows that asking for the presets has
    // created the entry.
    EXPECT_EQ(profile->GetString(kPresets, "?"), "0");
    EXPECT_EQ(profile->GetDocumentation(kPresets), "Diagnostic report presets accessed from the Tools\\Diagnostic Reports");

    ASSERT_TRUE(profile->AddReportPreset(kPresets, {4, "Lines", 1}));
    ASSERT_TRUE(profile->AddReportPreset(kPresets, {7, "Loads", 2}));
    // A second preset named Lines is accepted: adding does not refuse a name already in the list.
    // The steps below use the pair to show which of the two is hit.
    ASSERT_TRUE(profile->AddReportPreset(kPresets, {9, "Lines", 3}));
    const rapidjson::Document stored = Stored();
    const rapidjson::Value& list = stored["BrenikProfile"][kPresets]["Report Preset"];
    ASSERT_TRUE(list.IsArray());
    EXPECT_EQ(list[0]["Preset ID"].GetUint(), 4u);
    EXPECT_STREQ(list[0]["Preset"].GetString(), "Lines");

    // The first preset of the name is the one updated.
    EXPECT_TRUE(profile->SaveReportPreset(kPresets, {40, "Lines", 10}));
    EXPECT_FALSE(profile->SaveReportPreset(kPresets, {1, "Unknown", 1}));
    profile->GetReportPresets(kPresets, presets);
    // The preset found by its name takes over the new id as well, 4 becoming 40, while the second
    // Lines keeps 9. The order of the list does not change.
    EXPECT_EQ(presets, (std::vector<ReportPreset>{{40, "Lines", 10}, {7, "Loads", 2}, {9, "Lines", 3}}));

    // Removal takes the first that matches by name or by id.
    EXPECT_TRUE(profile->RemoveReportPreset(kPresets, {7, "Other", 0}));
    // No preset has id 0, so the name decides: of the two named Lines the first, now with id 40,
    // goes and 9 remains. The call before was decided by id 7, since no preset is named Other.
    EXPECT_TRUE(profile->RemoveReportPreset(kPresets, {0, "Lines", 0}));
    EXPECT_FALSE(profile->RemoveReportPreset(kPresets, {8, "None", 0}));
    profile->GetReportPresets(kPresets, presets);
    EXPECT_EQ(presets, (std::vector<ReportPreset>{{9, "Lines", 3}}));
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(ProfileEntriesTest, ALegacySinglePresetBecomesAListOfOne)
{
    auto profile = ProfileOn(R"({"BrenikProfile": {"Diagnostic Report Presets": {"value": "0",
        "Report Preset": {"Preset ID": "4", "Preset": "Lines", "Flags": "1"}}}})");
    // Has to wrap the single object in an array and also save it, since the next check reads the
    // file.
    profile->EnsureReportPresets();
    EXPECT_TRUE(Stored()["BrenikProfile"][kPresets]["Report Preset"].IsArray());
    std::vector<ReportPreset> presets;
    profile->GetReportPresets(kPresets, presets);
    EXPECT_EQ(presets, (std::vector<ReportPreset>{{4, "Lines", 1}}));
}

TEST_F(ProfileEntriesTest, PresetFieldsOfAnotherKindReadAsZeroNotAsTheirNeighbours)
{
    // In the second preset true and [1] are neither number nor text. Each gives 0 and one assert
    // line, hence the count of 2, and the name between them is still read.
    auto profile = ProfileOn(R"({"BrenikProfile": {"Diagnostic Report Presets": {"value": "0",
        "Report Preset": [{"Preset ID": 4, "Preset": "Lines", "Flags": 1},
                          {"Preset ID": true, "Preset": "Broken", "Flags": [1]}]}}})");
    std::vector<ReportPreset> presets;
    profile->GetReportPresets(kPresets, presets);
    EXPECT_EQ(presets, (std::vector<ReportPreset>{{4, "Lines", 1}, {0, "Broken", 0}}));
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(ProfileEntriesTest, AListOfAnotherKindIsReportedAndGivesNoPresets)
{
    auto profile = ProfileOn(R"({"BrenikProfile": {"Diagnostic Report Presets": {"value": "0", "Report Preset": 5}}})");
    profile->EnsureReportPresets();
    EXPECT_EQ(Asserts(), 1u);
    std::vector<ReportPreset> presets{{1, "stale", 1}};
    profile->GetReportPresets(kPresets, presets);
    // The entry holds a list that cannot be read, so the caller's stale preset is cleared. With no
    // list at all it would have stayed, as the first test shows.
    EXPECT_TRUE(presets.empty());
    EXPECT_FALSE(profile->AddReportPreset(kPresets, {1, "x", 1}));
}

TEST_F(ProfileEntriesTest, ErrorReportExclusionsStartWithTempAndBackups)
{
    auto profile = EmptyProfile();
    std::vector<ExclusionItem> items{{5, "kept"}};
    // Items are appended: kept stays first and the two defaults follow, because no list is stored
    // yet. The defaults are written to the file as well.
    ASSERT_TRUE(profile->GetErrorReportExclusions(items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "kept");
    EXPECT_EQ(items[1].name, "Temp");
    EXPECT_EQ(items[2].name, "Backups");
    EXPECT_EQ(items[1].type, 0u);
    const rapidjson::Document stored = Stored();
    const rapidjson::Value& list = stored["BrenikProfile"]["Error reporting excluded items"]["Exclusion Item"];
    ASSERT_TRUE(list.IsArray());
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_TRUE(list[0]["type"].IsUint());

    // A converted legacy file holds one item as an object, with texts.
    auto legacy = ProfileOn(R"({"BrenikProfile": {"Error reporting excluded items": {"value": "0",
        "Exclusion Item": {"type": "1", "name": "Logs"}}}})");
    std::vector<ExclusionItem> legacyItems;
    ASSERT_TRUE(legacy->GetErrorReportExclusions(legacyItems));
    // A stored list is taken as it is, without the two defaults being added.
    ASSERT_EQ(legacyItems.size(), 1u);
    EXPECT_EQ(legacyItems[0].type, 1u);
    EXPECT_EQ(legacyItems[0].name, "Logs");
}

TEST_F(ProfileEntriesTest, LocationsAreStoredAsUnsignedTextAndDefaultToTheOffice)
{
    auto profile = EmptyProfile();
    int32_t latitude = 1;
    int32_t longitude = 1;
    EXPECT_FALSE(profile->GetLocation("BRENWRKGRP_Site", latitude, longitude));
    // The defaults, 185125 and 839, are filled in even though the call returns false, so the
    // caller's own values do not remain.
    EXPECT_EQ(latitude, 51 * 3600 + 25 * 60 + 25);
    EXPECT_EQ(longitude, 13 * 60 + 59);

    ASSERT_TRUE(profile->SetString("BRENWRKGRP_Site", "a,b,c,1,2"));
    ASSERT_TRUE(profile->SetLocation("BRENWRKGRP_Site", -10, 839));
    // Stored as an unsigned 32-bit number: -10 becomes 4294967296 - 10 = 4294967286, and reading
    // has to turn that back into a signed value.
    EXPECT_EQ(StoredMember(Stored(), "BRENWRKGRP_Site", "latitude"), "4294967286");
    EXPECT_EQ(StoredMember(Stored(), "BRENWRKGRP_Site", "longditude"), "839");
    EXPECT_TRUE(profile->GetLocation("BRENWRKGRP_Site", latitude, longitude));
    EXPECT_EQ(latitude, -10);
    EXPECT_EQ(longitude, 839);
    ASSERT_TRUE(profile->SetLocation("BRENWRKGRP_Site", 3600, -7200));
    EXPECT_TRUE(profile->GetLocation("BRENWRKGRP_Site", latitude, longitude));
    EXPECT_EQ(latitude, 3600);
    EXPECT_EQ(longitude, -7200);

    // Only one member stored: the other is added, and the call reports both stored.
    auto half = ProfileOn(R"({"BrenikProfile": {"BRENWRKGRP_Half": {"value": "", "latitude": "100"}}})");
    EXPECT_TRUE(half->GetLocation("BRENWRKGRP_Half", latitude, longitude));
    EXPECT_EQ(latitude, 100);
    EXPECT_EQ(longitude, 839);
    EXPECT_TRUE(half->SetLocation("BRENWRKGRP_Half", 200, 300));
    EXPECT_TRUE(half->GetLocation("BRENWRKGRP_Half", latitude, longitude));
    EXPECT_EQ(latitude, 200);
    EXPECT_EQ(longitude, 300);

    // A text without digits is no location.
    auto blank = ProfileOn(R"({"BrenikProfile": {"BRENWRKGRP_X": {"latitude": "north", "longditude": "5"}}})");
    // True does not say that both texts could be read. north has no digits, so the latitude alone
    // falls back to 185125 and the longitude stays 5.
    EXPECT_TRUE(blank->GetLocation("BRENWRKGRP_X", latitude, longitude));
    EXPECT_EQ(latitude, 51 * 3600 + 25 * 60 + 25);
    EXPECT_EQ(longitude, 5);
}

TEST_F(ProfileEntriesTest, RouterCountsAreNumbersAndZeroCountsAsNone)
{
    auto profile = ProfileOn(R"({"BrenikProfile": {"BRENWRKGRP_Old": {"value": "", "Router Count": "5"}}})");
    // Starts at 99 to show that count is set to 0 even when the call returns false.
    uint32_t count = 99;
    EXPECT_FALSE(profile->GetRouterCount("BRENWRKGRP_New", count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(profile->GetRouterCount("BRENWRKGRP_Old", count));
    EXPECT_EQ(count, 5u);

    ASSERT_TRUE(profile->SetRouterCount("BRENWRKGRP_New", 7));
    // New counts are written as numbers, while the text "5" of the older entry is still read.
    EXPECT_TRUE(Stored()["BrenikProfile"]["BRENWRKGRP_New"]["Router Count"].IsUint());
    EXPECT_TRUE(profile->GetRouterCount("BRENWRKGRP_New", count));
    EXPECT_EQ(count, 7u);
    ASSERT_TRUE(profile->SetRouterCount("BRENWRKGRP_New", 0));
    EXPECT_FALSE(profile->GetRouterCount("BRENWRKGRP_New", count));
    EXPECT_EQ(count, 0u);
}

TEST_F(ProfileEntriesTest, ToggleEnabledOptionsKeepsTheLowEightBitsInHexadecimal)
{
    auto profile = EmptyProfile();
    // The argument is exclusive-ored into the stored word: 0 ^ 4 = 4, then 4 ^ 4 = 0. Of 0x1F3 the
    // low eight bits leave 0xF3. Zero is written without the 0x prefix.
    ASSERT_TRUE(profile->ToggleEnabledOptions(4));
    EXPECT_EQ(StoredMember(Stored(), "Enabled Options", "value"), "0x4");
    ASSERT_TRUE(profile->ToggleEnabledOptions(4));
    EXPECT_EQ(StoredMember(Stored(), "Enabled Options", "value"), "0");
    ASSERT_TRUE(profile->ToggleEnabledOptions(0x1F3));
    EXPECT_EQ(StoredMember(Stored(), "Enabled Options", "value"), "0xf3");
}

TEST_F(ProfileEntriesTest, DeveloperModeComesFromTheOptionsOrTheEnvironment)
{
    // The process-wide machine profile: clear the developer bit first.
    CMachineProfile& machine = GetMachineProfile();
    if ((machine.GetUInt("Enabled Options", 0xFFFFFFFF) & 4) != 0)
        machine.ToggleEnabledOptions(4);
    // The variable counts by its leading number: 2x reads as 2 and turns the mode on, text has no
    // number and leaves it off, and so does -1 although it is not zero.
    const struct {
        const char* value; // null: unset
        bool expected;
    } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"text", false}, {"2x", true}, {"-1", false}};
    for (const auto& c : cases) {
        if (c.value != nullptr)
            setenv("BRENIK_D", c.value, 1);
        else
            unsetenv("BRENIK_D");
        EXPECT_EQ(IsDeveloperModeEnabled(), c.expected) << (c.value ? c.value : "unset");
    }
    unsetenv("BRENIK_D");
    ASSERT_TRUE(machine.ToggleEnabledOptions(4));
    EXPECT_TRUE(IsDeveloperModeEnabled());
    // Clears the bit again, because the process-wide profile outlives this test.
    machine.ToggleEnabledOptions(4);
    EXPECT_FALSE(IsDeveloperModeEnabled());
}

TEST_F(ProfileEntriesTest, DiscoveryToleranceIsHeldWithinFiveToTwentyFive)
{
    // The stored texts are pieces of JSON, so "12" in quotes is a string and 25 without them a
    // number; both kinds must be read. A value out of range moves to the nearer bound: 3 gives 5
    // and 40 gives 25.
    const struct {
        const char* stored; // null: absent
        uint32_t expected;
    } cases[] = {{nullptr, 5}, {"\"0\"", 5}, {"\"3\"", 5}, {"\"12\"", 12}, {"\"40\"", 25}, {"25", 25}};
    for (const auto& c : cases) {
        auto profile = c.stored ? ProfileOn(ProfileDocument({{"Discovery Tolerance", c.stored}})) : EmptyProfile();
        EXPECT_EQ(profile->GetDiscoveryTolerance(), c.expected) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(ProfileEntriesTest, NamesAndRepositoryFoldersComeFromTheMachineProfile)
{
    auto named = ProfileOn(ProfileDocument({{"Product Name", "\"Product\""}, {"Company Name Ex", "\"Company\""}}));
    EXPECT_EQ(named->GetProductName(), "Product");
    EXPECT_EQ(named->GetCompanyNameEx(), "Company");
    auto unnamed = EmptyProfile();
    EXPECT_EQ(unnamed->GetProductName(), "Tessary");
    EXPECT_EQ(unnamed->GetCompanyNameEx(), "Brenik");

    // Taken from the process-wide profile, because the expected paths carry its names and not
    // those of the two profiles above.
    const std::string company = GetMachineProfile().GetCompanyNameEx();
    const std::string product = GetMachineProfile().GetProductName();
    // Shows the order of the sources: the environment variable wins over user-dirs.dirs, and that
    // wins over Documents in the home folder. The third case gives both and must yield Elsewhere;
    // the second needs $HOME expanded.
    const struct {
        const char* label;
        std::string variable; // XDG_DOCUMENTS_DIR, or empty
        const char* userDirs; // the line in user-dirs.dirs, or null
        std::string expected;
    } cases[] = {
        {"home", "", nullptr, home.folder / "Documents"},
        {"user-dirs", "", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", home.folder / "Docs"},
        {"environment", home.folder / "Elsewhere", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", home.folder / "Elsewhere"},
    };
    for (const auto& c : cases) {
        // The variable and the file are set or removed in each round, so nothing left by the case
        // before can decide the result.
        if (!c.variable.empty())
            setenv("XDG_DOCUMENTS_DIR", c.variable.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        fs::remove(home.folder / "config/user-dirs.dirs");
        if (c.userDirs != nullptr)
            WriteText(home.folder / "config/user-dirs.dirs", std::string("# comment\n") + c.userDirs + "\n");
        std::string path = "untouched";
        ASSERT_TRUE(GetBrenikMyDocumentsPath(path)) << c.label;
        EXPECT_EQ(path, c.expected + "/" + company + "/" + product) << c.label;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.label;
    }
    // With both sources gone, the user profile below falls back to Documents in the home folder.
    unsetenv("XDG_DOCUMENTS_DIR");
    fs::remove(home.folder / "config/user-dirs.dirs");

    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    const std::string documents = home.folder / "Documents";
    EXPECT_EQ(user.GetDefaultRepositoryPath(), documents + "/" + company + "/" + product);
    EXPECT_EQ(user.GetRepositoryPath("Notifications"), documents + "/" + company + "/" + product + "/Notifications");
    // A stored path replaces the whole default, company and product included. An empty folder name
    // then gives it without a slash at the end.
    ASSERT_TRUE(user.SetString("Repository Path", "/repository"));
    EXPECT_EQ(user.GetRepositoryPath("Notifications"), "/repository/Notifications");
    EXPECT_EQ(user.GetRepositoryPath(""), "/repository");
}

} // namespace
