/*
 * Reads and writes chart presets as JSON. Read limits the file's size, parses the text through
 * ExactNumbers and walks the document with ReadDocument, ReadChart and ReadPoint, filling the
 * container as it goes. The member helpers check type and range and throw a Refusal at the first
 * mismatch, which Read turns into its result code. Write builds the same tree from the container
 * with WriteChart and WritePoint, so a member added, renamed or given another number form on one
 * side has to change on the other too.
 */
#include "ui/charts/LoTPresetFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "settings/JsonFiles.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LoTChart.h"

namespace {

// The limits below bound what a file may bring into the container; they are checked while reading,
// not while writing.
constexpr int kMaxPrecision = 17;
constexpr int kMaxDashStyle = 5;
constexpr double kMaxPenWidth = 100.0;
constexpr double kMaxTension = 10.0;
// Minutes: far beyond any day's curve, far below where doubles lose minutes.
constexpr double kMaxTime = 1.0e6;
constexpr double kMaxLevel = 100.0;
// Above 100 % a level is one of the special level words, kept as it stands.
constexpr double kLowestSpecialLevel = 51201.0;
constexpr double kHighestSpecialLevel = 65535.0;
constexpr double kMaxKelvin = 1.0e6;
constexpr int kMaxPointType = 2;

// Hands the reader's events on to a document, converting the numbers from
// their text itself: rapidjson's quick conversion of a fraction can miss the
// double that was written by a bit, so that a curve saved and loaded again
// drifts (and a colour coordinate, truncated to 16 bits, loses a step), and
// its exact conversion faults on some texts. from_chars reads a decimal point
// whatever the locale. Integers take the kinds rapidjson gives them; a number
// beyond the range of a double ends the parse.
class ExactNumbers {
public:
    explicit ExactNumbers(rapidjson::Document& document) : m_Document(document) {}

    bool Null() { return m_Document.Null(); }
    bool Bool(bool value) { return m_Document.Bool(value); }
    // With kParseNumbersAsStringsFlag the reader delivers numbers through RawNumber; the typed
    // number handlers complete the interface the reader expects.
    bool Int(int value) { return m_Document.Int(value); }
    bool Uint(unsigned value) { return m_Document.Uint(value); }
    bool Int64(int64_t value) { return m_Document.Int64(value); }
    bool Uint64(uint64_t value) { return m_Document.Uint64(value); }
    bool Double(double value) { return m_Document.Double(value); }
    // The text is bounded by length and need not end in a null character, so everything here works
    // with the end pointer.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* const end = text + length;
        // The spelling decides the kind: 5 becomes an unsigned integer, -5 a signed one, and 5.0
        // or 5e0 a double. IntMember relies on this to refuse a whole number written with a
        // fraction.
        if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
            // from_chars accepts a minus sign only for signed types, so the sign has to pick the
            // type first.
            if (*text == '-') {
                int64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                    return m_Document.Int64(value);
            } else {
                uint64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                    return m_Document.Uint64(value);
            }
            // Beyond 64 bits: a double, as rapidjson makes it.
        }
        double value = 0;
        const std::from_chars_result converted = std::from_chars(text, end, value);
        // A number such as 1e400 is out of range, and returning false makes the reader stop with
        // an error, so Read reports the whole file as kPresetNotJson.
        return converted.ec == std::errc() && converted.ptr == end && m_Document.Double(value);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_Document.String(text, length, copy);
    }
    bool StartObject() { return m_Document.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_Document.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType members) { return m_Document.EndObject(members); }
    bool StartArray() { return m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return m_Document.EndArray(elements); }

private:
    rapidjson::Document& m_Document;
};

// Parses the text into the document through ExactNumbers; false when it is
// no JSON. Iterative: no depth of nesting can exhaust the stack.
bool ParseExact(const std::string& text, rapidjson::Document& document)
{
    // Carries the outcome out of the lambda, because Populate returns the document and not whether
    // the generator succeeded.
    bool parsed = false;
    auto generator = [&text, &parsed](rapidjson::Document& target) {
        rapidjson::MemoryStream memory(text.data(), text.size());
        // The encoded stream skips a UTF-8 byte order mark, so a file saved by an editor that adds
        // one still parses.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        ExactNumbers handler(target);
        rapidjson::Reader reader;
        constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
        parsed = !reader.Parse<kFlags>(stream, handler).IsError();
        return parsed;
    };
    // Populate takes the root value over only when the generator returns true; after a failed
    // parse the document must not be read.
    document.Populate(generator);
    return parsed;
}

// A refusal while reading, with its reason; never leaves Read.
struct Refusal {
    uint32_t reason;
};

[[noreturn]] void Refuse(uint32_t reason) { throw Refusal{reason}; }

// The object must already be known to be a JSON object, as FindMember requires; callers make sure
// with IsObject or ObjectMember. A missing member is a layout refusal, so no member is optional.
// The reference points into the parsed document and is good only while that lives.
const rapidjson::Value& Member(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value::ConstMemberIterator found = object.FindMember(name);
    if (found == object.MemberEnd())
        Refuse(kPresetLayout);
    return found->value;
}

const rapidjson::Value& ObjectMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsObject())
        Refuse(kPresetLayout);
    return value;
}

const rapidjson::Value& ArrayMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsArray())
        Refuse(kPresetLayout);
    return value;
}

std::string StringMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsString())
        Refuse(kPresetLayout);
    // Passing the length keeps a null character inside the text, which JSON can hold as an escape.
    return std::string(value.GetString(), value.GetStringLength());
}

bool BoolMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsBool())
        Refuse(kPresetLayout);
    return value.GetBool();
}

// A whole number (written without a fraction) within low..high.
int64_t IntMember(const rapidjson::Value& object, const char* name, int64_t low, int64_t high)
{
    const rapidjson::Value& value = Member(object, name);
    // The wrong kind of number is a layout refusal, while a whole number outside the bounds is a
    // value refusal: for a precision, 2.0 gives kPresetLayout and 18 gives kPresetValue.
    if (!value.IsInt64())
        Refuse(kPresetLayout);
    const int64_t number = value.GetInt64();
    if (number < low || number > high)
        Refuse(kPresetValue);
    return number;
}

double NumberMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = Member(object, name);
    if (!value.IsNumber())
        Refuse(kPresetLayout);
    const double number = value.GetDouble();
    if (!std::isfinite(number))
        Refuse(kPresetValue);
    return number;
}

double NumberMember(const rapidjson::Value& object, const char* name, double low, double high)
{
    const double number = NumberMember(object, name);
    // Both bounds are allowed values, so callers that pass 0.0 twice demand exactly 0.
    if (number < low || number > high)
        Refuse(kPresetValue);
    return number;
}

// Turns one entry of the point list into a chart point, or refuses the file. It sees the point
// alone; the order of the points among each other is checked in ReadChart.
ChartPoint ReadPoint(const rapidjson::Value& value, size_t index)
{
    if (!value.IsObject())
        Refuse(kPresetLayout);
    // The stored index must equal the place in the list, so an entry that was moved, doubled or
    // removed by hand is noticed.
    if (IntMember(value, "Idx", 0, CChartContainerModel::kMaxPoints) != static_cast<int64_t>(index))
        Refuse(kPresetCount);
    // As in the chart file, a negated time (-0 too) keeps the previous level.
    const double x = NumberMember(value, "X", -kMaxTime, kMaxTime);
    const double y = NumberMember(value, "Y");
    // Only whole numbers from 51201 to 65535 count as special: 51202 passes, while 150, 51200 and
    // 51202.5 are refused by the next test.
    const bool special = y >= kLowestSpecialLevel && y <= kHighestSpecialLevel && y == std::floor(y);
    if (!special && (y < 0 || y > kMaxLevel))
        Refuse(kPresetValue);
    ChartPoint point(std::fabs(x), y);
    // signbit and not a comparison with 0, since -0.0 is not less than 0: X of -90.0 gives minute
    // 90 with the flag, and -0.0 gives minute 0 with the flag.
    point.signFlag = std::signbit(x);
    // The kind decides what the two coordinates mean and which range they must keep, so it is read
    // before them.
    const int64_t kind = IntMember(value, "ColourType", 0, 255);
    ColourValue colour;
    if (kind == kColourXY) {
        const double cx = NumberMember(value, "ColourX", 0.0, ColourCoordinate::kMax);
        const double cy = NumberMember(value, "ColourY", 0.0, ColourCoordinate::kMax);
        colour.SetXY(cx, cy);
    } else if (kind == kColourTemperature) {
        const double kelvin = NumberMember(value, "ColourX", 0.0, kMaxKelvin);
        // Called only for its check: a colour temperature uses the first coordinate, and the
        // second must be present and 0.
        NumberMember(value, "ColourY", 0.0, 0.0);
        // 0 K is the word without a temperature, as it was written.
        if (kelvin == 0)
            colour.SetMirek(0);
        else
            DoubleToNetU16(colour, kelvin);
    } else {
        NumberMember(value, "ColourX", 0.0, 0.0);
        NumberMember(value, "ColourY", 0.0, 0.0);
        // Kinds without coordinates keep just the kind number in the word; as it is at most 255,
        // all higher bytes are 0.
        colour.SetWord(static_cast<uint64_t>(kind));
    }
    point.SetColour(colour);
    point.pointType = static_cast<int32_t>(IntMember(value, "PointType", 0, kMaxPointType));
    return point;
}

// Reads and checks the whole chart before AddChart, so a refused chart never reaches the container
// half filled. Charts accepted earlier from the same list stay there.
void ReadChart(const rapidjson::Value& value, CChartContainerModel& container)
{
    if (!value.IsObject())
        Refuse(kPresetLayout);
    const std::string name = StringMember(value, "Name");
    const std::string axisYName = StringMember(value, "Name_Y");
    const auto precisionY = static_cast<int32_t>(IntMember(value, "Precision_Y", 0, kMaxPrecision));

    const rapidjson::Value& colours = ObjectMember(value, "Chart_Colors");
    uint32_t argb = 0;
    // Shifting each part in from the right puts Alpha into the top byte: 255, 112, 128 and 144
    // give 0xFF708090.
    for (const char* part : {"Alpha", "Red", "Green", "Blue"})
        argb = argb << 8 | static_cast<uint32_t>(IntMember(colours, part, 0, 255));

    const rapidjson::Value& visuals = ObjectMember(value, "Chart_Visuals");
    const bool visible = BoolMember(visuals, "Visibility");
    const auto dashStyle = static_cast<int32_t>(IntMember(visuals, "DashStyle", 0, kMaxDashStyle));
    const double penWidth = NumberMember(visuals, "PenWidth", 0.0, kMaxPenWidth);
    // The range check lets 0 through because its bounds are inclusive, so a pen without width is
    // refused here.
    if (!(penWidth > 0))
        Refuse(kPresetValue);
    const double tension = NumberMember(visuals, "Tension", 0.0, kMaxTension);

    const rapidjson::Value& data = ObjectMember(value, "Chart_Data");
    const rapidjson::Value& list = ArrayMember(data, "Pnt");
    // The written count is compared with the real list before any point is read, which shows a
    // list that was cut or extended.
    if (IntMember(data, "DataPnts_Nmb", 0, INT32_MAX) != static_cast<int64_t>(list.Size()))
        Refuse(kPresetCount);
    if (list.Size() < CChartContainerModel::kMinPoints || list.Size() > CChartContainerModel::kMaxPoints)
        Refuse(kPresetPointCount);
    const double minX = NumberMember(data, "MinX", 0.0, kMaxTime);
    const double maxX = NumberMember(data, "MaxX", 0.0, kMaxTime);
    const double minY = NumberMember(data, "MinY");
    const double maxY = NumberMember(data, "MaxY");
    if (minX > maxX || minY > maxY)
        Refuse(kPresetValue);
    std::vector<ChartPoint> points;
    points.reserve(list.Size());
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        points.push_back(ReadPoint(list[i], i));
        // Compares the times after their sign was taken off, so X values of 0, -30 and 60 are in
        // order. Equal times are allowed, which lets a curve jump from one level to another at one
        // minute.
        if (i > 0 && points[i].x < points[i - 1].x)
            Refuse(kPresetOrder);
    }
    // As the points are in ascending order by now, checking the first and the last covers those
    // between.
    if (points.front().x < minX || points.back().x > maxX)
        Refuse(kPresetOrder);

    // The float values were written from floats: reading them back is exact.
    const int32_t index = container.AddChart(visible, true, name, axisYName, precisionY, dashStyle,
                                             static_cast<float>(penWidth), static_cast<float>(tension), argb, points,
                                             false);
    CChart* chart = container.GetChart(index);
    if (chart == nullptr)
        Refuse(kPresetCount);
    // Set after the chart exists, from the file and not from the points: a range of 0 to 1440
    // around points from 60 to 120 cannot be worked out from the points alone.
    chart->SetRangeX(minX, maxX);
    chart->SetRangeY(minY, maxY);
}

// Sets the container's names and precision, then adds the charts one by one. A later refusal
// undoes none of this, so a caller that must keep its present chart has to read into a separate
// container first.
void ReadDocument(const rapidjson::Value& root, CChartContainerModel& container)
{
    if (!root.IsObject())
        Refuse(kPresetLayout);
    const rapidjson::Value& charts = ObjectMember(root, "Charts");
    const rapidjson::Value& head = ObjectMember(charts, "Container");
    container.SetContainerName(StringMember(head, "Cont_Name"));
    container.SetAxisXName(StringMember(head, "Name_X"), false);
    container.SetPrecisionX(static_cast<int32_t>(IntMember(head, "Precision_X", 0, kMaxPrecision)), false);
    const rapidjson::Value& list = ArrayMember(charts, "Chart");
    if (IntMember(ObjectMember(charts, "ChartNmb"), "Total", 0, INT32_MAX) != static_cast<int64_t>(list.Size()))
        Refuse(kPresetCount);
    if (list.Empty())
        Refuse(kPresetNoChart);
    for (const rapidjson::Value& chart : list.GetArray())
        ReadChart(chart, container);
}

// Numbers are written as doubles: JSON knows no float.
rapidjson::Value Number(double value) { return rapidjson::Value(value); }

rapidjson::Value Text(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    // Given an allocator, rapidjson copies the characters into the document, so the source string
    // may go away before the document is written.
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// The counterpart of ReadPoint. Both coordinates are written for every kind and stay 0 where the
// kind has none, because ReadPoint demands them.
rapidjson::Value WritePoint(const ChartPoint& point, size_t index, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value(rapidjson::kObjectType);
    value.AddMember("Idx", static_cast<int64_t>(index), allocator);
    // The flag travels as the sign of the time. A flagged point at minute 0 becomes -0.0, which
    // keeps its sign in the text because it is written as a double.
    value.AddMember("X", Number(point.signFlag ? -point.x : point.x), allocator);
    value.AddMember("Y", Number(point.y), allocator);
    const uint8_t kind = point.colour.GetKind();
    value.AddMember("ColourType", static_cast<int64_t>(kind), allocator);
    double cx = 0;
    double cy = 0;
    if (kind == kColourXY) {
        cx = point.colour.GetX();
        cy = point.colour.GetY();
    } else if (kind == kColourTemperature) {
        cx = static_cast<double>(point.colour.GetKelvin());
    }
    value.AddMember("ColourX", Number(cx), allocator);
    value.AddMember("ColourY", Number(cy), allocator);
    value.AddMember("PointType", static_cast<int64_t>(point.pointType), allocator);
    return value;
}

rapidjson::Value WriteChart(const CChart& chart, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value(rapidjson::kObjectType);
    value.AddMember("Name", Text(chart.GetName(), allocator), allocator);
    value.AddMember("Name_Y", Text(chart.GetAxisYName(), allocator), allocator);
    value.AddMember("Precision_Y", static_cast<int64_t>(chart.GetPrecisionY()), allocator);

    rapidjson::Value colours(rapidjson::kObjectType);
    const uint32_t argb = chart.GetColour();
    colours.AddMember("Alpha", static_cast<int64_t>(argb >> 24 & 0xFF), allocator);
    colours.AddMember("Red", static_cast<int64_t>(argb >> 16 & 0xFF), allocator);
    colours.AddMember("Green", static_cast<int64_t>(argb >> 8 & 0xFF), allocator);
    colours.AddMember("Blue", static_cast<int64_t>(argb & 0xFF), allocator);
    // AddMember moves the value and leaves colours null, so it must be complete before this line;
    // the same holds for the other parts added below.
    value.AddMember("Chart_Colors", colours, allocator);

    rapidjson::Value visuals(rapidjson::kObjectType);
    visuals.AddMember("Visibility", chart.IsVisible(), allocator);
    visuals.AddMember("DashStyle", static_cast<int64_t>(chart.GetDashStyle()), allocator);
    // Widening a float to a double is exact, so the cast back to float in ReadChart returns the
    // same value.
    visuals.AddMember("PenWidth", Number(chart.GetPenWidth()), allocator);
    visuals.AddMember("Tension", Number(chart.GetTension()), allocator);
    value.AddMember("Chart_Visuals", visuals, allocator);

    rapidjson::Value data(rapidjson::kObjectType);
    const std::vector<ChartPoint>& points = chart.GetPoints();
    data.AddMember("DataPnts_Nmb", static_cast<int64_t>(points.size()), allocator);
    data.AddMember("MinX", Number(chart.GetMinX()), allocator);
    data.AddMember("MaxX", Number(chart.GetMaxX()), allocator);
    data.AddMember("MinY", Number(chart.GetMinY()), allocator);
    data.AddMember("MaxY", Number(chart.GetMaxY()), allocator);
    rapidjson::Value list(rapidjson::kArrayType);
    for (size_t i = 0; i < points.size(); ++i)
        list.PushBack(WritePoint(points[i], i, allocator), allocator);
    data.AddMember("Pnt", list, allocator);
    value.AddMember("Chart_Data", data, allocator);
    return value;
}

} // namespace

uint32_t CLoTPresetFile::Read(const std::string& path, CChartContainerModel& container)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return kPresetNoFile;
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (size > kMaxPresetBytes)
        return kPresetTooLarge;
    std::string text;
    if (!JSONObject::ReadWholeFile(path, text))
        return kPresetNoFile;
    // The file can grow between the size query and the read, so the text really read is measured
    // again.
    if (text.size() > kMaxPresetBytes)
        return kPresetTooLarge;
    rapidjson::Document document;
    if (!ParseExact(text, document))
        return kPresetNotJson;
    // Only a Refusal becomes a result code; other exceptions, such as a failed allocation, pass on
    // to the caller.
    try {
        ReadDocument(document, container);
    } catch (const Refusal& refusal) {
        return refusal.reason;
    }
    return kPresetRead;
}

// The file holds the container's head and the chosen charts. The result is that of the file write;
// false means the preset was not saved.
bool CLoTPresetFile::Write(const std::string& path, const CChartContainerModel& container, int32_t chartIndex)
{
    rapidjson::Document document;
    document.SetObject();
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    rapidjson::Value charts(rapidjson::kObjectType);

    rapidjson::Value head(rapidjson::kObjectType);
    head.AddMember("Cont_Name", Text(container.GetContainerName(), allocator), allocator);
    head.AddMember("Name_X", Text(container.GetAxisXName(), allocator), allocator);
    head.AddMember("Precision_X", static_cast<int64_t>(container.GetPrecisionX()), allocator);
    charts.AddMember("Container", head, allocator);

    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& [index, chart] : container.GetCharts()) {
        // An index of 0 or more picks that one chart even when it is hidden or empty; a negative
        // index picks the visible charts that have points. With chart 0 hidden and chart 1
        // visible, -1 writes only chart 1 and 0 writes only chart 0.
        const bool chosen = chartIndex >= 0 ? index == chartIndex : chart->IsVisible() && chart->HasPoints();
        if (chosen)
            list.PushBack(WriteChart(*chart, allocator), allocator);
    }
    rapidjson::Value total(rapidjson::kObjectType);
    // The size must be taken before the list is added to charts: the move leaves list null, and a
    // null value has no size to ask for.
    total.AddMember("Total", static_cast<int64_t>(list.Size()), allocator);
    charts.AddMember("Chart", list, allocator);
    charts.AddMember("ChartNmb", total, allocator);
    document.AddMember("Charts", charts, allocator);
    return JSONObject::WriteFileReplacing(path, JSONObject::ToPrettyText(document) + "\n");
}
