/*
 * Checks the table of known profile keys and the lookups built on it against the values other code
 * stores. Lookups take a profile id together with a name; the last test walks the default entries
 * of a new user profile, the decoded default documents and the table, and compares them, so a
 * default changed in one place alone fails here.
 */
#include "settings/ProfileKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/tables/Base64.h"
#include "foundation/tables/DefaultProfileDocuments.h"
#include "model/MaxSequenceDepth.h"
#include "settings/UserProfileDefaults.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(ProfileKeys, KeysReadWithSeveralDefaultsAnswerTheirFirstRow)
{
    const struct {
        ProfileId profile;
        const char* name;
        uint32_t number;
    } cases[] = {
        {ProfileId::kUser, "Discovery Tolerance", 5},
        {ProfileId::kUser, "Caching Latch", 20},
        {ProfileId::kMachine, "Enabled Options", 0xFFFFFFFF},
        {ProfileId::kUser, "Max Sequence Depth", kDefaultMaxSequenceDepth},
        {ProfileId::kUser, "Preferences", 0x8000a090},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileKeyDefaultNumber(c.profile, c.name), c.number) << c.name;
    EXPECT_STREQ(ProfileKeyDefaultText(ProfileId::kUser, "Console menu options"), "1,1,0,0,0,1,0,0");

    // With three rows under one name the lookup has to choose; the case table above fixes 5 as the
    // answer.
    int discoveryRows = 0;
    for (const ProfileKey& key : kProfileKeys)
        discoveryRows += std::strcmp(key.name, "Discovery Tolerance") == 0 ? 1 : 0;
    EXPECT_EQ(discoveryRows, 3);
}

TEST(ProfileKeys, LookupsAreExactAndPerProfile)
{
    CaptureLog();
    EXPECT_NE(FindProfileKey(ProfileId::kUser, "Broadcast Staet and Stop messages"), nullptr);
    EXPECT_NE(FindProfileKey(ProfileId::kMachine, "Max schdules"), nullptr);
    EXPECT_NE(FindProfileKey(ProfileId::kUser, "ExperiementalOptions"), nullptr);
    // Max schdules is found for the machine profile but not for the user profile, and a changed
    // first letter already misses: neither profile nor case is relaxed.
    EXPECT_EQ(FindProfileKey(ProfileId::kUser, "Max schdules"), nullptr);
    EXPECT_EQ(FindProfileKey(ProfileId::kMachine, "max schdules"), nullptr);
    EXPECT_EQ(FindProfileKey(ProfileId::kColour, "Language"), nullptr);

    EXPECT_EQ(ProfileKeyDefaultNumber(ProfileId::kUser, "No such key"), 0u);
    EXPECT_STREQ(ProfileKeyDefaultText(ProfileId::kUser, "Repository Path"), "") << "computed by its caller";
    // Covers the whole test: the three failed finds and the two default lookups together log two
    // lines, not five.
    EXPECT_EQ(LinesContaining("Assert in file ProfileKeys line").size(), 2u);
}

// The entries a new user profile gets, and the default documents, agree with the
// defaults the readers pass.
TEST(ProfileKeys, StoredDefaultsAgreeWithTheReadersDefaults)
{
    for (const UserProfileDefaultEntry& entry : kUserProfileDefaultEntries) {
        const ProfileKey* key = FindProfileKey(ProfileId::kUser, entry.name);
        ASSERT_NE(key, nullptr) << entry.name;
        if (key->kind == ProfileKeyKind::kNumber) {
            // Stored values are text, so a number is compared in its decimal form, as 10 with
            // "10".
            EXPECT_EQ(std::to_string(key->defaultNumber), entry.value) << entry.name;
        } else {
            EXPECT_STREQ(key->defaultText, entry.value) << entry.name;
        }
    }
    const std::string machine = Base64Decode(kDefaultMachineProfileDocument);
    for (const char* name : {"Company Name", "Company Name Ex", "Product Name"}) {
        const ProfileKey* key = FindProfileKey(ProfileId::kMachine, name);
        ASSERT_NE(key, nullptr) << name;
        // Matches line ends and tabs as well, so the value is tied to its own name and not to
        // another entry that happens to hold the same text.
        EXPECT_NE(machine.find(std::string("<name>") + name + "</name>\r\n\t\t<value>" + key->defaultText + "</value>"),
                  std::string::npos)
            << name;
    }
    const std::string security = Base64Decode(kDefaultSecurityProfileDocument);
    for (const ProfileKey& key : kProfileKeys) {
        if (key.profile == ProfileId::kSecurity) {
            EXPECT_NE(security.find(std::string("<name>") + key.name + "</name>"), std::string::npos) << key.name;
        }
    }
}

} // namespace
