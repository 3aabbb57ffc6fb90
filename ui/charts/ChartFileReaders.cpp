/*
 * Turns chart files back into axis texts, colours or whole charts. Each reader runs its steps as a
 * lambda inside RunReader, which turns a thrown failure into one report and a status.
 * OpenChartFile loads the document and checks its root, ElementsByTagName gathers the containers
 * and charts, and a chart's parts are then taken by position. One ReadValues passes through all
 * charts of a file, filled by ReadChartHead, ReadVisuals and ReadPoints in that order. The two
 * readers that change a container touch it only after the last chart has been read.
 */
#include "ui/charts/ChartFileReaders.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/ChartFile.h"

namespace {

constexpr const char* kLoadChartFile = "Can't load chart file ";
// Used by ImportChartFileCharts; the other three readers report kLoadChartFile.
constexpr const char* kLoadFile = "Can't load file ";

// A failure while loading the document, with the load's status.
struct LoadFailure {
    // Only the pointer is kept, so the text must outlive the throw, as the constants above do.
    const char* text;
    int32_t status;
};

// The document of a chart file, or a LoadFailure.
void OpenChartFile(const std::string& path, const char* loadMessage, tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLError loaded = document.LoadFile(path.c_str());
    // A type of its own, apart from ChartFileError, lets RunReader hand tinyxml2's error code to
    // the caller.
    if (loaded != tinyxml2::XML_SUCCESS)
        throw LoadFailure{loadMessage, static_cast<int32_t>(loaded)};
    const tinyxml2::XMLElement* root = document.RootElement();
    // A file holding just a declaration or a comment can load without having a root element.
    if (root == nullptr)
        throw ChartFileError("Can't get document element");
    // The name without its prefix.
    const char* name = root->Name();
    // tinyxml2 leaves namespace prefixes in the name, so a root "c:Charts" is compared as
    // "Charts".
    const char* colon = std::strchr(name, ':');
    if (std::strcmp(colon != nullptr ? colon + 1 : name, "Charts") != 0)
        throw ChartFileError("It is not a chart file");
}

// The elements of that name anywhere in the document, in document order.
std::vector<const tinyxml2::XMLElement*> ElementsByTagName(const tinyxml2::XMLDocument& document, const char* name)
{
    std::vector<const tinyxml2::XMLElement*> found;
    // Walked without recursion, so that no nesting runs out of stack.
    const tinyxml2::XMLNode* node = document.FirstChild();
    while (node != nullptr) {
        if (const tinyxml2::XMLElement* element = node->ToElement(); element && std::strcmp(element->Name(), name) == 0)
            found.push_back(element);
        // Children come before siblings, which gives document order. Matching elements are entered
        // too, so a match nested in another is listed as well.
        if (node->FirstChild() != nullptr) {
            node = node->FirstChild();
            continue;
        }
        // At the end of a branch the walk climbs to the nearest ancestor with a next sibling. With
        // A holding B and D, and B holding C, the order is A, B, C, then up to B and on to D.
        // Reaching the document itself ends the walk.
        while (node != nullptr && node->NextSibling() == nullptr)
            node = node->Parent() != &document ? node->Parent() : nullptr;
        if (node != nullptr)
            node = node->NextSibling();
    }
    return found;
}

// Child element by position (0 first), or null.
const tinyxml2::XMLElement* ChildAt(const tinyxml2::XMLElement& parent, int position)
{
    // Counts elements only, so the indentation's text nodes and comments don't shift the
    // positions. A position past the last child ends in null.
    const tinyxml2::XMLElement* child = parent.FirstChildElement();
    for (; child != nullptr && position > 0; --position)
        child = child->NextSiblingElement();
    return child;
}

uint32_t ReadColour(const tinyxml2::XMLElement& element)
{
    uint8_t alpha = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    ReadAttrByte("Alpha", element, alpha);
    ReadAttrByte("Red", element, red);
    ReadAttrByte("Green", element, green);
    ReadAttrByte("Blue", element, blue);
    // Each channel is widened before its shift, as a uint8_t would be promoted to int and 255 <<
    // 24 does not fit there. 255, 51, 102 and 153 give 0xFF336699.
    return uint32_t{alpha} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

// The values read so far: they carry over from chart to chart and point to
// point, so an attribute a point lacks keeps the value of the point before.
struct ReadValues {
    // Head, visuals and container attributes are mandatory where they are read, and a missing one
    // ends the whole read. The start values of those fields therefore don't reach a chart.
    int32_t precisionX = 3;
    int32_t precisionY = 3;
    int32_t dashStyle = 0;
    float penWidth = 2.0f;
    float tension = 0.0f;
    // From here to colourY the start values can reach a chart, because ReadPoints carries on after
    // a failure: a first point without X is kept with x 0, y 0 and colourType 16.
    double x = 0.0;
    double y = 0.0;
    int32_t colourType = 16;
    double colourX = 0.0;
    double colourY = 0.0;
    int32_t pointType = 0;
    bool visible = true;
    std::string name;
    std::string axisYName;
};

void ReadVisuals(const tinyxml2::XMLElement& chart, ReadValues& values)
{
    const tinyxml2::XMLElement* visuals = ChildAt(chart, 1);
    if (visuals == nullptr)
        throw ChartFileError("Can't read the chart visial attributes");
    std::string visibility;
    ReadAttrString("Visibility", *visuals, visibility);
    // Anything but exactly "false" counts as visible, "False" and "0" included.
    values.visible = visibility != "false";
    ReadAttrInt("DashStyle", *visuals, values.dashStyle);
    ReadAttrFloat("PenWidth", *visuals, values.penWidth);
    ReadAttrFloat("Tension", *visuals, values.tension);
}

// The points of a chart's data element; a point's unreadable attribute is
// written to the standard output and the point kept with the values so far.
std::vector<ChartPoint> ReadPoints(const tinyxml2::XMLElement& chart, ReadValues& values, bool deriveColours)
{
    const tinyxml2::XMLElement* data = ChildAt(chart, 2);
    if (data == nullptr)
        throw ChartFileError("Can't read data point");
    std::vector<ChartPoint> points;
    // Every child element counts as a point, whatever its name.
    for (const tinyxml2::XMLElement* pnt = data->FirstChildElement(); pnt != nullptr;
         pnt = pnt->NextSiblingElement()) {
        // The first unreadable attribute skips the rest of this point's attributes. If X is 7 and
        // Y is missing, the point gets x 7 with the y, colour and point type of the one before.
        try {
            ReadAttrDouble("X", *pnt, values.x);
            ReadAttrDouble("Y", *pnt, values.y);
            ReadAttrInt("ColourType", *pnt, values.colourType);
            ReadAttrDouble("ColourX", *pnt, values.colourX);
            ReadAttrDouble("ColourY", *pnt, values.colourY);
            // PointType is optional, and the reset keeps a point without it from inheriting the
            // type of the point before.
            values.pointType = 0;
            if (HasAttr("PointType", *pnt))
                ReadAttrInt("PointType", *pnt, values.pointType);
        } catch (const ChartFileError& error) {
            std::fputs(error.what(), stdout);
        }
        ChartPoint point(values.x, values.y);
        // In memory x is a magnitude and signFlag its sign: -5 becomes x 5 with the flag set, the
        // reverse of WritePoint.
        if (values.x < 0) {
            point.x = -values.x;
            point.signFlag = true;
        }
        ColourValue colour;
        // For a temperature colourX holds the kelvin and colourY is ignored. A kind that is
        // neither of the two gets the coordinates 0, 0.
        if (values.colourType == kColourXY)
            colour.SetXY(values.colourX, values.colourY);
        else if (values.colourType == kColourTemperature)
            DoubleToNetU16(colour, values.colourX);
        else
            colour.SetXY(0.0, 0.0);
        // ImportChartFileCharts takes the SetColour path, ReadChartFile the plain assignment; the
        // flag must stay with its caller.
        if (deriveColours)
            point.SetColour(colour);
        else
            point.colour = colour;
        point.pointType = values.pointType;
        points.push_back(point);
    }
    return points;
}

void ReadChartHead(const tinyxml2::XMLElement& chart, ReadValues& values)
{
    ReadAttrString("Name", chart, values.name);
    ReadAttrString("Name_Y", chart, values.axisYName);
    ReadAttrInt("Precision_Y", chart, values.precisionY);
}

// A chart read, waiting for the file to be read to its end.
struct PendingChart {
    bool visible;
    std::string name;
    std::string axisYName;
    int32_t precisionY;
    int32_t dashStyle;
    float penWidth;
    float tension;
    uint32_t colour;
    std::vector<ChartPoint> points;
};

void AddPending(CChartContainerModel& container, const PendingChart& chart)
{
    container.AddChart(chart.visible, true, chart.name, chart.axisYName, chart.precisionY, chart.dashStyle,
                       chart.penWidth, chart.tension, chart.colour, chart.points, false);
}

// Runs a reader's steps and reports its failure once; the status as the
// readers answer it.
template <class Steps>
int32_t RunReader(Steps&& steps)
{
    // Only these two failure types are caught; anything else, such as std::bad_alloc, passes on to
    // the caller with no report.
    try {
        return steps();
    } catch (const LoadFailure& failure) {
        ReportChartFileError(failure.text);
        // The fallback to 1 makes sure that a reported failure can't come back as 0, the sign of
        // success.
        return failure.status != 0 ? failure.status : 1;
    } catch (const ChartFileError& error) {
        ReportChartFileError(error.what());
        return 1;
    }
}

} // namespace

int32_t ReadChartFileAxisInfo(const std::string& path, ChartAxisInfoMap& info)
{
    // Cleared before the file is opened, so an unreadable file leaves the map empty. A failure at
    // the third chart leaves the first two in it, so a nonzero status can come with a partly
    // filled map.
    info.clear();
    return RunReader([&] {
        tinyxml2::XMLDocument document;
        OpenChartFile(path, kLoadChartFile, document);
        const std::vector<const tinyxml2::XMLElement*> containers = ElementsByTagName(document, "Container");
        if (containers.empty())
            throw ChartFileError("File has no node 'Container'");
        std::string axisXName;
        ReadAttrString("Name_X", *containers.front(), axisXName);
        const std::vector<const tinyxml2::XMLElement*> charts = ElementsByTagName(document, "Chart");
        if (charts.empty())
            throw ChartFileError("File has no charts");
        for (const tinyxml2::XMLElement* chart : charts) {
            std::string name;
            ChartAxisInfo entry;
            ReadAttrString("Name", *chart, name);
            ReadAttrString("Sample_X_Val", *chart, entry.sampleX);
            ReadAttrString("Name_Y", *chart, entry.axisYName);
            ReadAttrString("Sample_Y_Val", *chart, entry.sampleY);
            entry.axisXName = axisXName;
            // emplace leaves an existing entry as it is, so the first chart of a name stays;
            // assigning through the index operator would let the last one win.
            info.emplace(name, entry);
        }
        return 0;
    });
}

int32_t ReadChartFileColours(const std::string& path, ChartColourMap& colours)
{
    colours.clear();
    return RunReader([&] {
        tinyxml2::XMLDocument document;
        OpenChartFile(path, kLoadChartFile, document);
        const std::vector<const tinyxml2::XMLElement*> charts = ElementsByTagName(document, "Chart");
        if (charts.empty())
            throw ChartFileError("File has no charts");
        for (const tinyxml2::XMLElement* chart : charts) {
            std::string name;
            ReadAttrString("Name", *chart, name);
            // The first part, whatever its name.
            const tinyxml2::XMLElement* first = chart->FirstChildElement();
            if (first == nullptr)
                throw ChartFileError("Can't read chart color");
            // The colour is read before the name is looked up, so an unreadable colour fails the
            // read even for a repeated name that would be dropped.
            colours.emplace(name, ReadColour(*first));
        }
        return 0;
    });
}

int32_t ReadChartFile(const std::string& path, CChartContainerModel& container)
{
    return RunReader([&] {
        tinyxml2::XMLDocument document;
        OpenChartFile(path, kLoadChartFile, document);
        const std::vector<const tinyxml2::XMLElement*> containers = ElementsByTagName(document, "Container");
        if (containers.empty())
            throw ChartFileError("Can't get container params");
        std::string containerName;
        std::string axisXName;
        ReadValues values;
        ReadAttrString("Cont_Name", *containers.front(), containerName);
        ReadAttrString("Name_X", *containers.front(), axisXName);
        ReadAttrInt("Precision_X", *containers.front(), values.precisionX);
        const std::vector<const tinyxml2::XMLElement*> charts = ElementsByTagName(document, "Chart");
        if (charts.empty())
            throw ChartFileError("File has no charts");

        // Read into a container of its own: the caller's changes only once the
        // whole file has been read.
        CChartContainerModel read;
        int32_t status = 0;
        for (const tinyxml2::XMLElement* chart : charts) {
            // Comes before the test for parts, so a chart without parts must still have a readable
            // head.
            ReadChartHead(*chart, values);
            const tinyxml2::XMLElement* colours = chart->FirstChildElement();
            if (colours == nullptr) {
                // A chart without parts is left out; the status says so when it is the last.
                status = 1;
                continue;
            }
            // Undoes the mark of an earlier chart without parts. A chart without parts followed by
            // a full one ends in 0; the other way round ends in 1, with the full chart still taken
            // over.
            status = 0;
            const uint32_t colour = ReadColour(*colours);
            ReadVisuals(*chart, values);
            // Braced values are evaluated left to right, so head and visuals are copied before
            // ReadPoints runs; it changes the point fields only.
            AddPending(read, {values.visible, values.name, values.axisYName, values.precisionY, values.dashStyle,
                              values.penWidth, values.tension, colour, ReadPoints(*chart, values, false)});
        }
        read.SetContainerName(containerName);
        read.SetAxisXName(axisXName, false);
        read.SetPrecisionX(values.precisionX, false);
        // The last step, after everything that can throw a ChartFileError. It also runs when
        // status is 1.
        container.TakeChartsOf(read);
        return status;
    });
}

int32_t ImportChartFileCharts(const std::string& path, CChartContainerModel& container,
                              const ChartColourMap& selection, bool replace)
{
    // Answers before the file is opened, and without a report.
    if (selection.empty())
        return 1;
    return RunReader([&] {
        tinyxml2::XMLDocument document;
        OpenChartFile(path, kLoadFile, document);
        ReadValues values;
        std::string axisXName;
        // Without replace the container keeps its own X axis, so the file need not even have a
        // "Container".
        if (replace) {
            const std::vector<const tinyxml2::XMLElement*> containers = ElementsByTagName(document, "Container");
            if (containers.empty())
                throw ChartFileError("File has no node 'Container'");
            ReadAttrString("Name_X", *containers.front(), axisXName);
            ReadAttrInt("Precision_X", *containers.front(), values.precisionX);
        }
        const std::vector<const tinyxml2::XMLElement*> charts = ElementsByTagName(document, "Chart");
        if (charts.empty())
            throw ChartFileError("File has no charts");

        // The charts wait until the whole file has been read.
        std::vector<PendingChart> pending;
        for (const tinyxml2::XMLElement* chart : charts) {
            ReadChartHead(*chart, values);
            // Only the head of an unselected chart has to be readable; its visuals and points are
            // skipped unread. The selection is not used up, so two charts of one selected name are
            // both taken.
            const ChartColourMap::const_iterator selected = selection.find(values.name);
            if (selected == selection.end())
                continue;
            ReadVisuals(*chart, values);
            // The line colour comes from the selection and the file's own is not read. Its element
            // must still be there, since the other parts are found by position.
            pending.push_back({values.visible, values.name, values.axisYName, values.precisionY, values.dashStyle,
                               values.penWidth, values.tension, selected->second, ReadPoints(*chart, values, true)});
        }
        // When no chart matched, the old charts are still removed, the axis settings are not
        // touched and the answer is 0.
        if (replace) {
            container.RemoveAllCharts(false);
            if (!pending.empty()) {
                container.SetPrecisionX(values.precisionX, false);
                container.SetAxisXName(axisXName, false);
            }
        }
        for (const PendingChart& chart : pending)
            AddPending(container, chart);
        return 0;
    });
}
