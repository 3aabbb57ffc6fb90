/*
 * Checks which messages the diagnostics filters let through, how filter texts are parsed and
 * printed, how the settings are read and written as node properties, and how system messages reach
 * the log. The DiagnosticsTest fixture works on the one writer of the process and gives it the
 * same filters before each of its tests. The filter text tests parse into TableOnly objects
 * instead, which leaves the writer's filters alone. An applied setting can end up in the writer,
 * the reader and the user profile, so several tests look at more than one of them. The fixture
 * does not restore the user profile.
 */
#include "diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/BigSceneType.h"
#include "model/PropertyDefinitions.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsgTrace.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

namespace {

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return htonl((uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d);
}

class DiagnosticsTest : public ::testing::Test {
protected:
    // The writer is shared by the tests of a process, so whatever a test may change in the filters
    // is set again here. Afterwards every feature is enabled at level 2 with sub-feature mask 0,
    // and there are no ids, no address ranges and no pass-through.
    void SetUp() override
    {
        CaptureLog();
        GetDiagnostics().ResetFeatureTable();
        GetDiagnostics().SetAddressFilter({});
        GetDiagnostics().SetErrorPassThrough(false);
        GetDiagnostics().SetMode(DM_ON);
    }
    // Replaces the id list as a whole. Unused slots keep id 0, which marks the end of the list, so
    // the pairs must fill the slots from the first one without a gap and must not outnumber them.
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

// One row sets up the whole filter state and names the answer expected for one word and level, so
// rows do not depend on each other.
struct FilterCase {
    const char* what;
    // The low bits give the feature number. Above them stand either sub-feature flags or, when the
    // top bit is set, a message id that starts at bit 13: 0x80004000 is id 2 of feature 0, and
    // 0x80008000 is id 4.
    DiagnosticsFeatureWord word;
    uint16_t level;
    uint16_t enabled;
    uint16_t maxLevel;
    uint32_t mask;
    // Pairs of include flag and id, tried in order. Id 1 stands for any id, so {0, 1} refuses
    // whatever the pairs before it did not decide.
    std::vector<DiagnosticsIdPair> ids;
    DiagnosticsAddressFilter addresses;
    bool passThrough;
    DiagnosticsMode mode;
    bool expected;
};

TEST_F(DiagnosticsTest, ShouldLogFollowsFeatureLevelSubFeatureIdAndAddressRules)
{
    const DiagnosticsFeatureWord dali1 = DF_SUBNETS | DSF_SUBNETS_DALI1;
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
        // Words such as 29 and 1000 have no entry in the table, so there is nothing to set up for
        // them; ShouldLog has to refuse them by their number.
        if (feature < kDiagnosticsFeatureCount) {
            DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
            entry.enabled = c.enabled;
            entry.maxLevel = c.maxLevel;
            entry.subFeatureMask = c.mask;
            // Cleared first, or pairs of an earlier row for the same feature would still decide.
            entry.ids = {};
            for (size_t i = 0; i < c.ids.size(); ++i)
                entry.ids[i] = c.ids[i];
            GetDiagnostics().SetFeatureEntry(feature, entry);
        }
        GetDiagnostics().SetAddressFilter(c.addresses);
        GetDiagnostics().SetErrorPassThrough(c.passThrough);
        GetDiagnostics().SetMode(c.mode);
        EXPECT_EQ(GetDiagnostics().ShouldLog(c.word, c.level), c.expected) << c.what;
        // The free function is the pre-test made before a line is formatted. It has to agree with
        // the member in every row, or lines would be lost or formatted for nothing.
        EXPECT_EQ(DiagShouldLog(c.word, c.level), c.expected) << c.what;
    }
}

TEST_F(DiagnosticsTest, IdListOfTwentyPairsWithoutADecisionRefuses)
{
    // Twenty pairs, ids 10 to 29, fill the list to its last slot, so no empty slot ends it.
    std::initializer_list<DiagnosticsIdPair> none = {{1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 16},
                                                     {1, 17}, {1, 18}, {1, 19}, {1, 20}, {1, 21}, {1, 22}, {1, 23},
                                                     {1, 24}, {1, 25}, {1, 26}, {1, 27}, {1, 28}, {1, 29}};
    SetEntry(DF_INFO, 1, 2, 0, none);
    // A shorter list admits an id once it reaches an empty slot. The full list has none, so the
    // search runs off its end and refuses id 2, while id 29 is still found in the last pair.
    EXPECT_FALSE(GetDiagnostics().IsIdEnabled(DF_INFO, 2));
    EXPECT_TRUE(GetDiagnostics().IsIdEnabled(DF_INFO, 29));
}

TEST_F(DiagnosticsTest, IsFeatureOnIgnoresLevelsAndSubFeatures)
{
    SetEntry(DF_NODES, 1, 0, 0);
    // Level 0 and mask 0 would make ShouldLog refuse this word at level 2; IsFeatureOn looks at
    // the enabled flag alone.
    EXPECT_TRUE(GetDiagnostics().IsFeatureOn(DF_NODES | 0x4000, true));
    SetEntry(DF_NODES, 0, 2, 0);
    EXPECT_FALSE(GetDiagnostics().IsFeatureOn(DF_NODES, false));
    GetDiagnostics().SetErrorPassThrough(true);
    // The second argument decides whether the error pass-through counts: with false it makes a
    // disabled feature appear on, with true it is left out of account.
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
    // Of the 2000 characters 1247 are kept; the rest is cut without a mark.
    EXPECT_EQ(entries[1].text, std::string(1247, 'x'));
    EXPECT_LT(entries[0].sequence, entries[1].sequence);
}

TEST_F(DiagnosticsTest, SuppressedCallDoesNotEvaluateItsArguments)
{
    SetEntry(DF_NODES, 0, 2, 0);
    int evaluated = 0;
    // DIAG_LOG tests the filter before it touches its arguments, so nothing a caller needs may
    // happen inside them.
    DIAG_LOG(DF_NODES, DL_INFO, 0, "%d", ++evaluated);
    EXPECT_EQ(evaluated, 0);
    EXPECT_EQ(GetDiagnostics().LogIf(false, DF_INFO, DL_INFO, 0, "never"), 0);
    EXPECT_TRUE(TestReader().Lines().empty());
}

TEST_F(DiagnosticsTest, AssertionReportLogsAndReturns)
{
    // The report is an ordinary DL_ERROR line of DF_SYSTEM and the call returns, so code after a
    // failed assertion keeps running. It also means that the filters can silence it, as the second
    // half shows.
    ReportAssert("XNode", 42);
    EXPECT_EQ(TestReader().Lines(), std::vector<std::string>{"Assert in file XNode line 42"});
    EXPECT_EQ(TestReader().Entries()[0].featureWord, DF_SYSTEM);
    EXPECT_EQ(TestReader().Entries()[0].level, DL_ERROR);

    TestReader().Clear();
    SetEntry(DF_SYSTEM, 0, 2, 0);
    ReportAssert("XNode", 43);
    EXPECT_TRUE(TestReader().Lines().empty()) << "the system feature is off";
    GetDiagnostics().SetErrorPassThrough(true);
    ReportAssert("XNode", 44);
    EXPECT_EQ(LinesContaining("line 44").size(), 1u);
}

} // namespace

// ---- The diagnostics node ---------------------------------------------------------------

namespace {

TEST(DiagnosticsNode, TheWriterIsANodeWithItsOwnProductRecordAndNothingToSave)
{
    CDiagnostics& writer = GetDiagnostics();
    EXPECT_EQ(writer.GetSubFamily(), CDiagnostics::kSubFamily);
    EXPECT_EQ(writer.GetFamily(), static_cast<uint32_t>(NF_History)); // the history family, as the catalogue gives it
    EXPECT_EQ(writer.GetName(), "Diagnostics");
    EXPECT_EQ(std::string(writer.GetDiagnosticsName()), "Diagnostics");
    EXPECT_EQ(IsNodeAlive(&writer), &writer);
    // Its record is its own: the factory knows nothing of the kind, so that
    // building the writer never asks it (which would report, which would log).
    ASSERT_NE(writer.GetProductInfo(), nullptr);
    EXPECT_EQ(writer.GetProductInfo()->GetProductId().GetSubFamily(), CDiagnostics::kSubFamily);
    EXPECT_EQ(writer.GetProductInfo()->GetNameTextId(), 546);
    EXPECT_EQ(GetNodeFactory().GetProductInfoBySubFamily(CDiagnostics::kSubFamily), nullptr);
    const auto* lock = dynamic_cast<const CExLock*>(writer.GetSubject()->GetLock());
    ASSERT_NE(lock, nullptr);
    // rfind with position 0 tests that the label starts with this text; what follows it in the
    // label is not compared.
    EXPECT_EQ(std::string(lock->GetLabel()).rfind("HM CDiagnostics::m_pcs ", 0), 0u) << lock->GetLabel();

    EXPECT_TRUE(writer.SaveToFlash());
    // Marked as modified first, so that the last check sees UpdateHardware clear the flag although
    // there is nothing to write.
    writer.SetFlag(CXNode::Modified, true);
    writer.UpdateHardware(true, true);
    EXPECT_FALSE(writer.IsModified());
}

TEST(DiagnosticsNode, ConsoleColoursByFeatureAndEscapeCode)
{
    const CDiagnostics& d = GetDiagnostics();
    EXPECT_EQ(d.GetFeatureColour(1), 0xE10000u);
    EXPECT_EQ(d.GetFeatureColour(18), 0x0090CCu);
    // A feature number without a colour gives 0. The escape code 37 gives 0 as well, for black, so
    // a caller cannot tell "no colour" from black by the value.
    EXPECT_EQ(d.GetFeatureColour(19), 0u);
    EXPECT_EQ(d.GetFeatureColour(29), 0u);
    // The argument is the number that log texts carry after "\x1b", such as the 38 in
    // "\x1b38mDawn".
    EXPECT_EQ(d.GetEscapeColour(31), 0x0000FFu);
    EXPECT_EQ(d.GetEscapeColour(37), 0u) << "37 is black";
    EXPECT_EQ(d.GetEscapeColour(38), 0x00A5FFu);
    EXPECT_EQ(d.GetEscapeColour(39), 0u);
}

// ---- Filter texts -------------------------------------------------------------------------

// A diagnostics object of its own, so that the texts are parsed away from the
// writer's filters that every log call reads.
class TableOnly : public CDiagnostics {
public:
    // Gives the table its reset values, which the tests expect in every entry that a text does not
    // name.
    TableOnly() { ResetFeatureTable(); }
    // This and the next three overrides do nothing, so that parsing needs no reader, no thread and
    // no saved profile.
    int Initialise() override { return 0; }
    int AttachReader() override { return 0; }
    int StartThread(int) override { return 0; }
    bool SaveCaptureFilter() override { return true; }
};

// The printed form of a table after a reset: number, enabled, maximum level and sub-feature mask
// for each of the 29 entries, with a ";" after the last one too.
std::string ResetText()
{
    std::string text;
    for (int i = 0; i < 29; ++i)
        text += "{" + std::to_string(i) + ",1,2,0};";
    return text;
}

struct EntryCase {
    const char* text;
    uint32_t feature;
    uint16_t enabled;
    uint16_t level;
    uint32_t mask;
    // 1 for an entry that a text set although its number lies beyond the named features, like 25
    // below. Entry 28 keeps 0 while no text mentions it.
    uint8_t unnamed;
};

// A piece without braces holds "enabled,level". It goes to the entry at the running position,
// gives it the mask 0x2000, which admits all sub-features, and moves the position on by one.
TEST(DiagnosticFilterTexts, FeatureTextsSetTheEntriesTheyName)
{
    const char* kDefault = "1,1;1,1;1,1;1,1;0,1;0,1;0,1;";
    // In "1,1;{10,0,1,0};1,3" the first piece sets entry 0 and moves the position to 1. The braces
    // write entry 10 and put the position there, so "1,3" lands on entry 10 again and replaces
    // what the braces wrote. Entry 1 is passed over and stays as reset.
    const EntryCase cases[] = {
        {kDefault, 0, 1, 1, 0x2000, 0},
        {kDefault, 3, 1, 1, 0x2000, 0},
        {kDefault, 4, 0, 1, 0x2000, 0},
        {kDefault, 6, 0, 1, 0x2000, 0},
        {kDefault, 7, 1, 2, 0, 0}, // not mentioned: as reset
        {kDefault, 28, 1, 2, 0, 0},
        {"{4,1,3,16384,2,!3}", 4, 1, 3, 0x4000, 0},
        {"{25,0,3,0}", 25, 0, 3, 0, 1}, // beyond the named features
        // The braced number becomes the running position, which it does not advance.
        {"1,1;{10,0,1,0};1,3", 0, 1, 1, 0x2000, 0},
        {"1,1;{10,0,1,0};1,3", 10, 1, 3, 0x2000, 0},
        {"1,1;{10,0,1,0};1,3", 1, 1, 2, 0, 0},
        // An unreadable number keeps the value of the piece before.
        {"0,3;1,x", 1, 1, 3, 0x2000, 0},
        // No comma and two commas are ignored, and do not advance.
        {"5;1,2,3;0,1", 0, 0, 1, 0x2000, 0},
        // An empty piece ends the text.
        {"0,3;;0,1", 0, 0, 3, 0x2000, 0},
        {"0,3;;0,1", 1, 1, 2, 0, 0},
    };
    for (const EntryCase& c : cases) {
        // Each row gets a new table, so an entry can hold nothing but reset values and what this
        // text gave it.
        TableOnly table;
        table.ParseCaptureFilter(c.text);
        const DiagnosticsFeatureEntry entry = table.GetFeatureEntry(c.feature);
        SCOPED_TRACE(std::string(c.text) + " entry " + std::to_string(c.feature));
        EXPECT_EQ(entry.number, c.feature);
        EXPECT_EQ(entry.enabled, c.enabled);
        EXPECT_EQ(entry.maxLevel, c.level);
        EXPECT_EQ(entry.subFeatureMask, c.mask);
        EXPECT_EQ(entry.unnamed, c.unnamed);
    }
}

TEST(DiagnosticFilterTexts, IdListsAdmitAndExcludeTheIdsTheyName)
{
    TableOnly table;
    table.ParseCaptureFilter("{4,1,3,16384,2,!3}");
    // What follows the fourth number in the braces is kept as the id text, and the pairs are
    // parsed from it.
    EXPECT_STREQ(table.GetFeatureEntry(4).idText, "2,!3");
    EXPECT_TRUE(table.IsIdEnabled(4, 2));
    EXPECT_FALSE(table.IsIdEnabled(4, 3));
    EXPECT_TRUE(table.IsIdEnabled(4, 5)) << "the list ends before a pair decides";

    struct IdCase {
        const char* text;
        std::vector<DiagnosticsIdPair> pairs;
    };
    std::string longText;
    // 21 ids, 10 to 30. The list has room for 20, so 30 is left out and 29 is the last one kept.
    for (int i = 10; i < 31; ++i)
        longText += std::to_string(i) + ",";
    std::vector<DiagnosticsIdPair> first20;
    for (uint32_t i = 10; i < 30; ++i)
        first20.push_back({1, i});
    // The 100 commas give no ids and put the 7 at character 101, the last one that is read; the
    // ",8" is beyond it.
    const std::string beyond101 = std::string(100, ',') + "7,8";
    const IdCase cases[] = {
        {"5,!7,*", {{1, 5}, {0, 7}, {1, 1}}},
        {"12!34;9", {{0, 34}, {1, 9}}}, // "!" restarts the digits
        {"!,5", {{1, 5}}},              // the mark ends with its id
        {longText.c_str(), first20},    // at most 20 pairs
        {beyond101.c_str(), {{1, 7}}},  // only the first 101 characters
        {"1234567890123456", {{1, 0xFFFFFFFFu}}}, // 15 digits kept, too large for a word
    };
    for (const IdCase& c : cases) {
        DiagnosticsFeatureEntry entry;
        std::snprintf(entry.idText, sizeof entry.idText, "%s", c.text);
        CDiagnostics::ParseFeatureIdList(entry);
        SCOPED_TRACE(c.text);
        size_t n = 0;
        // Id 0 ends the list. The size test comes first because a list of 20 pairs has no such
        // slot.
        while (n < entry.ids.size() && entry.ids[n].id != 0)
            ++n;
        ASSERT_EQ(n, c.pairs.size());
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(entry.ids[i].include, c.pairs[i].include) << i;
            EXPECT_EQ(entry.ids[i].id, c.pairs[i].id) << i;
        }
    }
}

TEST(DiagnosticFilterTexts, ThePrintedFormReadsBackToTheSameText)
{
    TableOnly table;
    EXPECT_EQ(table.FormatCaptureFilter(), ResetText());

    std::string withIds = ResetText();
    // The text to be replaced must be present, since replace throws when find returns npos.
    auto replace = [&](const std::string& from, const std::string& to) { withIds.replace(withIds.find(from), from.size(), to); };
    replace("{4,1,2,0};", "{4,1,3,16384,2,!3};");
    // Id 1 is printed as "*" again, not as a number, and 4294967295 in the next entry shows that
    // the mask is printed unsigned.
    replace("{0,1,2,0};", "{0,0,1,8192,*,!7,12};");
    replace("{27,1,2,0};", "{27,1,3,4294967295};");
    for (const std::string& text : {ResetText(), withIds}) {
        TableOnly parsed;
        parsed.ParseCaptureFilter(text);
        EXPECT_EQ(parsed.FormatCaptureFilter(), text);
    }

    // Only the first 16 ids are printed.
    std::string ids;
    // 18 ids, 2 to 19. The first 16 end with 17, so after reading back slot 15 holds 17 and slot
    // 16 is empty.
    for (int i = 2; i < 20; ++i)
        ids += (i > 2 ? "," : "") + std::to_string(i);
    TableOnly eighteen;
    eighteen.ParseCaptureFilter("{1,1,2,0," + ids + "}");
    TableOnly readBack;
    readBack.ParseCaptureFilter(eighteen.FormatCaptureFilter());
    const DiagnosticsFeatureEntry entry = readBack.GetFeatureEntry(1);
    EXPECT_EQ(entry.ids[15].id, 17u);
    EXPECT_EQ(entry.ids[16].id, 0u);
}

TEST(DiagnosticFilterTexts, AFeatureNumberBeyondTheTableStopsTheParseAndSaysWhy)
{
    struct StopCase {
        std::string text;
        const char* printed;
        std::vector<std::pair<uint32_t, uint16_t>> levels; // entry, level afterwards
    };
    std::string twentyNine;
    // These pieces fill the entries 0 to 28. One more piece finds the running position at 29,
    // beyond the table.
    for (int i = 0; i < 29; ++i)
        twentyNine += "1,3;";
    const StopCase cases[] = {
        {"{29,1,1,0}", "parsing failed! requested index is 29\n", {{0, 2}, {28, 2}}},
        // Pieces before it stay applied, pieces after it are not read.
        {"1,3;{30,0,0,0};1,3", "parsing failed! requested index is 30\n", {{0, 3}, {1, 2}}},
        // The running position passing the last entry stops it too.
        {twentyNine + "1,1", "parsing failed! requested index is 29\n", {{0, 3}, {28, 3}}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.text);
        TableOnly table;
        // The failure text goes to standard output and not through the log, so it is captured here
        // and not by the test reader.
        testing::internal::CaptureStdout();
        table.ParseCaptureFilter(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        for (const auto& [feature, level] : c.levels)
            EXPECT_EQ(table.GetFeatureEntry(feature).maxLevel, level) << feature;
    }
}

uint32_t Addr(const char* dotted)
{
    return inet_addr(dotted);
}

// The first entry that matches decides; an address no entry matches is refused.
bool Admits(const DiagnosticsAddressFilter& filter, uint32_t address)
{
    for (const DiagnosticsAddressFilterEntry& e : filter) {
        if (AddressFilterRangeContains(address, e))
            return e.include != 0;
    }
    // An empty filter admits every address, while one with ranges refuses what none of them
    // matches.
    return filter.empty();
}

// Any text but the empty one is brought to a form ending in "!*", with the spaces taken out. The
// ranges then close with one that refuses all addresses and one that admits them. The refusing
// range comes first and matches everything, so it decides.
TEST(DiagnosticFilterTexts, AddressTextsBecomeRangesTriedInOrder)
{
    // All bits are set, so the value is the same in both byte orders.
    const uint32_t all = 0xFFFFFFFF;
    struct AddressCase {
        const char* text;
        const char* stored; // the text as the parser leaves it
        DiagnosticsAddressFilter entries;
    };
    const AddressCase cases[] = {
        {"", "", {}},
        {"10.0.0.5", "10.0.0.5,!*", {{Addr("10.0.0.5"), 0, 1}, {0, all, 0}, {0, all, 1}}},
        {"!10.0.*", "!10.0.*,!*", {{Addr("10.0.0.0"), Addr("10.0.255.255"), 0}, {0, all, 0}, {0, all, 1}}},
        {"10.0.0.1 : 10.0.0.9, 0", "10.0.0.1:10.0.0.9,0,!*",
         {{Addr("10.0.0.1"), Addr("10.0.0.9"), 1}, {0, 0, 1}, {0, all, 0}, {0, all, 1}}},
        {"10.*,!*", "10.*,!*", {{Addr("10.0.0.0"), Addr("10.255.255.255"), 1}, {0, all, 0}, {0, all, 1}}},
        {"1.2.3.*", "1.2.3.*,!*", {{Addr("1.2.3.0"), Addr("1.2.3.255"), 1}, {0, all, 0}, {0, all, 1}}},
        {"*", "*,!*", {{0, all, 1}, {0, all, 0}, {0, all, 1}}},
        {"router", "router,!*", {{all, 0, 1}, {0, all, 0}, {0, all, 1}}}, // unreadable
        {"1.2.3.4.*", "1.2.3.4.*,!*", {{Addr("1.2.3.0"), Addr("1.2.3.255"), 1}, {0, all, 0}, {0, all, 1}}},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        TableOnly table;
        // The parser rewrites the text it is given, so it needs a string of its own and not the
        // literal.
        std::string text = c.text;
        table.ParseAddressFilter(text);
        EXPECT_EQ(text, c.stored);
        const DiagnosticsAddressFilter got = table.GetAddressFilter();
        ASSERT_EQ(got.size(), c.entries.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.entries[i].start) << i;
            EXPECT_EQ(got[i].end, c.entries[i].end) << i;
            EXPECT_EQ(got[i].include, c.entries[i].include) << i;
        }
    }

    TableOnly table;
    std::string text = "10.1.*";
    table.ParseAddressFilter(text);
    EXPECT_TRUE(Admits(table.GetAddressFilter(), Addr("10.1.0.0")));
    EXPECT_TRUE(Admits(table.GetAddressFilter(), Addr("10.1.255.255")));
    EXPECT_FALSE(Admits(table.GetAddressFilter(), Addr("10.2.0.0")));
    // Parsing again replaces the earlier ranges. A text that only excludes still gets "!*"
    // appended, so to exclude one address and keep the others it must go on with ",*".
    text = "!10.1.2.3";
    table.ParseAddressFilter(text);
    EXPECT_FALSE(Admits(table.GetAddressFilter(), Addr("10.1.2.3")));
    EXPECT_FALSE(Admits(table.GetAddressFilter(), Addr("10.1.2.4"))) << "the appended !* excludes the rest";
}

TEST(DiagnosticFilterTexts, AnExclusionIsBuiltOnlyForAnAddressNoWrittenEntryCovers)
{
    TableOnly table;
    std::string text = "kept";
    EXPECT_EQ(table.BuildAddressExclusion(Addr("10.0.0.5"), text), 0);
    EXPECT_EQ(text, "!10.0.0.5,*") << "no filter yet";

    std::string filter = "10.0.*";
    table.ParseAddressFilter(filter);
    text = "kept";
    EXPECT_EQ(table.BuildAddressExclusion(Addr("10.0.0.5"), text), 1);
    EXPECT_EQ(text, "kept");

    ASSERT_TRUE(GetUserProfile().SetString("Diagnostics Address Display Filter", "10.0.*"));
    EXPECT_EQ(table.BuildAddressExclusion(Addr("10.9.0.1"), text), 0);
    EXPECT_EQ(text, "!10.9.0.1,10.0.*");
    // Without a display filter the text must not end in "," (which would exclude every router).
    ASSERT_TRUE(GetUserProfile().SetString("Diagnostics Address Display Filter", ""));
    EXPECT_EQ(table.BuildAddressExclusion(Addr("10.9.0.1"), text), 0);
    EXPECT_EQ(text, "!10.9.0.1,*");
}

// ---- Applying filters to the writer ------------------------------------------------------------

TEST_F(DiagnosticsTest, ApplyingACombinedTextReplacesBothFiltersAndTellsTheReader)
{
    CDiagnostics& writer = GetDiagnostics();
    // The second text holds both parts, split at the "|". The part before it becomes the feature
    // table and the applied filter text, the part after it the address ranges.
    EXPECT_EQ(writer.ApplyFilters("{3,1,3,0}", "{3,1,3,0}|10.0.*"), 0);
    EXPECT_EQ(writer.GetFeatureEntry(DF_DISCO).maxLevel, DL_DETAIL);
    EXPECT_EQ(writer.GetAppliedCaptureFilter(), "{3,1,3,0}");
    ASSERT_EQ(writer.GetAddressFilter().size(), 3u);
    // The reader works on copies of its own, so it must be given both filters whenever they
    // change.
    EXPECT_EQ(TestReader().captureFeatures[DF_DISCO].maxLevel, DL_DETAIL);
    EXPECT_EQ(TestReader().captureAddresses.size(), 3u);
    // Local messages come from 0.0.0.0, which "10.0.*,!*" excludes.
    EXPECT_FALSE(writer.ShouldLog(DF_DISCO, DL_INFO));

    // A plain address text keeps the feature table.
    writer.ApplyFilters("", "|");
    EXPECT_TRUE(writer.GetAddressFilter().empty());
    EXPECT_EQ(writer.GetFeatureEntry(DF_DISCO).maxLevel, DL_DETAIL);
    // Null is accepted for both texts and leaves the filter without ranges.
    writer.ApplyFilterTexts(nullptr, nullptr);
    EXPECT_TRUE(writer.GetAddressFilter().empty());
}

TEST_F(DiagnosticsTest, AFeatureEntryRecordReplacesOneEntryOrTheLevelsOfAll)
{
    CDiagnostics& writer = GetDiagnostics();
    // The flag is static and shared by the whole process, so it is cleared before the change that
    // should set it.
    CDiagnostics::SetCaptureSettingsChanged(false);
    DiagnosticsFeatureEntry entry;
    entry.number = 5;
    entry.enabled = 1;
    entry.maxLevel = 3;
    entry.subFeatureMask = 0x4000;
    std::snprintf(entry.idText, sizeof entry.idText, "%s", "2,!3");
    // This form fills the ids from idText. The form with a separate feature number takes the ids
    // as they stand in the entry, which the fixture's SetEntry relies on.
    EXPECT_EQ(writer.SetFeatureEntry(entry), 0);
    EXPECT_EQ(writer.GetFeatureEntry(5).maxLevel, 3u);
    EXPECT_FALSE(writer.IsIdEnabled(5, 3)) << "the ids are parsed from the text";
    EXPECT_TRUE(CDiagnostics::IsCaptureSettingsChanged());
    EXPECT_EQ(TestReader().captureFeatures[5].ids[1].id, 3u);

    DiagnosticsFeatureEntry all;
    // One record for all entries: the enabled flag is written to each of them, while
    // kLeaveUnchanged keeps their levels. Entry 5 therefore still has level 3 and the others the 2
    // of the reset.
    all.number = CDiagnostics::kAllFeatureEntries;
    all.enabled = 0;
    all.maxLevel = CDiagnostics::kLeaveUnchanged;
    EXPECT_EQ(writer.SetFeatureEntry(all), 0);
    for (uint32_t f = 0; f < kDiagnosticsFeatureCount; ++f) {
        EXPECT_EQ(writer.GetFeatureEntry(f).enabled, 0u) << f;
        EXPECT_EQ(writer.GetFeatureEntry(f).maxLevel, f == 5 ? 3u : 2u) << f;
    }

    DiagnosticsFeatureEntry beyond;
    beyond.number = 29;
    // An entry number beyond the table is refused with 1, where an applied record returns 0.
    EXPECT_EQ(writer.SetFeatureEntry(beyond), 1);
}

TEST_F(DiagnosticsTest, AccessorsReportAnEntryNumberBeyondTheTable)
{
    CDiagnostics& writer = GetDiagnostics();
    EXPECT_EQ(writer.GetFeatureNumber(7), 7);
    EXPECT_EQ(writer.GetFeatureLevel(7), 2);
    EXPECT_EQ(writer.GetFeatureNumber(29), -1);
    EXPECT_EQ(writer.GetFeatureLevel(29), -1);
    writer.SetFeatureNumber(29, 3);
    // Each of the three calls with number 29 reports an assertion once. The getters also return
    // -1, which no valid entry gives.
    EXPECT_EQ(LinesContaining("Assert in file Diagnostics.cpp line").size(), 3u);
    EXPECT_TRUE(writer.IsSubFeatureEnabled(DF_SUBNETS, 0x4000) == false);
    DiagnosticsFeatureEntry entry = writer.GetFeatureEntry(DF_SUBNETS);
    // 0x2000 admits every sub-feature, so 0x4000 passes although its own bit is not set.
    entry.subFeatureMask = 0x2000;
    writer.SetFeatureEntry(DF_SUBNETS, entry);
    EXPECT_TRUE(writer.IsSubFeatureEnabled(DF_SUBNETS, 0x4000));
}

// ---- Properties ------------------------------------------------------------------------------

const PropertyDescriptor* Descriptor(const uint32_t (&words)[3])
{
    // Reads the three words in place as a descriptor whose last word is the length of the value in
    // bytes. Nothing is copied, so the array must live as long as the pointer is used.
    return reinterpret_cast<const PropertyDescriptor*>(words);
}

TEST_F(DiagnosticsTest, PropertiesReadTheNodeAndTheUserProfile)
{
    CDiagnostics& writer = GetDiagnostics();
    const uint32_t word[3] = {77, 0, 4};
    const uint32_t flag[3] = {77, 0, 1};
    struct ReadCase {
        uint32_t id;
        const uint32_t (*descriptor)[3];
        uint32_t value;
    };
    TestReader().SetNetworkInterface(Addr("192.168.1.2"));
    const ReadCase cases[] = {
        {739, &word, 1},
        {740, &flag, 0},
        {741, &flag, 1},
        {743, &word, 30},
        {744, &word, 5000},
        {745, &word, 0xC0A80102}, // host order
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Filled with a pattern, so that a write beyond the length of the property would show.
        uint32_t value = 0xEEEEEEEE;
        const size_t size = (*c.descriptor)[2];
        EXPECT_EQ(writer.GetProperty(c.id, &value, Descriptor(*c.descriptor), true), CDiagnostics::kPropertyValueCopied);
        uint32_t expected = 0xEEEEEEEE;
        // Copies as many bytes as the property has, just as the node should. For a flag of one
        // byte the other three bytes must keep the pattern.
        std::memcpy(&expected, &c.value, size);
        EXPECT_EQ(value, expected);
        // With false as last argument the value is compared and not copied: equal values give the
        // same answer as a copy, different ones give kPropertyValueDiffers.
        EXPECT_EQ(writer.GetProperty(c.id, &value, Descriptor(*c.descriptor), false), CDiagnostics::kPropertyValueCopied);
        value ^= 1;
        EXPECT_EQ(writer.GetProperty(c.id, &value, Descriptor(*c.descriptor), false), CDiagnostics::kPropertyValueDiffers);
        // Without a value and a descriptor the call merely asks whether the property exists.
        EXPECT_EQ(writer.GetProperty(c.id, nullptr, nullptr, true), 1u);
    }
    uint32_t value = 0;
    // Property 739 has four bytes and this descriptor says one. The node answers 2 and reports an
    // assertion; nothing is copied on a wrong length.
    EXPECT_EQ(writer.GetProperty(739, &value, Descriptor(flag), true), 2u);
    EXPECT_EQ(LinesContaining("Assert in file Diagnostics_w.cpp").size(), 1u);
    EXPECT_EQ(writer.GetProperty(742, &value, Descriptor(word), true), 0u);
    EXPECT_EQ(writer.GetProperty(742, nullptr, nullptr, true), 0u);
    EXPECT_EQ(writer.GetProperty(747, nullptr, nullptr, true), 1u) << "exists, to be written";
}

// Read by the query lambda, which captures nothing. It must point to a living node while that
// query is installed.
CXNode* g_localNode = nullptr;

TEST_F(DiagnosticsTest, PropertyWritesChangeTheNodeTheReaderAndTheProfile)
{
    CDiagnostics& writer = GetDiagnostics();
    const uint32_t word[3] = {77, 0, 4};
    uint32_t maximum = 2000;
    EXPECT_EQ(writer.SetProperty(744, &maximum, Descriptor(word)), 1u);
    EXPECT_EQ(writer.GetMaxMessages(), 2000u);
    maximum = 2000000;
    // A value that is too large is refused and not cut down to the limit, so the writer and the
    // profile both keep 2000.
    EXPECT_EQ(writer.SetProperty(744, &maximum, Descriptor(word)), CDiagnostics::kPropertyValueTooLarge);
    EXPECT_EQ(writer.GetMaxMessages(), 2000u);
    EXPECT_EQ(GetUserProfile().GetUInt("Diagnostics max messages", 0), 2000u);
    const uint32_t small[3] = {77, 0, 2};
    EXPECT_EQ(writer.SetProperty(744, &maximum, Descriptor(small)), 2u);
    EXPECT_EQ(writer.GetMaxMessages(), 2000u);

    uint32_t address = 0x0A000002; // host order
    EXPECT_EQ(writer.SetProperty(745, &address, Descriptor(word)), 1u);
    EXPECT_EQ(TestReader().GetNetworkInterface(), Addr("10.0.0.2"));
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Network Interface", ""), "10.0.0.2");

    const char capture[64] = "10.0.*";
    // The length is that of the whole array. The text ends at its first zero, so the padding does
    // not reach the profile.
    const uint32_t text[3] = {77, 0, sizeof capture};
    EXPECT_EQ(writer.SetProperty(747, capture, Descriptor(text)), 1u);
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Capture Filter", ""), "10.0.*");
    EXPECT_EQ(writer.GetAddressFilter().size(), 3u);

    // While the diagnostics are off the node tells its observers of a new
    // display filter, with the local node.
    standin::NodeEventRecorder recorder;
    writer.AttachObserver(&recorder);
    const LocalNodeQuery savedLocal = GetLocalNodeQuery();
    standin::RegisterStandInProducts();
    standin::Branch local(1);
    g_localNode = &local;
    SetLocalNodeQuery([] { return g_localNode; });
    writer.SetMode(DM_OFF);
    EXPECT_EQ(writer.SetProperty(748, "!10.0.0.9", nullptr), 1u);
    writer.SetMode(DM_ON);
    // The query and the observer are both taken back before the ASSERT below can leave the test,
    // since `local` and `recorder` end with it.
    SetLocalNodeQuery(savedLocal);
    writer.DetachObserver(&recorder);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_NE(std::find(recorder.events[0].nodes.begin(), recorder.events[0].nodes.end(), &local),
              recorder.events[0].nodes.end());
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Display Filter", ""), "!10.0.0.9");
    // A display filter goes to the reader, where a capture filter changes the writer's own ranges.
    // It is parsed the same way: one written range and the two appended ones.
    EXPECT_EQ(TestReader().GetAddressFilter().size(), 3u);
    EXPECT_EQ(recorder.Count(CDiagnostics::kDisplayFilterChangedCode), 1u);

    // The result 1 says that the property is known, not that something was stored, so a caller
    // cannot detect a read-only property by it.
    EXPECT_EQ(writer.SetProperty(739, &maximum, Descriptor(word)), 1u) << "read-only: nothing changes";
    EXPECT_EQ(writer.SetProperty(744, nullptr, nullptr), 1u) << "accepted";
}

TEST_F(DiagnosticsTest, EverySettingTheNodeAnswersHasADefinitionItsValueFits)
{
    // The properties pane shows the node's settings by the definition table:
    // a setting without a definition is never shown, and one whose length
    // differs from the node's value is refused as a size mismatch (2).
    CDiagnostics& writer = GetDiagnostics();
    std::vector<uint32_t> answered;
    // Bit 0 of the answer says that the node knows the id. Any setting added to the node in this
    // range shows up here and has to be added to the list below.
    for (uint32_t id = 0; id <= 809; ++id)
        if (writer.GetProperty(id, nullptr, nullptr, true) & 1)
            answered.push_back(id);
    EXPECT_EQ(answered, (std::vector<uint32_t>{739, 740, 741, 743, 744, 745, 747, 748}));
    for (const uint32_t id : answered) {
        SCOPED_TRACE(id);
        const PropertyDescriptor* definition = GetPropertyDefinition(id);
        ASSERT_NE(definition, nullptr);
        // Sized by the definition, so a definition whose length does not fit the node's value
        // gives 2 here instead of a copied value.
        std::vector<uint8_t> value(definition->GetSize(), 0);
        ASSERT_FALSE(value.empty());
        const uint32_t result = writer.GetProperty(id, value.data(), definition, true);
        if (id == 747 || id == 748)
            EXPECT_EQ(result, 0u) << "only written";
        else
            EXPECT_EQ(result, CDiagnostics::kPropertyValueCopied);
    }
    // A length mismatch also reports an assertion, so an empty log confirms that all the lengths
    // agree.
    EXPECT_TRUE(LinesContaining("Assert in file").empty());

    // A text of the definition's length is written whole.
    const PropertyDescriptor* capture = GetPropertyDefinition(747);
    // Filled with zeros up to the full length, so the filter copied into it is terminated.
    std::vector<char> text(capture->GetSize(), 0);
    const std::string filter = "10.1.*,!10.1.2.3";
    std::memcpy(text.data(), filter.data(), filter.size());
    EXPECT_EQ(writer.SetProperty(747, text.data(), capture), 1u);
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Capture Filter", ""), filter);
}

// ---- A system message and its trace ---------------------------------------------------------

TEST_F(DiagnosticsTest, LogMsgWritesTheTextCutToSixtyCharactersAndTheTrace)
{
    const uint8_t payload[4] = {1, 2, 3, 4};
    FieldMessage message(SysXUIBrowseSet, 1, payload, sizeof payload);
    std::string trace;
    // The trace is made separately beforehand, so the lines can be compared with it without
    // spelling out its text here.
    TraceSysXMsg(message.msg, trace, nullptr);
    ASSERT_FALSE(trace.empty());

    const std::string longText(100, 'a');
    CDiagnostics& writer = GetDiagnostics();
    EXPECT_EQ(writer.LogMsg(DF_NODES, DL_INFO, 0, message.msg, "%s", longText.c_str()), 1);
    EXPECT_EQ(writer.LogMsg(DF_NODES, DL_INFO, 0, message.msg, "short %d", 5), 1);
    // Without a format text the line is the trace alone, with no space in front of it.
    EXPECT_EQ(writer.LogMsg(DF_NODES, DL_INFO, 0, message.msg, nullptr), 1);
    const auto lines = TestReader().Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(60, 'a') + " " + trace);
    EXPECT_EQ(lines[1], "short 5 " + trace);
    EXPECT_EQ(lines[2], trace);
    EXPECT_EQ(TestReader().Entries()[0].origin, kDiagOriginLocal);
}

TEST_F(DiagnosticsTest, LogMsgKeepsAtMost799Characters)
{
    // Replies that carry messages: the trace holds the traces of the messages
    // inside, and together they are longer than the line.
    auto message = [](uint32_t network, uint16_t command, const std::vector<uint8_t>& payload,
                      uint32_t destinations = 0) {
        // Word 0 is kept free for the header, which needs the total length and is filled in once
        // that is known. Levels 1 to 8 are marked with More, level 9 ends the chain, and the
        // operation word follows. That makes 11 words, so the payload starts at byte 44.
        std::vector<SysXMsg> words = {0};
        for (uint32_t level = 1; level < 9; ++level)
            words.push_back(More((network << 16) + level));
        words.push_back((network << 16) + 9);
        words.push_back(SysXMakeOperation(command, 0xFFFF));
        std::vector<uint8_t> bytes(words.size() * 4 + payload.size());
        words[0] = Hdr(static_cast<uint32_t>(bytes.size()), kChain | kOp);
        std::memcpy(bytes.data(), words.data(), words.size() * 4);
        std::copy(payload.begin(), payload.end(), bytes.begin() + static_cast<long>(words.size() * 4));
        SysXMsgBuffer buffer{};
        // The destinations are set through a CXMsg on a buffer of its own; the first word is then
        // copied back, so the returned bytes carry them in their header.
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        msg.SetDestinations(destinations);
        std::memcpy(bytes.data(), buffer.data(), 4);
        return bytes;
    };
    const uint32_t everywhere = Send_Internal | Send_Routers | Send_Clients | Send_Client | Send_BrenikNetClients;
    const std::vector<uint8_t> innermost =
        message(0xFA, SysXUIBrowseSet, std::vector<uint8_t>(64, 0xAB), everywhere);
    // Each message becomes the payload of the next: 44 + 64 = 108 bytes, then 152, then 196 for
    // the outer one.
    const std::vector<uint8_t> inner = message(0xFB, SysXUIBrowseReply, innermost);
    std::vector<uint8_t> outer = message(0xFC, SysXUIBrowseReply, inner);
    SysXMsgBuffer buffer{};
    std::memcpy(buffer.data(), outer.data(), outer.size());
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    std::string trace;
    TraceSysXMsg(msg, trace, nullptr);
    const std::string text(60, 'b');
    // Making the trace above may itself have logged lines, so the reader is emptied before the
    // line under test.
    TestReader().Clear();
    GetDiagnostics().LogMsg(DF_NODES, DL_INFO, 0, msg, "%s", text.c_str());
    // (The trace reports the level names it lacks; those lines are not the one logged.)
    const auto lines = LinesContaining(text);
    ASSERT_EQ(lines.size(), 1u);
    const std::string whole = text + " " + trace;
    // Makes sure that the cut is really reached; with a shorter trace the next check would pass
    // without any cut.
    ASSERT_GT(whole.size(), 799u);
    // The limit counts the whole line: 60 characters of text, one space and the first 738 of the
    // trace.
    EXPECT_EQ(lines[0], whole.substr(0, 799));
}

} // namespace
