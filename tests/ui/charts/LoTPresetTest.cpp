/*
 * Checks that curves saved as JSON presets load back exactly, and that a preset which cannot be
 * used leaves the shown chart as it was. Point and ShowCurve build the curves, SaveCharts writes
 * them into a temporary folder, LoadCharts reads them into a container, and ExpectSameCharts
 * compares two containers field by field. Both calls answer with a code that tells the outcome.
 * Recorded dialogs and a fake main window take the user's place, so the tests also see what was
 * asked or said, and failed loads are looked up in the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "settings/JsonFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTPresetFile.h"

namespace {

// The kind decides what cx and cy mean: both coordinates for kColourXY, mireks in cx alone for
// kColourTemperature (153 is about 6536 K). For other kinds the kind itself is stored as the
// colour's word and both are ignored.
ChartPoint Point(double x, double y, uint8_t kind, double cx = 0, double cy = 0, int32_t type = 0, bool keep = false)
{
    ChartPoint point(x, y);
    ColourValue colour;
    if (kind == kColourXY)
        colour.SetXY(cx, cy);
    else if (kind == kColourTemperature)
        colour.SetMirek(static_cast<uint16_t>(cx));
    else
        colour.SetWord(kind);
    point.SetColour(colour);
    point.pointType = type;
    point.signFlag = keep;
    return point;
}

// A curve with every kind of point a routing entry gives: both colour kinds
// and none, levels that keep the previous one (at time 0 too), a special
// level word, the three time bases.
std::vector<ChartPoint> EveryKindOfPoint()
{
    // Other tests count on these places. The first point has no colour and the second has
    // coordinates, so a load must look past point 0 to find the colour kind. Two points share time
    // 30, which is allowed. The malformed presets edit points 1, 2 and 3 by index, among them the
    // level 51201 of point 3.
    return {Point(0, 100, kColourIgnore, 0, 0, 0, true),
            Point(30, 37.4, kColourXY, 0.3127, 0.329, 1),
            Point(30, 37.4, kColourTemperature, 153, 0, 1, true),
            Point(600.5, 51201, kColourTemperature, 370, 0, 2),
            Point(1440, 0, kColourXY, 0.64, 0.33)};
}

// Compares names, axes, precisions, looks, ranges and points, the numbers exactly and without
// tolerance. Selection, entry and colour kind are not compared; tests that need them check them on
// their own.
void ExpectSameCharts(const CChartContainerModel& a, const CChartContainerModel& b)
{
    EXPECT_EQ(a.GetContainerName(), b.GetContainerName());
    EXPECT_EQ(a.GetAxisXName(), b.GetAxisXName());
    EXPECT_EQ(a.GetPrecisionX(), b.GetPrecisionX());
    // The loop below moves both iterators but tests just the first for its end, so the counts must
    // agree before it starts. The same goes for the points further down. A failed ASSERT leaves
    // this helper, not the calling test.
    ASSERT_EQ(a.GetCharts().size(), b.GetCharts().size());
    // The charts are paired by their order; their indices are not compared.
    for (auto i = a.GetCharts().begin(), j = b.GetCharts().begin(); i != a.GetCharts().end(); ++i, ++j) {
        const CChart& x = *i->second;
        const CChart& y = *j->second;
        EXPECT_EQ(x.GetName(), y.GetName());
        EXPECT_EQ(x.GetAxisYName(), y.GetAxisYName());
        EXPECT_EQ(x.GetPrecisionY(), y.GetPrecisionY());
        EXPECT_EQ(x.IsVisible(), y.IsVisible());
        EXPECT_EQ(x.GetColour(), y.GetColour());
        EXPECT_EQ(x.GetDashStyle(), y.GetDashStyle());
        EXPECT_EQ(x.GetPenWidth(), y.GetPenWidth());
        EXPECT_EQ(x.GetTension(), y.GetTension());
        EXPECT_EQ(x.GetMinX(), y.GetMinX());
        EXPECT_EQ(x.GetMaxX(), y.GetMaxX());
        EXPECT_EQ(x.GetMinY(), y.GetMinY());
        EXPECT_EQ(x.GetMaxY(), y.GetMaxY());
        ASSERT_EQ(x.GetPoints().size(), y.GetPoints().size());
        for (size_t k = 0; k < x.GetPoints().size(); ++k) {
            const ChartPoint& p = x.GetPoints()[k];
            const ChartPoint& q = y.GetPoints()[k];
            EXPECT_EQ(p.x, q.x) << k;
            EXPECT_EQ(p.y, q.y) << k;
            EXPECT_EQ(p.signFlag, q.signFlag) << k;
            EXPECT_EQ(p.pointType, q.pointType) << k;
            // The whole colour word is compared, so a change of kind shows up as well as a change
            // of value.
            EXPECT_EQ(p.colour.GetWord(), q.colour.GetWord()) << k;
        }
    }
}

struct LoTPreset : ::testing::Test {
    // The dialogs are registered for the whole process. The destructor takes them out again,
    // because the object they point to goes away with the fixture.
    LoTPreset() { SetUserDialogs(&dialogs); }
    ~LoTPreset() override { SetUserDialogs(nullptr); }

    // The chart a view shows: current, with its entry.
    static void ShowCurve(CChartContainerModel& container, const std::vector<ChartPoint>& points,
                          const std::string& name = "LoT")
    {
        container.SetContainerName("Curves");
        container.SetAxisXName("Time", false);
        container.SetPrecisionX(2, false);
        // Adds a chart on each call, so several calls on one container fill it with several
        // curves, the last of them current. The tension of 0.25 given here is the text that the
        // malformed presets later replace.
        const int32_t index = container.AddChart(true, false, name, "Level (%)", 3, 1, 2.5f, 0.25f, 0xFF708090,
                                                 points, false);
        container.GetChart(index)->SetRangeX(0, 1440);
        container.SetCurrentChart(index);
        // A made-up address, which shows whether a load keeps or clears the entry. It may be
        // compared with null but must not be followed.
        container.GetLoTChart(index)->SetNode(reinterpret_cast<CXNode*>(0x1000));
        // Differs from the kind that EveryKindOfPoint gives on loading, so a test can tell whether
        // a load changed it.
        container.SetColourKind(kColourTemperature, false);
    }

    // The first member, so it is constructed before the others and destroyed after them.
    CaptureLogFirst capture;
    RecordingDialogs dialogs;
    MainWindowScope main;
    TempFolder folder{"presets"};
};

TEST_F(LoTPreset, ASavedCurveLoadsBackAsItWas)
{
    CChartContainerModel saved;
    ShowCurve(saved, EveryKindOfPoint());
    const std::string path = folder / "day.json";
    // Fatal on failure, as the rest of the test needs the file.
    ASSERT_EQ(saved.SaveCharts(path, false), CChartContainerModel::kSaveWritten);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(main.window.saveDialogs.empty()) << "a path needs no dialog";

    CChartContainerModel loaded;
    // The loading container already shows another curve with another name and two points, so
    // anything left over from it would fail the comparison.
    ShowCurve(loaded, {Point(0, 10, kColourXY, 0.2, 0.2), Point(10, 10, kColourXY, 0.2, 0.2)}, "Before");
    loaded.SetColourKind(kColourTemperature, false);
    CaptureLog();
    // An answer of 0 means loaded; the other answers are reasons for refusing.
    ASSERT_EQ(loaded.LoadCharts(path), 0u);
    ExpectSameCharts(saved, loaded);
    // The loaded chart takes the old one's place instead of being added after it, so it has index
    // 0 and is current.
    EXPECT_EQ(loaded.GetCurrentChartIndex(), 0);
    EXPECT_EQ(loaded.GetCurrentChartNode(), nullptr) << "the view gives the new chart its entry";
    // The kind of the first point with a colour.
    EXPECT_EQ(loaded.GetColourKind(), kColourXY);
    EXPECT_EQ(LinesContaining("LoadCharts from file " + path).size(), 1u);
    EXPECT_TRUE(LinesContaining("failed with reason").empty());
}

// Every chromaticity coordinate a point can hold comes back as it was saved,
// however its double is written.
TEST_F(LoTPreset, EveryColourCoordinateLoadsBackAsItWasSaved)
{
    // 65534 / 65536 is about 0.99997. Dividing by a power of two is exact in a double, so the
    // values are not rounded before they are saved.
    constexpr uint32_t kHighest = 65534; // the coordinate's highest value, 0.99997
    constexpr uint32_t kChartsPerFile = 25;
    const auto points = static_cast<uint32_t>(CChartContainerModel::kMaxPoints);
    // Runs on through all charts and files, so each value from 0 to kHighest is used.
    uint32_t raw = 0;
    for (int file = 0; raw <= kHighest; ++file) {
        CChartContainerModel saved;
        for (uint32_t chart = 0; chart < kChartsPerFile && raw <= kHighest; ++chart) {
            std::vector<ChartPoint> curve;
            for (uint32_t k = 0; k < points; ++k, ++raw) {
                // The last chart may run past the highest value; it then repeats that value, which
                // keeps the chart at its full number of points.
                const uint32_t x = std::min(raw, kHighest);
                // x rises while y falls, so one pass takes both through all values: raw 0 gives x
                // = 0 with the highest y, raw 65534 the other way round. Their sum stays below 1.
                curve.push_back(Point(k, 50, kColourXY, x / 65536.0, (kHighest - x) / 65536.0));
            }
            saved.AddChart(true, false, "C", "Y", 3, 0, 2, 0, 0xFF000000, curve, false);
        }
        const std::string path = folder / ("coordinates" + std::to_string(file) + ".json");
        // Saves all charts, as this container was given no current chart.
        ASSERT_EQ(saved.SaveCharts(path, true), CChartContainerModel::kSaveWritten);
        CChartContainerModel loaded;
        ASSERT_EQ(loaded.LoadCharts(path), 0u) << path;
        ExpectSameCharts(saved, loaded);
        // An ASSERT inside ExpectSameCharts returns from that function alone, so the test looks
        // for failures itself and stops at the first bad file.
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

// Times and levels with every digit a double has come back as they were saved,
// whatever number texts the preset holds.
TEST_F(LoTPreset, TimesAndLevelsLoadBackAsTheyWereSaved)
{
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> time(0, 1440);
    std::uniform_real_distribution<double> level(0, 100);
    CChartContainerModel saved;
    for (int chart = 0; chart < 10; ++chart) {
        std::vector<double> times;
        for (size_t k = 0; k < CChartContainerModel::kMaxPoints; ++k)
            times.push_back(time(random));
        // Loading refuses points whose times go backwards, so the random times are sorted before
        // the curve is built.
        std::sort(times.begin(), times.end());
        std::vector<ChartPoint> curve;
        for (const double x : times)
            curve.push_back(Point(x, level(random), kColourIgnore));
        saved.AddChart(true, false, "C", "Y", 3, 0, 2, 0, 0xFF000000, curve, false);
    }
    const std::string path = folder / "digits.json";
    ASSERT_EQ(saved.SaveCharts(path, true), CChartContainerModel::kSaveWritten);
    CChartContainerModel loaded;
    ASSERT_EQ(loaded.LoadCharts(path), 0u);
    ExpectSameCharts(saved, loaded);

    // Texts of numbers that a parse of the library gets wrong in one way or
    // another: a zero with a large exponent is a zero.
    std::string text = ReadText(path);
    const std::string tension = "\"Tension\": 0.0";
    // If the text were missing, the replace below would get npos as its position and throw.
    ASSERT_NE(text.find(tension), std::string::npos);
    // 0e100 is 0 times 10 to the 100th, so it is zero and must not be refused as too large.
    text.replace(text.find(tension), tension.size(), "\"Tension\": 0e100");
    WriteText(path, text);
    // Loads into the container that already holds the ten charts; they are replaced, so chart 0 is
    // the edited one.
    ASSERT_EQ(loaded.LoadCharts(path), 0u);
    EXPECT_EQ(loaded.GetChart(0)->GetTension(), 0.0f);
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(LoTPreset, SavingAllTakesEveryVisibleChartAndOneTakesTheCurrent)
{
    CChartContainerModel saved;
    ShowCurve(saved, EveryKindOfPoint(), "First");
    ShowCurve(saved, {Point(0, 5, kColourIgnore), Point(20, 6, kColourIgnore)}, "Second");
    ShowCurve(saved, {Point(0, 5, kColourIgnore), Point(20, 6, kColourIgnore)}, "Hidden");
    // ShowCurve left the third chart current. It is hidden here and the second made current, so
    // "all" and "one" give different answers.
    saved.GetChart(2)->SetVisible(false);
    saved.SetCurrentChart(1);
    struct Case {
        bool all;
        std::vector<std::string> names;
    };
    // Saving all takes the two visible charts and leaves out the hidden one; saving one takes the
    // second alone.
    for (const Case& c : {Case{true, {"First", "Second"}}, Case{false, {"Second"}}}) {
        const std::string path = folder / (c.all ? "all.json" : "one.json");
        ASSERT_EQ(saved.SaveCharts(path, c.all), CChartContainerModel::kSaveWritten);
        // A new container has the colour kind 0. The second chart has no coloured point, so
        // loading it alone leaves 0, while the first chart's coordinates turn it into kColourXY.
        CChartContainerModel loaded;
        ASSERT_EQ(loaded.LoadCharts(path), 0u);
        std::vector<std::string> names;
        for (const auto& entry : loaded.GetCharts())
            names.push_back(entry.second->GetName());
        EXPECT_EQ(names, c.names);
        // Everything with no colour: the kind stays.
        EXPECT_EQ(loaded.GetColourKind(), c.all ? kColourXY : 0);
    }
}

TEST_F(LoTPreset, NothingToSaveIsSaidByTheAnswer)
{
    CChartContainerModel container;
    // With no charts at all, even a usable path writes no file.
    EXPECT_EQ(container.SaveCharts(folder / "a.json", true), CChartContainerModel::kSaveNothingToSave);
    ShowCurve(container, EveryKindOfPoint());
    container.GetChart(0)->SetVisible(false);
    // An empty path would normally open the save dialog. The check at the end that no dialog was
    // opened shows that the charts are looked at first, so the user is not asked for a name in
    // vain.
    EXPECT_EQ(container.SaveCharts("", false), CChartContainerModel::kSaveNothingToSave);
    EXPECT_EQ(container.SaveCharts("", true), CChartContainerModel::kSaveNothingToSave);
    container.GetChart(0)->SetVisible(true);
    // The chart is visible again but none is current, so saving one still finds nothing.
    container.SetCurrentChart(-1);
    EXPECT_EQ(container.SaveCharts("", false), CChartContainerModel::kSaveNothingToSave);
    EXPECT_TRUE(main.window.saveDialogs.empty());
    EXPECT_TRUE(dialogs.asked.empty()) << "the view says it";
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(LoTPreset, TheSaveDialogNamesTheFileAndANameWithoutJsonSaysSo)
{
    // Each case gives the path handed in or the dialog's answer, then the expected answer code,
    // whether the user is told, and the file that must be there afterwards.
    struct Case {
        const char* what;
        std::string path;       // empty: the dialog
        uint32_t dialogAnswer;  // 0 chosen, 2 cancelled, 1 failed
        std::string dialogPath;
        uint32_t answer;
        bool told;
        std::string written;
    };
    // A name needs the .json ending, in upper or lower case, and something before it, so ".json"
    // alone is refused. Cancelling is the one refusal that is not reported, since the user chose
    // it.
    const Case cases[] = {
        {"chosen in the dialog", "", 0, "day.json", CChartContainerModel::kSaveWritten, false, "day.json"},
        {"upper case", "", 0, "NIGHT.JSON", CChartContainerModel::kSaveWritten, false, "NIGHT.JSON"},
        {"cancelled", "", 2, "", CChartContainerModel::kSaveNotWritten, false, ""},
        {"no dialog", "", 1, "", CChartContainerModel::kSaveNotWritten, true, ""},
        {"no .json from the dialog", "", 0, "day", CChartContainerModel::kSaveNotWritten, true, ""},
        {"no .json given", "day.txt", 0, "", CChartContainerModel::kSaveNotWritten, true, ""},
        {".json alone", ".json", 0, "", CChartContainerModel::kSaveNotWritten, true, ""},
        {"a folder that is not there", "missing/day.json", 0, "", CChartContainerModel::kSaveNotWritten, true, ""},
    };
    CChartContainerModel container;
    ShowCurve(container, EveryKindOfPoint());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the listing at the end shows what this case wrote and
        // nothing from the one before.
        TempFolder target{"preset-save"};
        // Both records grow from case to case and would otherwise spoil the counts below.
        dialogs.asked.clear();
        main.window.saveDialogs.clear();
        main.window.dialogAnswer = c.dialogAnswer;
        main.window.dialogPath = target / c.dialogPath;
        // An empty path has to stay empty to ask for the dialog; joined to the folder it would
        // become the folder's own path.
        const std::string path = c.path.empty() ? "" : target / c.path;
        EXPECT_EQ(container.SaveCharts(path, false), c.answer);
        if (c.path.empty()) {
            // Opened exactly once: a name without .json is refused and the dialog is not shown
            // again.
            ASSERT_EQ(main.window.saveDialogs.size(), 1u);
            EXPECT_EQ(main.window.saveDialogs.front().title, "Save Charts");
            EXPECT_EQ(main.window.saveDialogs.front().extension, "json");
        } else {
            EXPECT_TRUE(main.window.saveDialogs.empty());
        }
        EXPECT_EQ(dialogs.asked.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(dialogs.asked.front().caption, "Save Charts");
        }
        // Lists the whole folder, so a file left behind by a refused save fails the case too.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(target.Path()))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, c.written.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.written});
    }
}

TEST_F(LoTPreset, AMalformedOrMissingPresetKeepsTheChartShown)
{
    CChartContainerModel good;
    ShowCurve(good, EveryKindOfPoint());
    const std::string goodPath = folder / "good.json";
    ASSERT_EQ(good.SaveCharts(goodPath, false), CChartContainerModel::kSaveWritten);
    std::string goodText;
    // This text is the base of the cases: some add to it or replace a part, the others edit its
    // parsed form.
    ASSERT_TRUE(JSONObject::ReadWholeFile(goodPath, goodText));

    using Edit = std::function<void(rapidjson::Document&)>;
    // Makes an edit that puts a value at a JSON Pointer path. A rapidjson value cannot be copied,
    // but std::function needs a copyable callable, so the lambda shares the value. Each use copies
    // it with the document's own allocator, as the document must own what it holds.
    const auto set = [](const char* pointer, rapidjson::Value value) {
        return Edit([pointer, value = std::make_shared<rapidjson::Value>(std::move(value))](rapidjson::Document& d) {
            rapidjson::Pointer(pointer).Set(d, rapidjson::Value(*value, d.GetAllocator()));
        });
    };
    // Makes an edit that removes the member at a path, so that a required part is missing.
    const auto erase = [](const char* pointer) {
        return Edit([pointer](rapidjson::Document& d) { rapidjson::Pointer(pointer).Erase(d); });
    };
    // The good preset with another text for the first chart's tension.
    const auto withTension = [&goodText](const std::string& number) {
        // The 0.25 comes from ShowCurve. The number is replaced as text because 1e400 does not fit
        // a double and could not be set as a value.
        const std::string tension = "\"Tension\": 0.25";
        std::string text = goodText;
        EXPECT_NE(text.find(tension), std::string::npos);
        return text.replace(text.find(tension), tension.size(), "\"Tension\": " + number);
    };
    // A case uses either its edit or its text; when there is an edit, the text is ignored.
    struct Case {
        const char* what;
        Edit edit;           // on the good preset
        std::string text;    // or the whole text
        uint32_t reason;
    };
    // Each case spoils one thing, so the reason is clear. A level of 150 is above 100 yet no
    // special level, and 51201.5 is refused since a special level must be whole. With MaxX at 1000
    // the last point at 1440 is outside. Trailing spaces are valid JSON, so size alone refuses the
    // padded preset. The nested brackets parse as an array and fail like the plain "[]"; the
    // parser has to get through 100000 levels first.
    const Case cases[] = {
        {"not JSON", {}, "{\"Charts\": ", kPresetNotJson},
        {"trailing text", {}, goodText + "x", kPresetNotJson},
        {"an array", {}, "[]", kPresetLayout},
        {"no charts", erase("/Charts"), "", kPresetLayout},
        {"no container", erase("/Charts/Container"), "", kPresetLayout},
        {"no chart data", erase("/Charts/Chart/0/Chart_Data"), "", kPresetLayout},
        {"a point without Y", erase("/Charts/Chart/0/Chart_Data/Pnt/1/Y"), "", kPresetLayout},
        {"a name that is a number", set("/Charts/Chart/0/Name", rapidjson::Value(3)), "", kPresetLayout},
        {"visibility as text", set("/Charts/Chart/0/Chart_Visuals/Visibility", rapidjson::Value("true")), "",
         kPresetLayout},
        {"a fraction for a count", set("/Charts/Chart/0/Chart_Data/DataPnts_Nmb", rapidjson::Value(5.5)), "",
         kPresetLayout},
        {"a point that is no object", set("/Charts/Chart/0/Chart_Data/Pnt/2", rapidjson::Value(1)), "",
         kPresetLayout},
        {"a level of 150", set("/Charts/Chart/0/Chart_Data/Pnt/1/Y", rapidjson::Value(150.0)), "", kPresetValue},
        {"a level below 0", set("/Charts/Chart/0/Chart_Data/Pnt/1/Y", rapidjson::Value(-1.0)), "", kPresetValue},
        {"a special level with a fraction", set("/Charts/Chart/0/Chart_Data/Pnt/3/Y", rapidjson::Value(51201.5)),
         "", kPresetValue},
        {"a red of 256", set("/Charts/Chart/0/Chart_Colors/Red", rapidjson::Value(256)), "", kPresetValue},
        {"a pen of width 0", set("/Charts/Chart/0/Chart_Visuals/PenWidth", rapidjson::Value(0.0)), "",
         kPresetValue},
        {"a time base of 3", set("/Charts/Chart/0/Chart_Data/Pnt/0/PointType", rapidjson::Value(3)), "",
         kPresetValue},
        {"an x of 2", set("/Charts/Chart/0/Chart_Data/Pnt/1/ColourX", rapidjson::Value(2.0)), "", kPresetValue},
        {"a precision of 18", set("/Charts/Container/Precision_X", rapidjson::Value(18)), "", kPresetValue},
        {"a range the wrong way round", set("/Charts/Chart/0/Chart_Data/MinX", rapidjson::Value(1500.0)), "",
         kPresetValue},
        {"a count that disagrees", set("/Charts/Chart/0/Chart_Data/DataPnts_Nmb", rapidjson::Value(4)), "",
         kPresetCount},
        {"an index out of place", set("/Charts/Chart/0/Chart_Data/Pnt/2/Idx", rapidjson::Value(7)), "",
         kPresetCount},
        {"a total that disagrees", set("/Charts/ChartNmb/Total", rapidjson::Value(2)), "", kPresetCount},
        {"points out of order", set("/Charts/Chart/0/Chart_Data/Pnt/3/X", rapidjson::Value(20.0)), "",
         kPresetOrder},
        {"a point past the range", set("/Charts/Chart/0/Chart_Data/MaxX", rapidjson::Value(1000.0)), "",
         kPresetOrder},
        {"no chart",
         [](rapidjson::Document& d) {
             rapidjson::Pointer("/Charts/Chart").Set(d, rapidjson::Value(rapidjson::kArrayType));
             // The total goes to 0 with the emptied list, otherwise the preset would also have a
             // count that disagrees.
             rapidjson::Pointer("/Charts/ChartNmb/Total").Set(d, 0);
         },
         "", kPresetNoChart},
        {"one point",
         [](rapidjson::Document& d) {
             rapidjson::Value& list = *rapidjson::Pointer("/Charts/Chart/0/Chart_Data/Pnt").Get(d);
             while (list.Size() > 1)
                 list.PopBack();
             // Count and range follow the one point left, at time 0, so that too few points is
             // what remains wrong.
             rapidjson::Pointer("/Charts/Chart/0/Chart_Data/DataPnts_Nmb").Set(d, 1);
             rapidjson::Pointer("/Charts/Chart/0/Chart_Data/MaxX").Set(d, 0.0);
         },
         "", kPresetPointCount},
        {"a hundred points",
         [](rapidjson::Document& d) {
             // Grows the list from 5 to 100 points by copying the last. The copies share time
             // 1440, which is still in order, and each gets its place as Idx: the first copy is 5,
             // the size before it is added.
             rapidjson::Value& list = *rapidjson::Pointer("/Charts/Chart/0/Chart_Data/Pnt").Get(d);
             while (list.Size() < 100) {
                 rapidjson::Value copy(list[list.Size() - 1], d.GetAllocator());
                 copy["Idx"].SetInt(static_cast<int>(list.Size()));
                 // PushBack moves the value into the list, so a new copy is made on each round.
                 list.PushBack(copy, d.GetAllocator());
             }
             rapidjson::Pointer("/Charts/Chart/0/Chart_Data/DataPnts_Nmb").Set(d, 100);
         },
         "", kPresetPointCount},
        {"too large", {}, goodText + std::string(CLoTPresetFile::kMaxPresetBytes, ' '), kPresetTooLarge},
        {"deeply nested", {}, std::string(100000, '[') + std::string(100000, ']'), kPresetLayout},
        {"a tension beyond a double", {}, withTension("1e400"), kPresetNotJson},
        {"a tension below a double's range", {}, withTension("128.74836467836484838364836483643636483648e-336"),
         kPresetNotJson},
    };
    CChartContainerModel shown;
    const std::vector<ChartPoint> curve = {Point(0, 10, kColourXY, 0.2, 0.2), Point(10, 20, kColourXY, 0.3, 0.2)};
    ShowCurve(shown, curve, "Shown");
    // The second point is selected, so a load that reset the selection to the first would be
    // noticed.
    shown.SelectPoint(1);
    // A second container with the same curve serves as the reference, since the shown one is what
    // the loads work on.
    CChartContainerModel before;
    ShowCurve(before, curve, "Shown");
    // All cases load into the same container, so damage done by one would also show in those after
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        if (c.edit) {
            rapidjson::Document document;
            // The good text is parsed anew for each case, so the edits do not add up.
            document.Parse(goodText.c_str());
            ASSERT_FALSE(document.HasParseError());
            c.edit(document);
            text = JSONObject::ToPrettyText(document);
        }
        const std::string path = folder / "bad.json";
        WriteText(path, text);
        CaptureLog();
        EXPECT_EQ(shown.LoadCharts(path), c.reason);
        ExpectSameCharts(before, shown);
        // These cover what ExpectSameCharts leaves out: current chart, selected point, entry and
        // colour kind. Most of the bad presets hold a coloured point, so the kind would change if
        // it were set before the preset is accepted.
        EXPECT_EQ(shown.GetCurrentChartIndex(), 0);
        EXPECT_EQ(shown.GetCurrentPointIndex(), 1);
        EXPECT_NE(shown.GetCurrentChartNode(), nullptr);
        EXPECT_EQ(shown.GetColourKind(), kColourTemperature);
        // The log names the path and the reason's number, in exactly one line for the load.
        EXPECT_EQ(LinesContaining("LoadCharts (" + path + ") failed with reason " + std::to_string(c.reason) + "!")
                      .size(),
                  1u);
    }
    // A file that is not there.
    EXPECT_EQ(shown.LoadCharts(folder / "absent.json"), kPresetNoFile);
    // A missing file has its own reason and, like the others, leaves the chart alone and asks the
    // user nothing.
    ExpectSameCharts(before, shown);
    EXPECT_TRUE(dialogs.asked.empty()) << "only the log hears of it";
}

} // namespace
