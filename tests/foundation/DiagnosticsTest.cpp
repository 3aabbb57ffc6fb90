/*
 * Checks which messages the diagnostics filter lets through and what reaches the reader. The
 * settings live in one object reached through GetDiagnostics, so the fixture restores them before
 * each test and the tests then change single entries. A message first passes the mode, feature,
 * level, sub-feature, id and address rules, and is then formatted and handed to the test reader,
 * whose entries the later tests inspect.
 */
#include "foundation/Diagnostics.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>

#include "tests/support/LogCapture.h"

namespace {

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    // The bytes are widened before shifting, as 200 << 24 would overflow a signed int. After htonl
    // the first octet lies first in memory, the form in which the filter holds addresses.
    return htonl((uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d);
}

class DiagnosticsTest : public ::testing::Test {
protected:
    // Settings left by an earlier test would otherwise change the outcome of the next one.
    void SetUp() override
    {
        CaptureLog();
        GetDiagnostics().ResetFeatureTable();
        GetDiagnostics().SetAddressFilter({});
        GetDiagnostics().SetErrorPassThrough(false);
        GetDiagnostics().SetMode(DM_ON);
    }
    // Replaces the settings of one feature. The id list is cleared first, so pairs from an earlier
    // call do not stay behind a shorter new list, and the pairs passed must fit the entry's array.
    static void SetEntry(uint32_t feature, uint16_t enabled, uint16_t maxLevel, uint32_t mask,
                         std::initializer_list<DiagnosticsIdPair> ids = {})
    {
        DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
        entry.enabled = enabled;
        entry.maxLevel = maxLevel;
        entry.subFeatureMask = mask;
        entry.ids = {};
        size_t i = 0;
        for (const DiagnosticsIdPair& pair : ids)
            entry.ids[i++] = pair;
        GetDiagnostics().SetFeatureEntry(feature, entry);
    }
};

// One row holds the complete filter state for a single question, so that no case depends on the
// one before it.
struct FilterCase {
    const char* what;
    DiagnosticsFeatureWord word;
    uint16_t level;
    uint16_t enabled;
    uint16_t maxLevel;
    uint32_t mask;
    std::vector<DiagnosticsIdPair> ids;
    DiagnosticsAddressFilter addresses;
    bool passThrough;
    DiagnosticsMode mode;
    bool expected;
};

TEST_F(DiagnosticsTest, ShouldLogFollowsFeatureLevelSubFeatureIdAndAddressRules)
{
    const DiagnosticsFeatureWord dali1 = DF_SUBNETS | DSF_SUBNETS_DALI1;
    // A word with the top bit set carries an id from bit 13 upwards: 0x80004000 has id 2 and
    // 0x80008000 id 4. Pairs are {admit, id}, and id 1 in a pair matches any id. In the list {1,
    // 4}, {0, 1} id 4 is admitted by the first pair before the second refuses everything. Address
    // filters are {first, last, include}, with a last of 0 for a single address; the messages here
    // are judged as coming from address 0.
    const std::vector<FilterCase> cases = {
        {"sub-feature refused by the reset mask", dali1, 2, 1, 2, 0, {}, {}, false, DM_ON, false},
        {"sub-feature admitted by its flag", dali1, 2, 1, 2, 0x4000, {}, {}, false, DM_ON, true},
        {"sub-feature admitted by the all flag", dali1, 2, 1, 2, 0x2000, {}, {}, false, DM_ON, true},
        {"sub-feature not in the mask", dali1, 2, 1, 2, 0x8000, {}, {}, false, DM_ON, false},
        {"plain word passes any mask", DF_SUBNETS, 2, 1, 2, 0, {}, {}, false, DM_ON, true},
        {"level above the maximum", DF_SUBNETS, 3, 1, 2, 0, {}, {}, false, DM_ON, false},
        {"level at the maximum", DF_SUBNETS, 3, 1, 3, 0, {}, {}, false, DM_ON, true},
        {"level 0 skips the sub-feature test", dali1, 0, 1, 0, 0, {}, {}, false, DM_ON, true},
        {"disabled feature, even at level 0", DF_SUBNETS, 0, 0, 2, 0, {}, {}, false, DM_ON, false},
        {"error pass-through admits level 0", DF_SUBNETS, 0, 0, 2, 0, {}, {}, true, DM_OFF, true},
        {"error pass-through is for level 0 only", DF_SUBNETS, 1, 1, 2, 0, {}, {}, true, DM_OFF, false},
        {"mode off", DF_SUBNETS, 1, 1, 2, 0, {}, {}, false, DM_OFF, false},
        {"held-back mode still tests", DF_SUBNETS, 1, 1, 2, 0, {}, {}, false, DM_STORE_UNSENT, true},
        {"id 2 admitted", 0x80004000u, 2, 1, 2, 0, {{1, 2}}, {}, false, DM_ON, true},
        {"id 2 refused", 0x80004000u, 2, 1, 2, 0, {{0, 2}}, {}, false, DM_ON, false},
        {"id list ends before a match: admitted", 0x80004000u, 2, 1, 2, 0, {{0, 3}}, {}, false, DM_ON, true},
        {"any id refused", 0x80006000u, 2, 1, 2, 0, {{0, 1}}, {}, false, DM_ON, false},
        {"first deciding pair wins", 0x80008000u, 2, 1, 2, 0, {{1, 4}, {0, 1}}, {}, false, DM_ON, true},
        {"id word skips the sub-feature mask", 0x80004000u, 2, 1, 2, 0, {}, {}, false, DM_ON, true},
        {"address filter without the zero address", DF_NODES, 2, 1, 2, 0, {}, {{Ip(10, 0, 0, 1), 0, 1}}, false,
         DM_ON, false},
        {"address filter ignores level 0", DF_NODES, 0, 1, 2, 0, {}, {{Ip(10, 0, 0, 1), 0, 1}}, false, DM_ON,
         true},
        {"zero address included", DF_NODES, 2, 1, 2, 0, {}, {{Ip(10, 0, 0, 1), 0, 0}, {0, 0, 1}}, false, DM_ON,
         true},
        {"range from the zero address excluded", DF_NODES, 2, 1, 2, 0, {}, {{0, Ip(10, 0, 0, 255), 0}}, false,
         DM_ON, false},
        {"feature number beyond the table", 29, 0, 1, 2, 0, {}, {}, false, DM_ON, false},
        {"console command code", 1000, 0, 1, 2, 0, {}, {}, false, DM_ON, false},
    };
    for (const FilterCase& c : cases) {
        const uint32_t feature = c.word & kDiagFeatureMask;
        // Numbers beyond the table have no entry to set, so those cases test the refusal alone.
        if (feature < kDiagnosticsFeatureCount) {
            DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
            entry.enabled = c.enabled;
            entry.maxLevel = c.maxLevel;
            entry.subFeatureMask = c.mask;
            entry.ids = {};
            for (size_t i = 0; i < c.ids.size(); ++i)
                entry.ids[i] = c.ids[i];
            GetDiagnostics().SetFeatureEntry(feature, entry);
        }
        GetDiagnostics().SetAddressFilter(c.addresses);
        GetDiagnostics().SetErrorPassThrough(c.passThrough);
        GetDiagnostics().SetMode(c.mode);
        // The member and the free function must agree, since callers may ask either.
        EXPECT_EQ(GetDiagnostics().ShouldLog(c.word, c.level), c.expected) << c.what;
        EXPECT_EQ(DiagShouldLog(c.word, c.level), c.expected) << c.what;
    }
}

TEST_F(DiagnosticsTest, IdListOfTwentyPairsWithoutADecisionRefuses)
{
    // All twenty places are filled with ids 10 to 29. Id 2 matches none and is refused, whereas in
    // a shorter list the unused place after the last pair ends the search and admits it. Id 29 is
    // found in the last place, so the search covers the full list.
    std::initializer_list<DiagnosticsIdPair> none = {{1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 16},
                                                     {1, 17}, {1, 18}, {1, 19}, {1, 20}, {1, 21}, {1, 22}, {1, 23},
                                                     {1, 24}, {1, 25}, {1, 26}, {1, 27}, {1, 28}, {1, 29}};
    SetEntry(DF_INFO, 1, 2, 0, none);
    EXPECT_FALSE(GetDiagnostics().IsIdEnabled(DF_INFO, 2));
    EXPECT_TRUE(GetDiagnostics().IsIdEnabled(DF_INFO, 29));
}

TEST_F(DiagnosticsTest, IsFeatureOnIgnoresLevelsAndSubFeatures)
{
    SetEntry(DF_NODES, 1, 0, 0);
    // The feature counts as on although its maximum level is 0 and the mask does not admit the
    // flag in the word.
    EXPECT_TRUE(GetDiagnostics().IsFeatureOn(DF_NODES | 0x4000, true));
    SetEntry(DF_NODES, 0, 2, 0);
    EXPECT_FALSE(GetDiagnostics().IsFeatureOn(DF_NODES, false));
    GetDiagnostics().SetErrorPassThrough(true);
    // With the second argument false, error pass-through makes a disabled feature count as on;
    // with true, the entry alone decides.
    EXPECT_TRUE(GetDiagnostics().IsFeatureOn(DF_NODES, false));
    EXPECT_FALSE(GetDiagnostics().IsFeatureOn(DF_NODES, true));
}

TEST_F(DiagnosticsTest, LogFormatsCutsLongTextsAndCarriesTheNotificationType)
{
    DIAG_LOG(DF_NODES, DL_INFO, 38, "CXParent::CacheChildren %u of %s", 3u, "R1");
    const std::string longText(2000, 'x');
    DIAG_LOG(DF_NODES, DL_INFO, 0, "%s", longText.c_str());
    const auto entries = TestReader().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "CXParent::CacheChildren 3 of R1");
    EXPECT_EQ(entries[0].notificationType, 38u);
    EXPECT_EQ(entries[0].origin, kDiagOriginLocal);
    EXPECT_EQ(entries[0].featureWord, DF_NODES);
    EXPECT_EQ(entries[0].level, DL_INFO);
    // The formatted text is cut to 1247 characters instead of being refused.
    EXPECT_EQ(entries[1].text, std::string(1247, 'x'));
    EXPECT_LT(entries[0].sequence, entries[1].sequence);
}

TEST_F(DiagnosticsTest, SuppressedCallDoesNotEvaluateItsArguments)
{
    SetEntry(DF_NODES, 0, 2, 0);
    int evaluated = 0;
    // The macro tests the filter before it touches the arguments, so the increment does not run.
    // Arguments with side effects are therefore unsuitable for a log line.
    DIAG_LOG(DF_NODES, DL_INFO, 0, "%d", ++evaluated);
    EXPECT_EQ(evaluated, 0);
    EXPECT_EQ(GetDiagnostics().LogIf(false, DF_INFO, DL_INFO, 0, "never"), 0);
    EXPECT_TRUE(TestReader().Lines().empty());
}

TEST_F(DiagnosticsTest, AssertionReportLogsAndReturns)
{
    ReportAssert("XNode", 42);
    // Comparing the whole list also shows that the report wrote nothing else, and reaching this
    // line shows that it returned.
    EXPECT_EQ(TestReader().Lines(), std::vector<std::string>{"Assert in file XNode line 42"});
    EXPECT_EQ(TestReader().Entries()[0].featureWord, DF_SYSTEM);
    EXPECT_EQ(TestReader().Entries()[0].level, DL_ERROR);

    TestReader().Clear();
    // An assertion report goes through the same filter as other messages, as a level 0 message of
    // DF_SYSTEM. Disabling that feature silences it, and error pass-through brings it back
    // although the entry stays disabled.
    SetEntry(DF_SYSTEM, 0, 2, 0);
    ReportAssert("XNode", 43);
    EXPECT_TRUE(TestReader().Lines().empty()) << "the system feature is off";
    GetDiagnostics().SetErrorPassThrough(true);
    ReportAssert("XNode", 44);
    EXPECT_EQ(LinesContaining("line 44").size(), 1u);
}

} // namespace
