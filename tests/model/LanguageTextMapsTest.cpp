/*
 * Checks the maps between the words for blind, protocol and key mode settings and their numbers,
 * and the list of JSON sections for a key mode. Most tests walk one shared list of map pairs,
 * going from number to word and back. The words come from the English language table whatever
 * language is shown, and a lookup that misses returns a default without changing the map. Two
 * small hand-made row lists test the map builders apart from the language files.
 */
#include "model/LanguageTextMaps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/tables/JsonKeyNames.h"
#include "tests/support/Concurrency.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string& English(uint32_t id) { return GetLang().GetEnglishText(id); }

// Holds references to the maps, not copies, so the size checks after a lookup would see an entry
// that the lookup added.
struct MapPair {
    const char* label;
    const FromTextMap& fromText;
    const ToTextMap& toText;
    // Expected size of both maps; they agree only while no two rows share a word.
    size_t rows;
};

// Built when a test first asks: the maps read the language table.
const std::vector<MapPair>& Pairs()
{
    static const std::vector<MapPair> pairs = {
        {"blind destination type", BlindDestinationTypeFromText(), BlindDestinationTypeToText(), 3},
        {"blind command", BlindCommandFromText(), BlindCommandToText(), 5},
        {"QMotion command", QMotionCommandFromText(), QMotionCommandToText(), 5},
        {"IP protocol", IpProtocolFromText(), IpProtocolToText(), 2},
        {"key mode", KeyModeFromText(), KeyModeToText(), 17},
    };
    return pairs;
}

} // namespace

TEST(LanguageTextMaps, EveryNumberRoundTripsThroughItsEnglishWord)
{
    for (const MapPair& pair : Pairs()) {
        EXPECT_EQ(pair.toText.size(), pair.rows) << pair.label;
        EXPECT_EQ(pair.fromText.size(), pair.rows) << pair.label << ": the English words are distinct";
        for (const auto& [number, text] : pair.toText) {
            EXPECT_FALSE(text.empty()) << pair.label << " " << number;
            // Goes from number to word to number. If two rows shared a word, the later row would
            // come back with the number of the earlier one and fail here.
            EXPECT_EQ(LookupFromText(pair.fromText, LookupToText(pair.toText, number)), number) << pair.label;
        }
    }
}

TEST(LanguageTextMaps, WordsAreTheEnglishTextsOfTheirIds)
{
    const struct {
        const char* label;
        const ToTextMap& toText;
        int number;
        uint32_t textId;
    } cases[] = {
        {"destination address", BlindDestinationTypeToText(), 0, 2209},
        {"destination none", BlindDestinationTypeToText(), 2, 63},
        {"Somfy position", BlindCommandToText(), 1, 2139},
        {"Somfy 5", BlindCommandToText(), 5, 545},
        {"QMotion 1", QMotionCommandToText(), 1, 545},
        {"QMotion position", QMotionCommandToText(), 5, 298},
        {"UDP", IpProtocolToText(), 0, 1033},
        {"TCP", IpProtocolToText(), 1, 1032},
        {"slider", KeyModeToText(), 8, 1105},
        {"light sensor", KeyModeToText(), 12, 8},
        {"input unit", KeyModeToText(), 13, 1088},
        {"mode 14", KeyModeToText(), 14, 3188},
        {"mode 15", KeyModeToText(), 15, 3298},
        {"mode 16", KeyModeToText(), 16, 3297},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupToText(c.toText, c.number), English(c.textId)) << c.label;
}

TEST(LanguageTextMaps, TheSameWordMeansAnotherCommandForQMotionThanForSomfy)
{
    // Text 545 is command 1 in one list and command 5 in the other, so a word must be looked up in
    // the map of its own device kind.
    const std::string& word = English(545);
    EXPECT_EQ(LookupFromText(QMotionCommandFromText(), word), 1);
    EXPECT_EQ(LookupFromText(BlindCommandFromText(), word), 5);
    EXPECT_EQ(LookupFromText(KeyModeFromText(), English(1105)), 8);
}

TEST(LanguageTextMaps, WordsStayEnglishWhenAnotherLanguageIsShownBeforeTheyAreFirstUsed)
{
    // A translation that renames text 545, read before any map is built.
    std::ifstream english(CLang::GetLanguageFolder() + "/en.LNG", std::ios::binary);
    ASSERT_TRUE(english.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(english, line);)
        lines.push_back(line);
    // Index 546 is written next, so the file must have at least 547 lines.
    ASSERT_GT(lines.size(), 546u);
    lines[546] = "Stopp"; // line n + 2 is the text of id n
    TempFolder folder("lang");
    {
        std::ofstream german(folder / "de.LNG", std::ios::binary);
        for (const std::string& line : lines)
            german << line << "\n";
    }
    // The load call is given only a folder, so the language code has to be set first for de.LNG to
    // be the file that is read.
    GetLang().SetCurrentLanguageCode("de");
    ASSERT_TRUE(GetLang().LoadLanguageFromFolder(folder.path));
    // Shows that the translation is really in use; without this the checks below could pass on
    // plain English text.
    ASSERT_EQ(GetLang().GetTextA(545), "Stopp");

    EXPECT_EQ(LookupToText(BlindCommandToText(), 5), GetLang().GetEnglishText(545));
    EXPECT_NE(LookupToText(BlindCommandToText(), 5), "Stopp");
    // The shown word is unknown to the map and gives the default 0, while the English word still
    // finds command 1.
    EXPECT_EQ(LookupFromText(QMotionCommandFromText(), "Stopp"), 0);
    EXPECT_EQ(LookupFromText(QMotionCommandFromText(), GetLang().GetEnglishText(545)), 1);
}

TEST(LanguageTextMaps, MissesGiveTheDefaultsAndAddNothing)
{
    // Copied, because the misses below are made by altering the word.
    const std::string slider = English(1105);
    std::string upper = slider;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A trailing blank or a change of case is enough to miss: the lookup wants the exact word.
    const std::string misses[] = {"", "No Such Word", slider + " ", upper};
    for (const MapPair& pair : Pairs()) {
        for (const std::string& miss : misses)
            EXPECT_EQ(LookupFromText(pair.fromText, miss), 0) << pair.label << " '" << miss << "'";
        EXPECT_EQ(LookupToText(pair.toText, -1), "") << pair.label;
        EXPECT_EQ(LookupToText(pair.toText, 99), "") << pair.label;
        // Sizes are compared after the misses because a lookup through the map's index operator
        // would have inserted the missing key.
        EXPECT_EQ(pair.toText.size(), pair.rows) << pair.label;
        EXPECT_EQ(pair.fromText.size(), pair.rows) << pair.label;
    }
    // Neither command list has a command 4.
    EXPECT_EQ(LookupToText(BlindCommandToText(), 4), "");
    EXPECT_EQ(LookupToText(QMotionCommandToText(), 4), "");
    EXPECT_TRUE(LookupKeyModeSections(17).empty());
    // The key mode map has 17 numbers but this table has 14 entries; modes 14 to 16 have no
    // sections and give an empty list, like an unknown mode.
    EXPECT_EQ(kKeyModeSections.size(), 14u);
}

TEST(LanguageTextMaps, KeySectionsFollowTheMode)
{
    // Turns the section keys into their JSON names, so the expectations below read as text and
    // also check the order of the sections.
    const auto names = [](uint16_t mode) {
        std::vector<std::string> texts;
        for (const int key : LookupKeyModeSections(mode))
            texts.push_back(kJsonKeyNames[key]);
        return texts;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(0), (Names{"Press"}));
    EXPECT_EQ(names(1), (Names{"Short Press", "Long Press"}));
    EXPECT_EQ(names(3), (Names{"On Function1", "On Function2", "Off Function"}));
    EXPECT_EQ(names(5), (Names{"On Function1", "Off Function", "Continuous"}));
    EXPECT_EQ(names(9), (Names{"Rising", "Falling"}));
    EXPECT_EQ(names(13), (Names{"Slider"}));
    // 0xFFFF is the mode that a mode word of all ones yields, so it has to be handled like any
    // other unknown number.
    for (const uint16_t mode : {14, 15, 16, 0xFFFF})
        EXPECT_TRUE(names(mode).empty()) << mode;
}

TEST(LanguageTextMaps, FirstRowWinsOnEqualTextsAndEmptyTextsCollapse)
{
    const std::string texts[] = {"", "Up", "Down", "Up"};
    // The return type is spelled out because a lambda without it would return a copy of the
    // string, not a reference into the array.
    const LanguageTextSource source = [&texts](uint32_t id) -> const std::string& { return texts[id]; };
    // A row is a text id and a number: {3, 9} means that text 3, "Up", stands for 9. Text 1 is
    // "Up" as well.
    const LanguageTextRow rows[] = {{1, 7}, {2, 8}, {3, 9}};
    const FromTextMap fromText = BuildFromTextMap(rows, source);
    const ToTextMap toText = BuildToTextMap(rows, source);
    // "Up" keeps 7 from the first row and the later 9 is dropped. In the other direction both 7
    // and 9 survive, since the numbers differ.
    EXPECT_EQ(fromText, (FromTextMap{{"Up", 7}, {"Down", 8}}));
    EXPECT_EQ(toText, (ToTextMap{{7, "Up"}, {8, "Down"}, {9, "Up"}}));

    // Without a language file every text is empty: one entry, the first row's number.
    const LanguageTextRow emptyRows[] = {{0, 2}, {0, 1}};
    EXPECT_EQ(BuildFromTextMap(emptyRows, source), (FromTextMap{{"", 2}}));
    EXPECT_EQ(BuildToTextMap(emptyRows, source), (ToTextMap{{2, ""}, {1, ""}}));
}

TEST(LanguageTextMaps, ConcurrentLookupsGetTheSameAnswers)
{
    // Filled on this thread before the others start, so the list of pairs already exists when they
    // read it.
    std::vector<int> expected;
    const auto lookAll = [](std::vector<int>& out) {
        out.clear();
        for (const MapPair& pair : Pairs()) {
            // Runs one past the known numbers at both ends and over gaps such as blind command 4,
            // so misses are exercised along with hits.
            for (int number = -1; number <= 17; ++number) {
                out.push_back(LookupFromText(pair.fromText, LookupToText(pair.toText, number)));
                out.push_back(static_cast<int>(LookupToText(pair.toText, number).size()));
            }
        }
        for (uint16_t mode = 0; mode <= 17; ++mode) {
            for (const int key : LookupKeyModeSections(mode))
                out.push_back(key);
        }
    };
    lookAll(expected);
    const auto results = RunOnThreadsTogether(8, [&] {
        std::vector<int> seen;
        for (int round = 0; round < 200; ++round) {
            lookAll(seen);
            // Stops at the first wrong round and returns that round's answers, so the comparison
            // after the join shows them instead of a later, correct round.
            if (seen != expected)
                break;
        }
        return seen;
    });
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(results[t], expected) << "thread " << t;
}
