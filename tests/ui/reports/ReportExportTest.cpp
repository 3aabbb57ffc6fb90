// A report's export file, read back: UTF-16 LE with a byte-order mark, CR LF
// line ends, the header then the records in added order, the separator by the
// extension, and fields that keep their columns whatever they hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <utf8.h>

#include "tests/support/TempFolder.h"
#include "ui/reports/DiagnosticReportViewModel.h"
#include "ui/reports/ReportExportWriter.h"
#include "ui/reports/ReportTable.h"

namespace {

// The file's bytes as UTF-8, after checking the mark, the encoding and the line ends.
std::string ReadBack(const std::string& path)
{
    // Binary mode hands over the bytes as they lie in the file, so the carriage returns can be
    // checked on platforms whose text mode would drop them.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE")) << "byte-order mark";
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::u16string wide;
    // Starts after the two-byte mark and takes the low byte first, so the bytes 42 00 give 0x0042.
    // The casts to unsigned char matter: where char is signed, a byte such as 0xFC would otherwise
    // widen to a negative number and fill the high byte with ones.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::string text;
    // The conversion joins surrogate pairs into one character and throws on a lone half, so a pair
    // broken in the file ends the test instead of comparing as odd text.
    utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(text));
    for (size_t i = 0; i < text.size(); ++i) {
        // A field holding a bare line feed would fail here as well, which is why such values are
        // tried on ExportCell directly and not through a file.
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line feed without its carriage return at " << i;
        }
    }
    return text;
}

// The header shared by the file tests: caption "Name" at index 0 and "Kind" at index 1, with no
// records yet.
CReportTable TwoColumns()
{
    CReportTable table;
    table.AddColumn("Name", 100);
    table.AddColumn("Kind", 100);
    table.SetColumnHidden(1, true); // hidden columns are exported too
    return table;
}

// Each row gets the same record index 0 on its first item and none on its second. The expected
// files hold only the texts, so an index that leaked into the export would show up.
void Add(CReportTable& table, const std::string& a, const std::string& b)
{
    table.AddRecord(ReportRecord{{ReportItem::MakeText(a, 0u), ReportItem::MakeText(b)}});
}

} // namespace

TEST(ReportExportTest, AnEmptyReportExportsItsHeader)
{
    TempFolder folder("report-export");
    const std::string path = folder / "empty.csv";
    std::string error;
    // ASSERT and not EXPECT, because reading back makes no sense when nothing was written. The
    // writer's own error text becomes the failure message.
    ASSERT_TRUE(CReportExportWriter().Write(path, TwoColumns(), error)) << error;
    EXPECT_EQ(ReadBack(path), "\"Name\",\"Kind\"\r\n");
}

// Only the last extension counts and its case matters: "x.tsv.csv" is a csv file, "x.TSV" falls
// back to the comma, and "tsv" is a bare name without an extension.
TEST(ReportExportTest, OnlyTheExtensionTsvInSmallLettersIsTabSeparated)
{
    struct Case {
        const char* name;
        char separator;
    };
    const Case cases[] = {
        {"x.tsv", '\t'}, {"x.TSV", ','}, {"x.Tsv", ','}, {"x.csv", ','}, {"x", ','}, {"x.tsv.csv", ','}, {"tsv", ','},
    };
    TempFolder folder("report-export");
    CReportTable table = TwoColumns();
    Add(table, "Lamp 1", "LED");
    for (const Case& c : cases) {
        const std::string path = folder / c.name;
        std::string error;
        ASSERT_TRUE(CReportExportWriter().Write(path, table, error)) << error;
        const std::string s(1, c.separator);
        EXPECT_EQ(ReadBack(path), "\"Name\"" + s + "\"Kind\"\r\n\"Lamp 1\"" + s + "\"LED\"\r\n") << c.name;
    }
    // Asked on a path that need not exist, since the separator follows from the text alone. The
    // last component is "report", which has no extension, so the answer is the comma.
    EXPECT_EQ(CReportExportWriter::SeparatorFor("/data/a.tsv/report"), ',') << "a folder's extension is not the file's";
}

TEST(ReportExportTest, RecordsAreWrittenInAddedOrderWhateverTheGrouping)
{
    TempFolder folder("report-export");
    CReportTable table = TwoColumns();
    Add(table, "b", "2");
    Add(table, "a", "1");
    Add(table, "c", "2");
    // Grouped by "Kind", the rows on display would run a, b, c under the groups "1" and "2". The
    // file must still read b, a, c and carry no group lines, so the export has to follow the
    // records and not the display rows.
    table.SetGroupColumn(1);
    const std::string path = folder / "grouped.csv";
    std::string error;
    ASSERT_TRUE(CReportExportWriter().Write(path, table, error)) << error;
    EXPECT_EQ(ReadBack(path), "\"Name\",\"Kind\"\r\n\"b\",\"2\"\r\n\"a\",\"1\"\r\n\"c\",\"2\"\r\n");
}

TEST(ReportExportTest, FieldsHoldingSeparatorsQuotesOrLineBreaksKeepTheirColumns)
{
    struct Case {
        const char* value;
        char separator;
        const char* quoted; // the base cell: always quoted
        const char* plain;  // a cell written as displayed: quoted only when needed
    };
    // The quoting of the plain form depends on the separator in use: "a,b" needs quotes in a comma
    // file but not in a tab file. A quote inside a field is doubled and the field wrapped, so say
    // "hi" becomes "say ""hi""". An empty text gives two quotes in the base form and nothing at
    // all in the plain one.
    const Case cases[] = {
        {"Lamp 1", ',', "\"Lamp 1\"", "Lamp 1"},
        {"a,b", ',', "\"a,b\"", "\"a,b\""},
        {"a,b", '\t', "\"a,b\"", "a,b"},
        {"a\tb", '\t', "\"a\tb\"", "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', "\"two\nlines\"", "\"two\nlines\""},
        {"", ',', "\"\"", ""},
    };
    CReportExportWriter base;
    CDiagnosticReportViewModel::Exporter displayed;
    for (const Case& c : cases) {
        std::string line;
        base.ExportCell(line, ReportItem::MakeText(c.value), c.separator);
        EXPECT_EQ(line, c.quoted) << c.value;
        // The same string serves both exporters, so it is emptied in between to let each
        // expectation see one cell only.
        line.clear();
        displayed.ExportCell(line, ReportItem::MakeText(c.value), c.separator);
        EXPECT_EQ(line, c.plain) << c.value;
    }
    // Other item kinds give an empty quoted cell in the base; the displayed
    // form writes what the control shows, the caption before the value.
    std::string line;
    base.ExportCell(line, ReportItem::MakeNumber(3, "3"), ',');
    EXPECT_EQ(line, "\"\"");
    ReportItem captioned = ReportItem::MakeText("value");
    // The caption holds a comma on purpose: the cell must show the caption in place of "value" and
    // still be quoted for the comma separator.
    captioned.caption = "Caption, shown";
    line.clear();
    displayed.ExportCell(line, captioned, ',');
    EXPECT_EQ(line, "\"Caption, shown\"");
}

TEST(ReportExportTest, TextBeyondAsciiSurvivesTheRoundTrip)
{
    TempFolder folder("report-export");
    CReportTable table = TwoColumns();
    // That last character takes two 16-bit units in the file, so the test also covers writing a
    // surrogate pair in the right order.
    Add(table, "Büro Ähre", "光 \xF0\x9F\x92\xA1"); // a character beyond the 16-bit plane too
    const std::string path = folder / "text.tsv";
    std::string error;
    ASSERT_TRUE(CReportExportWriter().Write(path, table, error)) << error;
    EXPECT_EQ(ReadBack(path), "\"Name\"\t\"Kind\"\r\n\"Büro Ähre\"\t\"光 \xF0\x9F\x92\xA1\"\r\n");
}

// Two ways for the file not to open: its parent folder is missing, which the writer must not
// create, and the path is itself a folder. The reasons are the system's own error texts.
TEST(ReportExportTest, AFileThatCannotBeMadeSaysItsPathAndWhy)
{
    TempFolder folder("report-export");
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {folder / "no such folder/report.csv", "No such file or directory"},
        {folder.path, "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CReportExportWriter().Write(c.path, TwoColumns(), error)) << c.path;
        // Searched for and not compared whole, so the wording around the path and the reason may
        // change freely.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
