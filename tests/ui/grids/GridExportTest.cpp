// A grid's export without its dialog: the proposed name, the form chosen for
// the file and the file as it lands on disk.
#include "ui/grids/GridExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "tests/support/TempFolder.h"
#include "ui/grids/GridRangeText.h"

namespace {

// tm counts years from 1900 and months from 0, so this is 7 March 2026, 09:05:41. The single
// digits show that the name pads with zeros, and the seconds must not appear in it.
std::tm Morning()
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 41;
    return when;
}

// Binary mode keeps the stream from translating line ends, so a test sees the exact CR and LF
// bytes. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Titles are passed innermost first and joined in reverse, with empty ones skipped. Slashes become
// underscores, so Hall 1/2 and ../Site give .._Site - Hall 1_2. A title that is nothing but the
// change mark becomes empty and is skipped too.
TEST(GridExport, DefaultNameIsTheTimeAndTheTitlesOutermostFirst)
{
    struct Case {
        std::vector<std::string> titles;
        const char* name;
    };
    // The literals with an umlaut are split because a hex escape takes in every hex digit after
    // it, and the c that follows would be read as part of the character code.
    const Case cases[] = {
        {{"Routers", "Installation", "Tessary"}, "2026-03-07 09-05 Tessary - Installation - Routers"},
        {{"", "Scenes", "", "Tessary", ""}, "2026-03-07 09-05 Tessary - Scenes"},
        {{"Scenes"}, "2026-03-07 09-05 Scenes"},
        {{}, "2026-03-07 09-05 "},
        {{"", ""}, "2026-03-07 09-05 "},
        {{"K\xC3\xBC" "che"}, "2026-03-07 09-05 K\xC3\xBC" "che"},
        // A title names no folder.
        {{"Hall 1/2", "../Site"}, "2026-03-07 09-05 .._Site - Hall 1_2"},
        // A changed design's mark is no part of the name; nor is any character a file name may not hold.
        {{"Scene Table", "Sample - Sample.tessary* - Tessary"},
         "2026-03-07 09-05 Sample - Sample.tessary - Tessary - Scene Table"},
        {{"Scenes", "Plant[*] - Tessary"}, "2026-03-07 09-05 Plant - Tessary - Scenes"},
        {{"a:b?c\"d<e>f|g\\h\ti"}, "2026-03-07 09-05 a_b_c_d_e_f_g_h_i"},
        {{"Scenes", "*", " (Untitled)* "}, "2026-03-07 09-05 (Untitled) - Scenes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridExport::DefaultFileName(c.titles, Morning()), c.name);
    }
}

// The extension is compared exactly, without a dot and with its case. Shift matters only for the
// comma forms, and an unknown or empty extension counts as one of them.
TEST(GridExport, ModeFromExtensionAndShift)
{
    struct Case {
        const char* extension;
        bool shift;
        int32_t mode;
    };
    const Case cases[] = {
        {"tsv", false, GRTM_Tsv},
        {"tsv", true, GRTM_Tsv},
        {"csv", false, GRTM_Csv},
        {"csv", true, GRTM_CsvFormula},
        // Only the lower-case extension as it stands is tab-separated.
        {"TSV", false, GRTM_Csv},
        {"Tsv", true, GRTM_CsvFormula},
        {".tsv", false, GRTM_Csv},
        {"tsvx", false, GRTM_Csv},
        {"", false, GRTM_Csv},
        {"txt", true, GRTM_CsvFormula},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.extension << "' shift " << c.shift);
        EXPECT_EQ(GridExport::ExportMode(c.extension, c.shift), c.mode);
    }
}

TEST(GridExport, FileHasCrLfLinesAndReplacesWhatWasThere)
{
    TempFolder folder;
    const std::string path = folder / "grid.csv";
    {
        std::ofstream old(path, std::ios::binary);
        // The old content is longer than the new text, so any of it left behind would show up at
        // the end of the file.
        old << std::string(500, 'x');
    }
    // Each LF becomes CR LF, while the lone CR inside a field and the UTF-8 bytes pass through
    // unchanged.
    const std::string text = "\"K\xC3\xBC" "che\",\"\xE2\x82\xAC\"\n\"a\r\",\"b\"\n";
    ASSERT_TRUE(GridExport::WriteExportFile(path, text));
    EXPECT_EQ(ReadBytes(path), "\"K\xC3\xBC" "che\",\"\xE2\x82\xAC\"\r\n\"a\r\",\"b\"\r\n");
}

TEST(GridExport, NothingIsWrittenWithoutPathOrText)
{
    TempFolder folder;
    const std::string path = folder / "grid.tsv";
    EXPECT_FALSE(GridExport::WriteExportFile(path, ""));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(GridExport::WriteExportFile("", "a\n"));
    // A file that cannot be created is a failure, not a success.
    EXPECT_FALSE(GridExport::WriteExportFile(folder / "missing/grid.tsv", "a\n"));
    // The path is the folder itself, which cannot be opened as a file.
    EXPECT_FALSE(GridExport::WriteExportFile(folder.path, "a\n"));
}

TEST(GridExport, ShiftExportWritesFormulaCellsForCommasOnly)
{
    // One header row, no header column, as the routers view has.
    const std::map<std::pair<int32_t, int32_t>, std::string> texts = {
        {{0, 0}, "Name"}, {{1, 0}, "Address"}, {{0, 1}, "Hall"}, {{1, 1}, "10,2"}};
    // at() throws for a position without a text, so an export that asks for a cell outside these
    // two columns and two rows fails the test.
    const GridPositionText textAt = [&](int32_t column, int32_t row, int32_t) { return texts.at({column, row}); };
    const GridRect whole = GridRangeText::WholeGridRect(2, 0, 1, 1);

    TempFolder folder;
    struct Case {
        const char* file;
        const char* extension;
        bool shift;
        const char* bytes;
    };
    // With Shift, 10,2 gets the equals sign in front of its quotes, while the header row and Hall
    // stay plain quoted text. The tab-separated form quotes nothing here and ignores Shift.
    const Case cases[] = {
        {"a.csv", "csv", true, "\"Name\",\"Address\"\r\n\"Hall\",=\"10,2\"\r\n"},
        {"b.csv", "csv", false, "\"Name\",\"Address\"\r\n\"Hall\",\"10,2\"\r\n"},
        {"c.tsv", "tsv", true, "Name\tAddress\r\nHall\t10,2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int32_t mode = GridExport::ExportMode(c.extension, c.shift);
        const std::string path = folder / c.file;
        ASSERT_TRUE(GridExport::WriteExportFile(path, GridRangeText::BuildRangeText(mode, whole, 0, false, textAt)));
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

} // namespace
