/*
 * Checks what SaveChartFile puts on disk for a chart container and what it returns: 0 for a
 * written file, 1 both when there is nothing to write and when saving fails. One test compares the
 * whole text byte for byte, and two others parse the saved file with tinyxml2 and look at its
 * elements and attributes. The fixture keeps one parsed document and a flag that says it is
 * loaded, so a test that saves again has to clear the flag before it looks again. The dialogs and
 * reports of the base fixture tell the two meanings of 1 apart.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/ui/charts/ChartFileFixture.h"
#include "ui/charts/ChartFile.h"

using namespace chartfiles;

namespace {

// The element pointers handed out here belong to document. They stay valid until the next load,
// which clears the document, so a test must fetch them again after it resets parsed.
struct WriterTest : ChartFileTest {
    // The written file's elements of that name, in document order.
    std::vector<const tinyxml2::XMLElement*> Elements(const char* name)
    {
        // The file is loaded at the first call after a save, and later calls search the same tree.
        // A failed load is recorded once and leaves no usable root, so the searches then mostly
        // end in empty results.
        if (!parsed) {
            EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
            parsed = true;
        }
        std::vector<const tinyxml2::XMLElement*> found;
        Collect(document.RootElement(), name, found);
        return found;
    }
    static void Collect(const tinyxml2::XMLElement* element, const char* name,
                        std::vector<const tinyxml2::XMLElement*>& found)
    {
        // Visits an element before its children and the children before the next sibling, which is
        // what gives document order. A null element ends the recursion, so leaves and an empty
        // document need no check of their own.
        for (; element != nullptr; element = element->NextSiblingElement()) {
            if (std::string(element->Name()) == name)
                found.push_back(element);
            Collect(element->FirstChildElement(), name, found);
        }
    }
    static std::string Attr(const tinyxml2::XMLElement* element, const char* name)
    {
        const char* text = element != nullptr ? element->Attribute(name) : nullptr;
        return text != nullptr ? text : "<none>";
    }

    CChartContainerModel container;
    // The base class is constructed before this member, so folder can already be used here.
    std::string path = folder / "charts.xml";
    tinyxml2::XMLDocument document;
    bool parsed = false;
};

TEST_F(WriterTest, TheBytesFollowTheIndentationOfTheFormat)
{
    container.SetContainerName("Cont");
    container.SetAxisXName("Time", false);
    container.SetPrecisionX(1, false);
    // The values differ from each other so that a swapped attribute shows up: colour 0x80FF0000
    // must split into alpha 128, red 255, green 0 and blue 0, and the name holds characters that
    // XML has to escape.
    container.AddChart(true, true, "Level & <dim>", "Y", 2, 1, 1.5f, 0.5f, 0x80FF0000,
                       {XYPoint(1.5, 20, 0.5, 0.25), MirekPoint(60, 80, 0, 3, true)}, false);
    // Replaces the second point's temperature by the word 0xFF, which must come out as ColourType
    // 255 with both coordinates 0.
    container.GetChart(0)->GetPoints()[1].colour.SetWord(0xFF);

    ASSERT_EQ(SaveChartFile(path, container, "", false), 0);
    // The samples are the first point's values at the set precisions: 1.5 with one decimal and
    // 20.00 with two. The second point has x 60 and is written as X -60, while MaxX stays 60. MinY
    // and MaxY are 0 and 100 although the levels are 20 and 80.
    EXPECT_EQ(ReadText(path),
              "<?xml version='1.0'?>\n"
              "<Charts xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:tessary:charts\">"
              "\n\t<Container Cont_Name=\"Cont\" Name_X=\"Time\" Precision_X=\"1\"/>"
              "\n\t<Chart Name=\"Level &amp; &lt;dim&gt;\" Precision_Y=\"2\" Sample_X_Val=\"1.5\" Name_Y=\"Y\" "
              "Sample_Y_Val=\"20.00\">"
              "\n\t\t<Chart_Colors Alpha=\"128\" Red=\"255\" Green=\"0\" Blue=\"0\"/>"
              "\n\t\t<Chart_Visuals Visibility=\"true\" DashStyle=\"1\" PenWidth=\"1.5\" Tension=\"0.5\"/>"
              "\n\t\t<Chart_Data DataPnts_Nmb=\"2\" MinX=\"1.5\" MaxX=\"60\" MinY=\"0\" MaxY=\"100\">"
              "\n\t\t\t<Pnt Idx=\"0\" X=\"1.5\" Y=\"20\" ColourType=\"16\" ColourX=\"0.5\" ColourY=\"0.25\" "
              "PointType=\"0\"/>"
              "\n\t\t\t<Pnt Idx=\"1\" X=\"-60\" Y=\"80\" ColourType=\"255\" ColourX=\"0\" ColourY=\"0\" "
              "PointType=\"3\"/>"
              "\n\t\t</Chart_Data>"
              "\n\t</Chart>"
              "\n\t<ChartNmb Total=\"1\"/>"
              "\n</Charts>");
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(WriterTest, NothingToWriteGivesOneAndNoFile)
{
    struct Case {
        const char* what;
        std::vector<bool> visible;   // per chart
        std::vector<bool> hasPoints; // per chart
        const char* name;
        bool includeHidden;
    };
    // The last three rows each hold a chart that has points but is not eligible, being hidden or
    // not the named one. Charts are named by index, so "C0" is the first. Both lists of a row need
    // the same length, because hasPoints is indexed by the size of visible.
    const Case cases[] = {
        {"no charts", {}, {}, "", true},
        {"an unknown name", {true}, {true}, "Other", true},
        {"visible charts all without points", {true, true, false}, {false, false, true}, "", false},
        {"a named hidden chart", {false, true}, {true, true}, "C0", false},
        {"a named chart without points", {true, true}, {false, true}, "C0", false},
    };
    for (const Case& c : cases) {
        // A new container for each row keeps the charts of earlier rows out.
        CChartContainerModel charts;
        for (size_t i = 0; i < c.visible.size(); ++i) {
            std::vector<ChartPoint> points;
            if (c.hasPoints[i])
                points.push_back(XYPoint(1, 2, 0.3, 0.3));
            charts.AddChart(c.visible[i], true, "C" + std::to_string(i), "Y", 3, 0, 2, 0, 0xFF000000, points, false);
        }
        EXPECT_EQ(SaveChartFile(path, charts, c.name, c.includeHidden), 1) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
    // Having nothing to write is no error to the user, so the return value 1 comes without a
    // dialog.
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(WriterTest, HiddenChartsAreWrittenOnlyWhenAskedAndCountedInTheTotal)
{
    container.SetPrecisionX(7, false);
    container.AddChart(true, true, "Shown", "Y", 6, 0, 2, 0, 0xFF000000, {XYPoint(3, 4, 0.3, 0.3)}, false);
    container.AddChart(false, true, "Hidden", "Y", 6, 0, 2, 0, 0xFF000000, {XYPoint(5, 6, 0.3, 0.3)}, false);
    // An empty chart is written as long as another chart in the file has points.
    container.AddChart(true, true, "Empty", "Y", 6, 0, 2, 0, 0xFF000000, {}, false);

    ASSERT_EQ(SaveChartFile(path, container, "", true), 0);
    std::vector<const tinyxml2::XMLElement*> charts = Elements("Chart");
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_EQ(Attr(Elements("ChartNmb").at(0), "Total"), "3");
    const std::vector<const tinyxml2::XMLElement*> visuals = Elements("Chart_Visuals");
    EXPECT_EQ(Attr(visuals.at(0), "Visibility"), "true");
    EXPECT_EQ(Attr(visuals.at(1), "Visibility"), "false");
    // A chart without points shows its precisions on the default sample point.
    EXPECT_EQ(Attr(charts[2], "Sample_X_Val"), "1.1234567");
    // Six decimals come from the chart's own precision, seven in the line above from the
    // container's x precision.
    EXPECT_EQ(Attr(charts[2], "Sample_Y_Val"), "1.123456");
    EXPECT_EQ(Attr(Elements("Chart_Data").at(2), "DataPnts_Nmb"), "0");
    EXPECT_EQ(charts[2]->FirstChildElement("Chart_Data")->FirstChildElement(), nullptr);
    EXPECT_EQ(Attr(charts[0], "Sample_X_Val"), "3.0000000");

    // Without the flag the hidden chart stays out; with a name only that chart.
    ASSERT_EQ(SaveChartFile(path, container, "", false), 0);
    // Makes Elements load the new file. The pointers in charts go stale with that load, so they
    // are fetched again right after it.
    parsed = false;
    charts = Elements("Chart");
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(Attr(charts[1], "Name"), "Empty");
    EXPECT_EQ(Attr(Elements("ChartNmb").at(0), "Total"), "2");

    ASSERT_EQ(SaveChartFile(path, container, "Hidden", true), 0);
    parsed = false;
    charts = Elements("Chart");
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(Attr(charts[0], "Name"), "Hidden");
    EXPECT_EQ(Attr(Elements("ChartNmb").at(0), "Total"), "1");
}

TEST_F(WriterTest, PointColoursAreWrittenByTheirKind)
{
    struct Case {
        uint64_t word; // 0 for the xy point below
        const char* type;
        const char* colourX;
        const char* colourY;
    };
    ColourValue warm;
    warm.SetMirek(250);
    ColourValue none;
    none.SetMirek(0);
    // Mirek 250 is written as kelvin, 1000000 / 250 = 4000, and mirek 0 as 0 rather than dividing
    // by it. In the raw words the low byte is the kind, so 0x40 gives type 64, and the 0x1234
    // above it must not appear in the coordinates.
    const Case cases[] = {
        {0, "16", "0.5", "0.25"},
        {warm.GetWord(), "32", "4000", "0"},
        {none.GetWord(), "32", "0", "0"},
        {0x00, "0", "0", "0"},
        {0x40 | uint64_t{0x1234} << 16, "64", "0", "0"},
        {0x80 | uint64_t{0x1234} << 16, "128", "0", "0"},
        {0xFF | uint64_t{0x1234} << 16, "255", "0", "0"},
    };
    std::vector<ChartPoint> points;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The row index serves as x, so the points are in rising order and written[i] can be
        // compared with cases[i].
        ChartPoint point = XYPoint(static_cast<double>(i), 1, 0.5, 0.25);
        // Row 0 keeps its xy colour. The later row whose word is also 0 must still be set, hence
        // the test on the index; the xy row therefore has to stay first.
        if (cases[i].word != 0 || i > 0)
            point.colour.SetWord(cases[i].word);
        points.push_back(point);
    }
    container.AddChart(true, true, "Colours", "Y", 3, 0, 2, 0, 0xFF000000, points, false);
    ASSERT_EQ(SaveChartFile(path, container, "", false), 0);
    const std::vector<const tinyxml2::XMLElement*> written = Elements("Pnt");
    // Stops here on a different count, since the loop below indexes cases by the number of written
    // points.
    ASSERT_EQ(written.size(), std::size(cases));
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(Attr(written[i], "ColourType"), cases[i].type) << i;
        EXPECT_EQ(Attr(written[i], "ColourX"), cases[i].colourX) << i;
        EXPECT_EQ(Attr(written[i], "ColourY"), cases[i].colourY) << i;
    }
}

TEST_F(WriterTest, AFileThatCannotBeSavedGivesOneAndSaysSo)
{
    container.AddChart(true, true, "A", "Y", 3, 0, 2, 0, 0xFF000000, {XYPoint(1, 2, 0.3, 0.3)}, false);
    // Nothing creates the folder "missing", so the file cannot be opened for writing.
    const std::string intoMissingFolder = folder / "missing/charts.xml";
    EXPECT_EQ(SaveChartFile(intoMissingFolder, container, "", false), 1);
    ExpectReportedOnce("Can't save chart file ");
    // Without this the second check for a single report would also count the first one.
    ClearReports();
    // The target is the folder itself, a path that exists but cannot be written as a file.
    EXPECT_EQ(SaveChartFile(folder.path, container, "", false), 1);
    ExpectReportedOnce("Can't save chart file ");
}

} // namespace
