/*
 * Checks the functions that read chart files: the full read, the two that fetch only colours or
 * axis texts, and the import of selected charts. The round-trip tests fill a container, save it
 * with SaveChartFile and compare what comes back; the others write small XML texts by hand to
 * reach one special case each. Status 0 means success throughout. The fixture records what the
 * user is told, so a test checks the status, the container and the messages together. A failed
 * read has to leave the container as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/charts/ChartFileFixture.h"
#include "ui/charts/ChartFile.h"
#include "ui/charts/ChartFileReaders.h"

using namespace chartfiles;

namespace {

// Three charts with all that a chart file keeps.
void FillThreeCharts(CChartContainerModel& container)
{
    // The three charts differ in each kept setting, so a value mixed up between charts shows. They
    // include both kinds of colour, set and unset sign flags, several point types, a
    // half-transparent colour and a hidden chart.
    container.SetContainerName("Lobby");
    container.SetAxisXName("Time", false);
    container.SetPrecisionX(1, false);
    container.AddChart(true, true, "Warm", "Level", 2, 1, 1.25f, 0.5f, 0x80FF2010,
                       {MirekPoint(0, 10, 250, 1), MirekPoint(30.5, 55.125, 370, 2, true), MirekPoint(90, 100, 600)},
                       false);
    // The coordinates 0.3125 and 0.328125 are whole multiples of 1/65536, and 6.000001 checks that
    // the file keeps small decimals.
    container.AddChart(true, true, "Cool", "Dim", 4, 5, 3.0f, 0.0f, 0xFF0000FF,
                       {XYPoint(5, 1, 0.3125, 0.328125, 7), XYPoint(6.000001, 99.999, 0.5, 0.25, 0, true)}, false);
    container.AddChart(false, true, "Night", "Y", 0, 0, 0.5f, 0.25f, 0x10203040, {XYPoint(1, 2, 0.125, 0.25)},
                       false);
}

// Compares two containers by value and without tolerance. The charts are paired by their order;
// their indexes are not compared.
void ExpectSameCharts(const CChartContainerModel& read, const CChartContainerModel& written)
{
    // The loop below checks only the first iterator against its end, so unequal sizes must stop
    // the comparison here.
    ASSERT_EQ(read.GetCharts().size(), written.GetCharts().size());
    EXPECT_EQ(read.GetContainerName(), written.GetContainerName());
    EXPECT_EQ(read.GetAxisXName(), written.GetAxisXName());
    EXPECT_EQ(read.GetPrecisionX(), written.GetPrecisionX());
    for (auto r = read.GetCharts().begin(), w = written.GetCharts().begin(); r != read.GetCharts().end(); ++r, ++w) {
        const CChart& a = *r->second;
        const CChart& b = *w->second;
        SCOPED_TRACE(b.GetName());
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetAxisYName(), b.GetAxisYName());
        EXPECT_EQ(a.GetPrecisionY(), b.GetPrecisionY());
        EXPECT_EQ(a.IsVisible(), b.IsVisible());
        EXPECT_EQ(a.GetColour(), b.GetColour());
        EXPECT_EQ(a.GetDashStyle(), b.GetDashStyle());
        EXPECT_EQ(a.GetPenWidth(), b.GetPenWidth());
        EXPECT_EQ(a.GetTension(), b.GetTension());
        // Guards the indexing of the second vector in the loop that follows.
        ASSERT_EQ(a.GetPoints().size(), b.GetPoints().size());
        for (size_t i = 0; i < a.GetPoints().size(); ++i) {
            const ChartPoint& p = a.GetPoints()[i];
            const ChartPoint& q = b.GetPoints()[i];
            EXPECT_EQ(p.x, q.x) << i;
            EXPECT_EQ(p.y, q.y) << i;
            EXPECT_EQ(p.signFlag, q.signFlag) << i;
            EXPECT_EQ(p.pointType, q.pointType) << i;
            // Comparing the whole word covers the kind of colour and its value in one step.
            EXPECT_EQ(p.colour.GetWord(), q.colour.GetWord()) << i;
        }
    }
}

TEST_F(ChartFileTest, ThreeChartsComeBackWhole)
{
    CChartContainerModel written;
    FillThreeCharts(written);
    const std::string path = folder / "three.xml";
    ASSERT_EQ(SaveChartFile(path, written, "", true), 0);

    CChartContainerModel read;
    // The container starts with a chart of its own, so the comparison below also shows that a full
    // read replaces what was there.
    read.AddChart(true, true, "Old", "Y", 3, 0, 2, 0, 0xFF000000, {XYPoint(1, 2, 0.3, 0.3)}, false);
    EXPECT_EQ(ReadChartFile(path, read), 0);
    ExpectSameCharts(read, written);
    // The full read leaves the display colours to be derived later.
    EXPECT_EQ(read.GetChart(0)->GetPoints()[0].displayColour, ChartPoint::kNoDisplayColour);

    ChartColourMap colours;
    EXPECT_EQ(ReadChartFileColours(path, colours), 0);
    // The colours are packed as alpha, red, green, blue from the high byte down, so Warm has alpha
    // 0x80 and red 0xFF.
    EXPECT_EQ(colours, (ChartColourMap{{"Warm", 0x80FF2010}, {"Cool", 0xFF0000FF}, {"Night", 0x10203040}}));

    ChartAxisInfoMap axes;
    EXPECT_EQ(ReadChartFileAxisInfo(path, axes), 0);
    EXPECT_EQ(axes.size(), 3u);
    // The samples come from the chart's first point, written with the precision of each axis. Warm
    // starts at (0, 10) with two decimals for Y and one for X, which gives "10.00" and "0.0".
    EXPECT_EQ(axes["Warm"], (ChartAxisInfo{"10.00", "Level", "0.0", "Time"}));
    EXPECT_EQ(axes["Cool"], (ChartAxisInfo{"1.0000", "Dim", "5.0", "Time"}));
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ChartFileTest, OfChartsOfOneNameTheFirstCounts)
{
    CChartContainerModel written;
    FillThreeCharts(written);
    // Renaming the second chart puts two charts called Warm into the file, with different colours
    // and Y-axis names, so the results tell which one was used.
    written.GetChart(1)->SetName("Warm");
    const std::string path = folder / "twins.xml";
    ASSERT_EQ(SaveChartFile(path, written, "", true), 0);

    ChartColourMap colours;
    EXPECT_EQ(ReadChartFileColours(path, colours), 0);
    EXPECT_EQ(colours, (ChartColourMap{{"Warm", 0x80FF2010}, {"Night", 0x10203040}}));
    ChartAxisInfoMap axes;
    EXPECT_EQ(ReadChartFileAxisInfo(path, axes), 0);
    EXPECT_EQ(axes["Warm"].axisYName, "Level");
    // The full read keeps both, the second made unique.
    CChartContainerModel read;
    EXPECT_EQ(ReadChartFile(path, read), 0);
    EXPECT_EQ(read.GetChart(1)->GetName(), "Warm_1");
}

// Names made for nameless or taken names may already be in the file; the
// charts read still have names of their own and come back with them.
TEST_F(ChartFileTest, ChartsReadHaveUniqueNamesThatSurviveASaveAndReload)
{
    // The names as they stand in the file, and the names the container must hold after reading,
    // both in file order.
    struct Case {
        std::vector<std::string> inFile;
        std::vector<std::string> read;
    };
    // A nameless chart becomes Cnart_ plus its position counted from 0, and a taken name gets "_"
    // and the position appended until it is free. In the third case the second "A" is at position
    // 2: "A" is taken, so is "A_2", and it ends as "A_2_2". In the last case the made name
    // "Cnart_1" comes first, so the chart that really had it becomes "Cnart_1_2".
    const Case cases[] = {
        {{"Cnart_1", ""}, {"Cnart_1", "Cnart_1_1"}},
        {{"", "Cnart_0"}, {"Cnart_0", "Cnart_0_1"}},
        {{"A", "A_2", "A"}, {"A", "A_2", "A_2_2"}},
        {{"Cnart_2", "Cnart_2_2", ""}, {"Cnart_2", "Cnart_2_2", "Cnart_2_2_2"}},
        {{"", "", "Cnart_1"}, {"Cnart_0", "Cnart_1", "Cnart_1_2"}},
    };
    const std::string point = R"(<Pnt X="1" Y="2" ColourType="16" ColourX="0.3" ColourY="0.3"/>)";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        std::string charts;
        for (const std::string& name : c.inFile)
            charts += ChartText(name, point);
        CChartContainerModel read;
        ASSERT_EQ(ReadChartFile(Write("names" + std::to_string(n) + ".xml", ChartsText(kContainer + charts)), read),
                  0);
        std::vector<std::string> names;
        for (const auto& [index, chart] : read.GetCharts())
            names.push_back(chart->GetName());
        EXPECT_EQ(names, c.read);

        // The counter moves on only here, so both files of a case carry the same number as its
        // trace.
        const std::string again = folder / ("again" + std::to_string(n++) + ".xml");
        ASSERT_EQ(SaveChartFile(again, read, "", true), 0);
        CChartContainerModel reread;
        ASSERT_EQ(ReadChartFile(again, reread), 0);
        // Names that are already unique must pass through a second read unchanged.
        ExpectSameCharts(reread, read);
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ChartFileTest, ImportAddsTheSelectedChartsWithTheSelectionsColours)
{
    CChartContainerModel written;
    FillThreeCharts(written);
    const std::string path = folder / "three.xml";
    ASSERT_EQ(SaveChartFile(path, written, "", true), 0);

    CChartContainerModel target;
    // The target's X-axis name differs from the file's "Time", so each import below shows whether
    // it took the axis over.
    target.SetAxisXName("Minutes", false);
    target.AddChart(true, true, "Cool", "Y", 3, 0, 2, 0, 0xFF000000, {XYPoint(1, 2, 0.3, 0.3)}, false);
    // With false the charts are added to those present. The target already has a Cool, so the new
    // one at index 1 becomes "Cool_1", and the selected name "Absent", which the file lacks, is
    // passed over without an error.
    EXPECT_EQ(ImportChartFileCharts(path, target, {{"Cool", 0xFF00FF00}, {"Absent", 0}}, false), 0);
    ASSERT_EQ(target.GetCharts().size(), 2u);
    EXPECT_EQ(target.GetChart(1)->GetName(), "Cool_1");
    // The file has 0xFF0000FF for this chart; the colour given with the selection wins.
    EXPECT_EQ(target.GetChart(1)->GetColour(), 0xFF00FF00u);
    EXPECT_EQ(target.GetChart(1)->GetPoints().size(), 2u);
    EXPECT_EQ(target.GetAxisXName(), "Minutes");

    // In place of the charts, with the file's X axis.
    EXPECT_EQ(ImportChartFileCharts(path, target, {{"Night", 0xFF123456}, {"Warm", 0xFF654321}}, true), 0);
    ASSERT_EQ(target.GetCharts().size(), 2u);
    // The charts come in the file's order, not the selection's: Warm precedes Night although Night
    // is named first above.
    EXPECT_EQ(target.GetChart(0)->GetName(), "Warm");
    EXPECT_EQ(target.GetChart(1)->GetName(), "Night");
    // Only the colour is overridden; visibility still comes from the file.
    EXPECT_FALSE(target.GetChart(1)->IsVisible());
    EXPECT_EQ(target.GetAxisXName(), "Time");
    EXPECT_EQ(target.GetPrecisionX(), 1);
    EXPECT_TRUE(target.GetChart(0)->GetPoints()[1].signFlag);

    // A selection naming no chart of the file: the charts go, the X axis stays.
    target.SetAxisXName("Minutes", false);
    // Replacing happens even when nothing matches, and the status is still 0.
    EXPECT_EQ(ImportChartFileCharts(path, target, {{"Absent", 0}}, true), 0);
    EXPECT_TRUE(target.GetCharts().empty());
    EXPECT_EQ(target.GetAxisXName(), "Minutes");
    EXPECT_TRUE(dialogs.asked.empty());
}

// What one reader answers for a file, and the text it reports ("" for none).
enum class Reader { Full, Colours, Axes, Import, ImportReplacing };
// Names the reader in a failing case's trace, since several cases share a file and differ only in
// the reader.
const char* NameOf(Reader reader)
{
    switch (reader) {
    case Reader::Full:
        return "ReadChartFile";
    case Reader::Colours:
        return "ReadChartFileColours";
    case Reader::Axes:
        return "ReadChartFileAxisInfo";
    case Reader::Import:
        return "ImportChartFileCharts";
    case Reader::ImportReplacing:
        return "ImportChartFileCharts replacing";
    }
    // Each enumerator has returned by now; this serves a value outside the enumeration.
    return "";
}

// One row of the failure table. A row that succeeds is checked for status 0 and silence only, and
// its message is not looked at.
struct ErrorCase {
    const char* what;
    std::string text; // the file; "<missing>" for none
    Reader reader;
    bool succeeds;
    const char* message;
};

TEST_F(ChartFileTest, AFailureIsReportedOnceWithItsTextAndChangesNoContainer)
{
    const std::string point = R"(<Pnt X="1" Y="2" ColourType="16" ColourX="0.3" ColourY="0.3"/>)";
    const std::string good = ChartText("A", point);
    const std::string noContainer = ChartsText(good);
    // The table keeps plain pointers into this string, so it must outlive the table and stay
    // unchanged.
    const std::string notLoaded = "Can't load chart file ";
    // The same file can suit one reader and fail another. Without a container element, reading
    // colours and adding charts work, while the full read, the axis read and a replacing import
    // need it and fail. The messages are compared with the user's text character by character, so
    // "Can_t" and "Can't" count as different, and so does a trailing space.
    const ErrorCase cases[] = {
        {"another root", ChartsText(kContainer + good, "Other"), Reader::Full, false, "It is not a chart file"},
        {"another root", ChartsText(kContainer + good, "Other"), Reader::Colours, false, "It is not a chart file"},
        {"another root", ChartsText(kContainer + good, "Other"), Reader::Axes, false, "It is not a chart file"},
        {"another root", ChartsText(kContainer + good, "Other"), Reader::Import, false, "It is not a chart file"},
        {"a prefixed root", ChartsText(kContainer + good, "c:Charts"), Reader::Full, true, ""},
        {"no container", noContainer, Reader::Full, false, "Can't get container params"},
        {"no container", noContainer, Reader::Colours, true, ""},
        {"no container", noContainer, Reader::Axes, false, "File has no node 'Container'"},
        {"no container", noContainer, Reader::Import, true, ""},
        {"no container", noContainer, Reader::ImportReplacing, false, "File has no node 'Container'"},
        {"no charts", ChartsText(kContainer), Reader::Full, false, "File has no charts"},
        {"no charts", ChartsText(kContainer), Reader::Colours, false, "File has no charts"},
        {"no charts", ChartsText(kContainer), Reader::Axes, false, "File has no charts"},
        {"no charts", ChartsText(kContainer), Reader::Import, false, "File has no charts"},
        {"a chart without parts", ChartsText(kContainer + good + R"(<Chart Name="B" Name_Y="" Precision_Y="1"/>)"),
         Reader::Colours, false, "Can't read chart color"},
        {"no visuals", ChartsText(kContainer + R"(<Chart Name="A" Name_Y="" Precision_Y="1"><Chart_Colors Alpha="1" )"
                                               R"(Red="1" Green="1" Blue="1"/></Chart>)"),
         Reader::Full, false, "Can't read the chart visial attributes"},
        {"no data", ChartsText(kContainer + R"(<Chart Name="A" Name_Y="" Precision_Y="1"><Chart_Colors Alpha="1" )"
                                            R"(Red="1" Green="1" Blue="1"/><Chart_Visuals Visibility="true" )"
                                            R"(DashStyle="0" PenWidth="2" Tension="0"/></Chart>)"),
         Reader::Import, false, "Can't read data point"},
        {"no alpha", ChartsText(kContainer + ChartText("A", point, R"(Red="1" Green="2" Blue="3")")), Reader::Full,
         false, "Can't read attribute value"},
        {"no Y-axis name", ChartsText(kContainer + R"(<Chart Name="A" Precision_Y="1"/>)"), Reader::Full, false,
         "Can_t read attribute value"},
        {"no precision", ChartsText(kContainer + R"(<Chart Name="A" Name_Y="Y"/>)"), Reader::Import, false,
         "Can't read attribute value"},
        {"no sample text", ChartsText(kContainer + R"(<Chart Name="A" Name_Y="Y" Precision_Y="1"/>)"), Reader::Axes,
         false, "Can_t read attribute value"},
        {"alpha 300", ChartsText(kContainer + ChartText("A", point, R"(Alpha="300" Red="1" Green="2" Blue="3")")),
         Reader::Colours, false, "Can't read attribute value"},
        {"alpha -1", ChartsText(kContainer + ChartText("A", point, R"(Alpha="-1" Red="1" Green="2" Blue="3")")),
         Reader::Full, false, "Can't read attribute value"},
        {"a pen width of no number",
         ChartsText(kContainer + ChartText("A", point, R"(Alpha="1" Red="1" Green="2" Blue="3")",
                                           R"(Visibility="true" DashStyle="0" PenWidth="abc" Tension="0")")),
         Reader::Full, false, "Can't read attribute value"},
        {"a dash style with a tail",
         ChartsText(kContainer + ChartText("A", point, R"(Alpha="1" Red="1" Green="2" Blue="3")",
                                           R"(Visibility="true" DashStyle="1x" PenWidth="2" Tension="0")")),
         Reader::Full, false, "Can't read attribute value"},
        {"unparsable", "<Charts><Container", Reader::Full, false, notLoaded.c_str()},
        {"unparsable", "<Charts><Container", Reader::Import, false, "Can't load file "},
        {"empty", "", Reader::Colours, false, notLoaded.c_str()},
        {"missing", "<missing>", Reader::Axes, false, notLoaded.c_str()},
        {"missing", "<missing>", Reader::Import, false, "Can't load file "},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " / " + NameOf(c.reader));
        const std::string path = folder / "case.xml";
        // All cases share one path, so the previous file has to go first or a "<missing>" case
        // would find it. Removing a file that does not exist is no error here.
        std::filesystem::remove(path);
        if (c.text != "<missing>")
            WriteText(path, c.text);
        // Clears the previous case's question and log line, since the check below expects exactly
        // one of each.
        ClearReports();

        // A fresh container for each case, with contents that none of the files have, makes a
        // partial change visible.
        CChartContainerModel container;
        container.SetContainerName("Before");
        container.SetAxisXName("Hours", false);
        // The chart has another name than the "A" in the files, so it cannot be mistaken for one
        // that was read.
        container.AddChart(true, true, "Kept", "Y", 3, 0, 2, 0, 0xFF000000, {XYPoint(1, 2, 0.3, 0.3)}, false);
        int32_t status = 0;
        switch (c.reader) {
        case Reader::Full:
            status = ReadChartFile(path, container);
            break;
        case Reader::Colours: {
            // This reader gets no container, so for it the container checks at the end hold by
            // themselves; the status and the report are what count. The same goes for the axis
            // reader.
            ChartColourMap colours;
            status = ReadChartFileColours(path, colours);
            break;
        }
        case Reader::Axes: {
            ChartAxisInfoMap axes;
            status = ReadChartFileAxisInfo(path, axes);
            break;
        }
        case Reader::Import:
        case Reader::ImportReplacing:
            status = ImportChartFileCharts(path, container, {{"A", 0xFF00FF00}}, c.reader == Reader::ImportReplacing);
            break;
        }
        // A successful full read or import has changed the container, so the checks for untouched
        // contents are skipped.
        if (c.succeeds) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(dialogs.asked.empty());
            continue;
        }
        EXPECT_NE(status, 0);
        ExpectReportedOnce(c.message);
        // Stops before GetChart(0) is used if the chart is gone.
        ASSERT_EQ(container.GetCharts().size(), 1u);
        EXPECT_EQ(container.GetChart(0)->GetName(), "Kept");
        EXPECT_EQ(container.GetContainerName(), "Before");
        EXPECT_EQ(container.GetAxisXName(), "Hours");
    }
}

TEST_F(ChartFileTest, AChartWithoutPartsIsLeftOutWithoutAMessage)
{
    const std::string point = R"(<Pnt X="1" Y="2" ColourType="16" ColourX="0.3" ColourY="0.3"/>)";
    // The element has its attributes but no children: no colours, no visuals and no data.
    const std::string empty = R"(<Chart Name="B" Name_Y="" Precision_Y="1"/>)";
    CChartContainerModel container;
    // Last: the status says so, but what was read is taken.
    EXPECT_EQ(ReadChartFile(Write("last.xml", ChartsText(kContainer + ChartText("A", point) + empty)), container), 1);
    ASSERT_EQ(container.GetCharts().size(), 1u);
    EXPECT_EQ(container.GetChart(0)->GetName(), "A");
    EXPECT_EQ(container.GetContainerName(), "Cont");
    // With the empty chart first and a good one last the status is 0, so the last chart decides
    // it. The count below stays at 1 because this second read replaces the first one's chart.
    EXPECT_EQ(ReadChartFile(Write("first.xml", ChartsText(kContainer + empty + ChartText("A", point))), container), 0);
    EXPECT_EQ(container.GetCharts().size(), 1u);
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ChartFileTest, TheFirstPartGivesTheColourWhateverItsName)
{
    // The colour element is called Paint, yet both readers must use it, because they go by its
    // place as the first child. The data element is empty, which is accepted: the full read still
    // returns 0.
    const std::string chart = R"(<Chart Name="A" Name_Y="Y" Precision_Y="1"><Paint Alpha="1" Red="2" Green="3" )"
                              R"(Blue="4"/><Chart_Visuals Visibility="true" DashStyle="0" PenWidth="2" )"
                              R"(Tension="0"/><Chart_Data/></Chart>)";
    const std::string path = Write("paint.xml", ChartsText(kContainer + chart));
    ChartColourMap colours;
    EXPECT_EQ(ReadChartFileColours(path, colours), 0);
    // Alpha 1, red 2, green 3 and blue 4 pack into 0x01020304, so a swapped channel would show.
    EXPECT_EQ(colours, (ChartColourMap{{"A", 0x01020304}}));
    CChartContainerModel container;
    EXPECT_EQ(ReadChartFile(path, container), 0);
    EXPECT_EQ(container.GetChart(0)->GetColour(), 0x01020304u);
}

TEST_F(ChartFileTest, PointsTakeTheValuesTheyLackFromThePointBefore)
{
    // Each point after the first lacks or spoils something. The second has no ColourY, so it takes
    // 0.25 from the first, and its point type 4 as well. The third lacks only PointType. The
    // fourth has an X that is no number, and its Y of 9 is not taken either: it ends with the 6
    // and 4 of the third.
    const std::string points = R"(<Pnt X="1" Y="2" ColourType="16" ColourX="0.5" ColourY="0.25" PointType="4"/>)"
                               R"(<Pnt X="-5" Y="3" ColourType="16" ColourX="0.125"/>)"
                               R"(<Pnt X="6" Y="4" ColourType="16" ColourX="0.5" ColourY="0.5"/>)"
                               R"(<Pnt X="abc" Y="9" ColourType="16" ColourX="0.5" ColourY="0.5"/>)";
    const std::string path = Write("points.xml", ChartsText(kContainer + ChartText("A", points)));
    // The full read and the import must treat incomplete points alike, so both go through the same
    // checks.
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "full");
        CChartContainerModel container;
        ::testing::internal::CaptureStdout();
        const int32_t status = import ? ImportChartFileCharts(path, container, {{"A", 0}}, false)
                                      : ReadChartFile(path, container);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        // Two points are reported, the second for its ColourY and the fourth for its X. The texts
        // go to standard output without a line break, and the user is not asked anything. The
        // PointType missing from the third point is not reported.
        EXPECT_EQ(output, "Can't read attribute valueCan't read attribute value");
        ASSERT_EQ(container.GetCharts().size(), 1u);
        const std::vector<ChartPoint>& read = container.GetChart(0)->GetPoints();
        ASSERT_EQ(read.size(), 4u);
        // Sorted by X: 1, 5 (the sign flag), 6, and the point whose X is no
        // number keeps the X before it (6).
        EXPECT_EQ(read[0].pointType, 4);
        // The file's X is -5: the number is kept without its minus, which goes into the sign flag.
        // Sorting therefore puts the point between 1 and 6.
        EXPECT_EQ(read[1].x, 5);
        EXPECT_TRUE(read[1].signFlag);
        EXPECT_EQ(read[1].colour.GetX(), 0.125);
        EXPECT_EQ(read[1].colour.GetY(), 0.25);
        EXPECT_EQ(read[1].pointType, 4);
        // When only PointType is missing the point gets 0, not the 4 of the point before it.
        EXPECT_EQ(read[2].pointType, 0);
        EXPECT_EQ(read[3].x, 6);
        EXPECT_EQ(read[3].y, 4);
        EXPECT_FALSE(read[3].signFlag);
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ChartFileTest, PointColoursAreReadByTheirType)
{
    struct Case {
        const char* type;
        const char* colourX;
        uint8_t kind;
        double x; // the mirek for kind 32
        double y;
    };
    // For type 32 ColourX is a temperature in kelvin, kept as mirek, a million divided by it: 2700
    // gives 370. The result is held between 20 and 600, so 100000, which would give 10, becomes
    // 20, and 1000 becomes 600, as do zero and negative values. Types 0 and 255 give the
    // coordinates (0, 0) whatever the file says. For type 16 a coordinate is limited to the range
    // from 0 to 65534/65536.
    const Case cases[] = {
        {"32", "2700", kColourTemperature, 370, 0},   {"32", "100000", kColourTemperature, 20, 0},
        {"32", "1000", kColourTemperature, 600, 0},   {"32", "0", kColourTemperature, 600, 0},
        {"32", "-3", kColourTemperature, 600, 0},     {"32", "1e300", kColourTemperature, 20, 0},
        {"0", "0.5", kColourXY, 0, 0},                {"255", "0.5", kColourXY, 0, 0},
        {"16", "1.5", kColourXY, 65534 / 65536.0, 0.25}, {"16", "-0.5", kColourXY, 0, 0.25},
    };
    std::string points;
    // X rises with the case number, so sorting the points by X keeps them in the table's order and
    // read[i] belongs to cases[i].
    for (size_t i = 0; i < std::size(cases); ++i)
        points += "<Pnt X=\"" + std::to_string(i) + "\" Y=\"1\" ColourType=\"" + cases[i].type + "\" ColourX=\"" +
                  cases[i].colourX + "\" ColourY=\"0.25\"/>";
    CChartContainerModel container;
    ASSERT_EQ(ReadChartFile(Write("colours.xml", ChartsText(kContainer + ChartText("A", points))), container), 0);
    const std::vector<ChartPoint>& read = container.GetChart(0)->GetPoints();
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].type) + " " + cases[i].colourX);
        EXPECT_EQ(read[i].colour.GetKind(), cases[i].kind);
        if (cases[i].kind == kColourTemperature) {
            // For a temperature GetX gives the mirek divided by 65536, so multiplying brings back
            // the whole number in the table.
            EXPECT_EQ(read[i].colour.GetX() * 65536.0, cases[i].x);
        } else {
            EXPECT_EQ(read[i].colour.GetX(), cases[i].x);
            EXPECT_EQ(read[i].colour.GetY(), cases[i].y);
        }
    }
}

TEST_F(ChartFileTest, OnlyFalseHides)
{
    const std::string point = R"(<Pnt X="1" Y="2" ColourType="16" ColourX="0.3" ColourY="0.3"/>)";
    std::string charts;
    // Only the exact text "false" hides a chart. Another case, a zero, an empty text or a trailing
    // space all leave it visible. The same texts serve as chart names.
    const char* texts[] = {"false", "False", "0", "", "false "};
    for (const char* text : texts)
        charts += ChartText(text, point, R"(Alpha="1" Red="1" Green="2" Blue="3")",
                            std::string("Visibility=\"") + text + R"(" DashStyle="0" PenWidth="2" Tension="0")");
    CChartContainerModel container;
    ASSERT_EQ(ReadChartFile(Write("visibility.xml", ChartsText(kContainer + charts)), container), 0);
    ASSERT_EQ(container.GetCharts().size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(container.GetChart(static_cast<int32_t>(i))->IsVisible(), i != 0) << '"' << texts[i] << '"';
}

TEST_F(ChartFileTest, AnEmptySelectionReadsNothing)
{
    CChartContainerModel container;
    // The file does not exist, yet no failure is reported: an empty selection returns 1 before the
    // file matters.
    EXPECT_EQ(ImportChartFileCharts(folder / "missing.xml", container, {}, true), 1);
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ChartFileTest, AFailureLaterInTheFileKeepsWhatTheContainerHad)
{
    CChartContainerModel written;
    FillThreeCharts(written);
    const std::string path = folder / "broken.xml";
    ASSERT_EQ(SaveChartFile(path, written, "", true), 0);
    // The last chart loses its visuals' pen width.
    std::string text = ReadText(path);
    // The last match belongs to Night, the third chart, so the two before it are read without
    // trouble before the failure comes.
    const size_t last = text.rfind("PenWidth=");
    // The misspelt name has the same nine characters, so the file stays well-formed XML and merely
    // lacks the attribute.
    text.replace(last, 9, "PenWidht=");
    WriteText(path, text);

    CChartContainerModel target;
    FillThreeCharts(target);
    // Removing chart 0 leaves the others at indexes 1 and 2, so the target can be told from a
    // fresh read of the file, which would number from 0.
    target.RemoveChart(0, false);
    for (const bool replace : {false, true}) {
        // Warm is intact and Night is broken. Neither may reach the target, whether the import
        // adds or replaces.
        EXPECT_NE(ImportChartFileCharts(path, target, {{"Warm", 1}, {"Night", 2}}, replace), 0);
        EXPECT_NE(ReadChartFile(path, target), 0);
    }
    // Two passes with two failing readers each make four messages, one for each failure.
    EXPECT_EQ(dialogs.asked.size(), 4u);
    ASSERT_EQ(target.GetCharts().size(), 2u);
    EXPECT_EQ(target.GetChart(1)->GetName(), "Cool");
    EXPECT_EQ(target.GetChart(2)->GetName(), "Night");
    EXPECT_EQ(target.GetContainerName(), "Lobby");
}

} // namespace
