/*
 * Builds a chart container's XML as a tinyxml2 tree, prints it to a string and only then opens the
 * target file. Line breaks and indentation are text nodes placed between the elements, so the
 * layout comes from the tree and not from the printer. Numbers go out through NumberText and come
 * back through ParseWhole, which both rest on charconv and so mirror each other. The attribute
 * readers throw ChartFileError and leave the reporting to their caller, while SaveChartFile
 * reports a failed write itself.
 */
#include "ui/charts/ChartFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "foundation/Diagnostics.h"
#include "foundation/UserDialogs.h"
#include "foundation/tables/PerFileStrings.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/kit/RegMgr.h"

namespace {

constexpr const char* kReadFailure = "Can't read attribute value";
constexpr const char* kReadTextFailure = "Can_t read attribute value";
constexpr const char* kSaveFailure = "Can't save chart file ";
// Only the inside of the declaration; tinyxml2 adds the opening and closing marks when it prints.
constexpr const char* kDeclaration = "xml version='1.0'";
constexpr const char* kNamespace = "urn:tessary:charts";
// Stand in for the first point when a chart has none, so that both sample texts are still written.
constexpr double kSampleX = 1.1234567;
constexpr double kSampleY = 1.123456;

// The shortest text that reads back as the same value.
template <class Number>
std::string NumberText(Number value)
{
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters and
    // an int64_t at most 20, so 64 is ample.
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

void SetNumber(tinyxml2::XMLElement& element, const char* name, double value)
{
    element.SetAttribute(name, NumberText(value).c_str());
}

// Separate from the double overload so that 0.1f is written as 0.1; widened to double first it
// would become 0.10000000149011612.
void SetNumber(tinyxml2::XMLElement& element, const char* name, float value)
{
    element.SetAttribute(name, NumberText(value).c_str());
}

void SetNumber(tinyxml2::XMLElement& element, const char* name, int64_t value)
{
    element.SetAttribute(name, NumberText(value).c_str());
}

// The whole of the attribute's text as the number kind, or nothing.
template <class Number>
bool ParseWhole(const char* text, Number& value)
{
    const char* end = text + std::strlen(text);
    Number parsed{};
    const std::from_chars_result result = std::from_chars(text, end, parsed);
    // from_chars skips no leading blanks and stops at the first character it can't use, so the end
    // check refuses "12 " and, for an integer, "1.5". Out-of-range text such as "256" for a
    // uint8_t sets ec.
    if (result.ec != std::errc() || result.ptr != end || text == end)
        return false;
    // from_chars also accepts "inf" and "nan" for floating-point kinds, hence the extra test.
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(parsed))
            return false;
    // Stored only after every check, so a failed read leaves the caller's value alone. ReadPoints
    // depends on this to keep the values of the point before.
    value = parsed;
    return true;
}

// The returned text belongs to the element and lasts no longer than the attribute does.
const char* AttributeText(const char* name, const tinyxml2::XMLElement& element, const char* failure)
{
    const char* text = element.Attribute(name);
    if (text == nullptr)
        throw ChartFileError(failure);
    return text;
}

template <class Number>
void ReadNumber(const char* name, const tinyxml2::XMLElement& element, Number& value)
{
    if (!ParseWhole(AttributeText(name, element, kReadFailure), value))
        throw ChartFileError(kReadFailure);
}

// The indent goes in front of the element. A parent with children therefore needs one more text
// node after the last child, or its closing tag would follow on the same line.
tinyxml2::XMLElement& AppendElement(tinyxml2::XMLDocument& document, tinyxml2::XMLNode& parent, const char* name,
                                    const std::string& indent)
{
    AppendTextNode(document, indent, parent);
    tinyxml2::XMLElement* element = document.NewElement(name);
    parent.InsertEndChild(element);
    return *element;
}

void WritePoint(tinyxml2::XMLElement& point, size_t index, const ChartPoint& source)
{
    SetNumber(point, "Idx", static_cast<int64_t>(index));
    // The flag travels as the sign of X: x 5 with signFlag set is written as -5, and ReadPoints
    // splits it into 5 and the flag again.
    SetNumber(point, "X", source.signFlag ? -source.x : source.x);
    SetNumber(point, "Y", source.y);
    const uint8_t kind = source.colour.GetKind();
    SetNumber(point, "ColourType", static_cast<int64_t>(kind));
    if (kind == kColourXY) {
        SetNumber(point, "ColourX", source.colour.GetX());
        SetNumber(point, "ColourY", source.colour.GetY());
    } else if (kind == kColourTemperature) {
        SetNumber(point, "ColourX", static_cast<double>(source.colour.GetKelvin()));
        SetNumber(point, "ColourY", int64_t{0});
    } else {
        // Written even though this kind has no values: ReadPoints asks for ColourX and ColourY
        // whatever the kind, and a missing one would end its read before PointType.
        SetNumber(point, "ColourX", int64_t{0});
        SetNumber(point, "ColourY", int64_t{0});
    }
    SetNumber(point, "PointType", static_cast<int64_t>(source.pointType));
}

void WriteChart(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root, const CChartContainerModel& container,
                const CChart& chart)
{
    const ChartPoint sample = chart.HasPoints() ? chart.GetPoints().front() : ChartPoint(kSampleX, kSampleY);
    tinyxml2::XMLElement& element = AppendElement(document, root, "Chart", kXmlIndent[1]);
    element.SetAttribute("Name", chart.GetName().c_str());
    SetNumber(element, "Precision_Y", static_cast<int64_t>(chart.GetPrecisionY()));
    element.SetAttribute("Sample_X_Val", container.FormatX(sample.x).c_str());
    element.SetAttribute("Name_Y", chart.GetAxisYName().c_str());
    element.SetAttribute("Sample_Y_Val", chart.FormatY(sample.y).c_str());

    // The readers find a chart's parts by position: colours first, visuals second, data third. A
    // new part may only go after these three.
    tinyxml2::XMLElement& colours = AppendElement(document, element, "Chart_Colors", kXmlIndent[2]);
    const uint32_t argb = chart.GetColour();
    // Shifts bind tighter than the mask, so 0xFF336699 gives 255, 51, 102 and 153.
    SetNumber(colours, "Alpha", static_cast<int64_t>(argb >> 24 & 0xFF));
    SetNumber(colours, "Red", static_cast<int64_t>(argb >> 16 & 0xFF));
    SetNumber(colours, "Green", static_cast<int64_t>(argb >> 8 & 0xFF));
    SetNumber(colours, "Blue", static_cast<int64_t>(argb & 0xFF));

    tinyxml2::XMLElement& visuals = AppendElement(document, element, "Chart_Visuals", kXmlIndent[2]);
    visuals.SetAttribute("Visibility", chart.IsVisible() ? "true" : "false");
    SetNumber(visuals, "DashStyle", static_cast<int64_t>(chart.GetDashStyle()));
    SetNumber(visuals, "PenWidth", chart.GetPenWidth());
    SetNumber(visuals, "Tension", chart.GetTension());

    tinyxml2::XMLElement& data = AppendElement(document, element, "Chart_Data", kXmlIndent[2]);
    const std::vector<ChartPoint>& points = chart.GetPoints();
    // ReadPoints takes the points in element order and consults neither this count, the bounds
    // below nor a point's Idx.
    SetNumber(data, "DataPnts_Nmb", static_cast<int64_t>(points.size()));
    SetNumber(data, "MinX", chart.GetMinX());
    SetNumber(data, "MaxX", chart.GetMaxX());
    SetNumber(data, "MinY", chart.GetMinY());
    SetNumber(data, "MaxY", chart.GetMaxY());
    for (size_t index = 0; index < points.size(); ++index)
        WritePoint(AppendElement(document, data, "Pnt", kXmlIndent[3]), index, points[index]);
    AppendTextNode(document, kXmlIndent[2], data);
    AppendTextNode(document, kXmlIndent[1], element);
}

std::string Print(const tinyxml2::XMLNode& node)
{
    // Compact mode keeps the printer from adding white space to the indentation already in the
    // tree.
    tinyxml2::XMLPrinter printer(nullptr, true);
    node.Accept(&printer);
    // CStrSize counts the terminating null, which must not end up in the file.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only here; the state is tested
    // afterwards for that reason.
    file.close();
    return !file.fail();
}

} // namespace

void ReportChartFileError(const std::string& text)
{
    // The text is passed as an argument, so a percent sign in it is not taken for a format.
    DIAG_LOG(DF_UI, DL_ERROR, 0, "%s", text.c_str());
    GetUserDialogs().Ask(text, CRegMgr::kApplicationName, DialogIcon::Error, DB_OK, DA_OK);
}

int32_t SaveChartFile(const std::string& path, const CChartContainerModel& container, std::string chartName,
                      bool includeHidden)
{
    if (container.GetCharts().empty())
        return 1;
    // Stays -1 when no name is given, which below means all charts.
    int32_t chartIndex = -1;
    if (!chartName.empty()) {
        chartIndex = container.GetChartIndexByName(chartName);
        if (chartIndex < 0)
            return 1;
    }
    if (!includeHidden && !container.HasVisibleChartWithPoints(chartIndex))
        return 1;

    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration(kDeclaration));
    tinyxml2::XMLElement* root = document.NewElement("Charts");
    root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->SetAttribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    root->SetAttribute("xmlns", kNamespace);
    document.InsertEndChild(root);

    tinyxml2::XMLElement& head = AppendElement(document, *root, "Container", kXmlIndent[1]);
    head.SetAttribute("Cont_Name", container.GetContainerName().c_str());
    head.SetAttribute("Name_X", container.GetAxisXName().c_str());
    SetNumber(head, "Precision_X", static_cast<int64_t>(container.GetPrecisionX()));

    const CChartContainerModel::ChartMap& charts = container.GetCharts();
    int64_t total = 0;
    // For a named chart the walk starts at its entry and the break ends it after one pass. The
    // break stands outside the visibility test, so a hidden named chart does not let the loop run
    // on to its neighbours.
    for (auto entry = chartIndex >= 0 ? container.FindChartByIndex(chartIndex) : charts.begin();
         entry != charts.end(); ++entry) {
        const CChart& chart = *entry->second;
        if (includeHidden || chart.IsVisible()) {
            WriteChart(document, *root, container, chart);
            ++total;
        }
        if (chartIndex >= 0)
            break;
    }
    // Counts the charts written, not those held: with three charts of which one is hidden and left
    // out, Total is 2.
    SetNumber(AppendElement(document, *root, "ChartNmb", kXmlIndent[1]), "Total", total);
    AppendTextNode(document, kXmlIndent[0], *root);

    // The declaration on a line of its own, the rest as the indentation makes it.
    const std::string bytes = Print(*document.FirstChild()) + kXmlIndent[0] + Print(*root);
    if (!WriteWhole(path, bytes)) {
        ReportChartFileError(kSaveFailure);
        return 1;
    }
    return 0;
}

void ReadAttrByte(const char* name, const tinyxml2::XMLElement& element, uint8_t& value)
{
    ReadNumber(name, element, value);
}

void ReadAttrInt(const char* name, const tinyxml2::XMLElement& element, int32_t& value)
{
    ReadNumber(name, element, value);
}

void ReadAttrFloat(const char* name, const tinyxml2::XMLElement& element, float& value)
{
    ReadNumber(name, element, value);
}

void ReadAttrDouble(const char* name, const tinyxml2::XMLElement& element, double& value)
{
    ReadNumber(name, element, value);
}

// Only a missing attribute throws; an empty one is read as an empty string.
void ReadAttrString(const char* name, const tinyxml2::XMLElement& element, std::string& value)
{
    value = AttributeText(name, element, kReadTextFailure);
}

bool HasAttr(const char* name, const tinyxml2::XMLElement& element)
{
    return element.Attribute(name) != nullptr;
}

void AppendTextNode(tinyxml2::XMLDocument& document, const std::string& text, tinyxml2::XMLNode& parent)
{
    parent.InsertEndChild(document.NewText(text.c_str()));
}
