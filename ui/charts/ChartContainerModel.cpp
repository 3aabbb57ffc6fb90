/*
 * Holds a set of charts keyed by index, along with the selection, picks, zoom and start marker
 * that go with them, and carries out the edits made to their points. Point edits work on the
 * current chart's own vector, keep x values in order, then bring the picked copies up to date,
 * mark the data changed through the owner and notify about the chart. Most of them compare the
 * points before and after, so an edit without effect reports nothing. Loading reads into a
 * temporary container and takes its charts over only on success, so a failed read leaves the
 * present charts alone.
 */
#include "ui/charts/ChartContainerModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "settings/UserNotification.h"
#include "ui/charts/ChartFileReaders.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTChartOwner.h"
#include "ui/charts/LoTPresetFile.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/ObjectRefs.h"

namespace {

// Limits for a converted colour temperature. In kelvin, 20 mirek is 50000 K and 600 mirek is about
// 1667 K.
constexpr double kMinMirek = 20.0;
constexpr double kMaxMirek = 600.0;

// A point's colour in another kind; kinds other than xy and colour
// temperature, and conversions without an answer, leave it as it is.
void ConvertColour(ChartPoint& point, uint8_t kind)
{
    const ColourValue& colour = point.colour;
    if (colour.GetKind() == kind)
        return;
    // Built separately because colour refers to the point's own value; the point is written once,
    // at the end, when the conversion has succeeded.
    ColourValue converted;
    if (kind == kColourTemperature && colour.GetKind() == kColourXY) {
        double mirek = 0;
        if (!XYToMirek(colour.GetX(), colour.GetY(), mirek))
            return;
        // Adding 0.5 before the cast rounds to the nearest whole number: 153.6 becomes 154.1 and
        // is stored as 154. The clamp must come before the cast, as a double outside the range of
        // uint16_t has no defined conversion.
        converted.SetMirek(static_cast<uint16_t>(std::clamp(mirek + 0.5, kMinMirek, kMaxMirek)));
    } else if (kind == kColourXY && colour.GetKind() == kColourTemperature) {
        const uint32_t kelvin = colour.GetKelvin();
        double x = 0;
        double y = 0;
        // Mirek is a million divided by kelvin, so 4000 K is 250 mirek. Zero kelvin is turned away
        // first to avoid dividing by it.
        if (kelvin == 0 || !MirekToXY(1000000.0 / kelvin, x, y))
            return;
        converted.SetXY(x, y);
    } else {
        return;
    }
    point.SetColour(converted);
}

} // namespace

CChartContainerModel::CChartContainerModel() : m_FormatterX(FormatChartValue) {}

CChartContainerModel::~CChartContainerModel() = default;

// The map owns the chart, so the pointer is good only until that chart is removed or the container
// is emptied. An unknown index, -1 included, gives null.
CChart* CChartContainerModel::GetChart(int32_t index) const
{
    const ChartMap::const_iterator found = m_Charts.find(index);
    return found != m_Charts.end() ? found->second.get() : nullptr;
}

const std::vector<ChartPoint>* CChartContainerModel::GetChartPoints(int32_t index) const
{
    const CChart* chart = GetChart(index);
    return chart != nullptr ? &chart->GetPoints() : nullptr;
}

// Returns the new chart's index, or -1 if none could be added. The points are copied and may come
// in any order. The current chart is not changed by adding one.
int32_t CChartContainerModel::AddChart(bool visible, bool addFlag, const std::string& name,
                                       const std::string& axisYName, int32_t precisionY, int32_t dashStyle,
                                       float penWidth, float tension, uint32_t colour,
                                       const std::vector<ChartPoint>& points, bool redraw)
{
    if (!m_Charts.empty() && m_Charts.rbegin()->first == std::numeric_limits<int32_t>::max())
        return -1; // no index above the highest
    // One above the highest index in use; gaps are not filled. With charts 0, 1 and 4 the next is
    // 5, and if 4 is removed first the next is 2.
    const int32_t index = m_Charts.empty() ? 0 : m_Charts.rbegin()->first + 1;
    auto chart = std::make_unique<CLoTChart>();
    chart->SetIndex(index);
    // The suffix is appended until the name is free, so that no two charts
    // share a name: a chart file written from the container then reads back
    // with the names it was written with.
    const std::string suffix = "_" + std::to_string(index);
    std::string unique = name.empty() ? "Cnart" + suffix : name;
    // With a chart "A" already present, index 3 gives "A_3", and "A_3_3" if that is taken too. The
    // lookup also brings the name index up to date, which the check after SetName relies on.
    while (GetChartIndexByName(unique) >= 0)
        unique += suffix;
    chart->SetName(unique);
    // The loop above left the index whole; only this naming came since.
    const bool indexWhole = m_bNamesIndexed && CChart::NameChanges() == m_NamesIndexedAt + 1;
    chart->SetVisible(visible);
    chart->SetAddFlag(addFlag);
    chart->SetAxisYName(axisYName);
    chart->SetPrecisionY(precisionY);
    chart->SetDashStyle(dashStyle);
    chart->SetPenWidth(penWidth);
    chart->SetTension(tension);
    chart->SetColour(colour);
    std::vector<ChartPoint>& own = chart->GetPoints();
    own = points;
    // The rest of the code expects ascending x: neighbours bound a move, and the first and last
    // points give the range. A stable sort keeps points with equal x in the order they were given,
    // which matters for two levels at one time.
    std::stable_sort(own.begin(), own.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    if (!own.empty())
        chart->SetRangeX(own.front().x, own.back().x);
    chart->SetRangeY(0.0, 100.0);
    if (!m_Charts.emplace(index, std::move(chart)).second)
        return -1;
    // When the name index was whole, the new name is added to it and the change count taken over,
    // so adding many charts in a row does not rebuild the index for each. Otherwise the flag is
    // false and the next lookup rebuilds it.
    m_bNamesIndexed = indexWhole;
    if (indexWhole) {
        m_NameIndex.emplace(unique, index);
        m_NamesIndexedAt = CChart::NameChanges();
    }
    NotifyChartsChanged(index);
    if (redraw)
        Redraw();
    return index;
}

void CChartContainerModel::RemoveChart(int32_t index, bool redraw)
{
    if (m_Charts.erase(index) == 0)
        return;
    // Removing a chart does not rename one, so the change count need not move; without clearing
    // the flag a lookup could still find the removed index.
    m_bNamesIndexed = false;
    // The picks and the current point are positions in the current chart's points and mean nothing
    // once that chart has gone.
    if (m_CurrentChart == index) {
        m_CurrentChart = -1;
        m_CurrentPoint = -1;
        m_Picks.clear();
        m_RangePickFirst = -1;
    }
    // The next curve shown starts with everything in view.
    if (m_Charts.empty())
        ForgetZoom();
    NotifyChartsChanged(index);
    if (redraw)
        Redraw();
}

// Passes -1 to the notification, which stands for no single chart, and sends it only if there was
// a chart to remove.
void CChartContainerModel::RemoveAllCharts(bool redraw)
{
    const bool had = !m_Charts.empty();
    m_Charts.clear();
    m_bNamesIndexed = false;
    m_CurrentChart = -1;
    m_CurrentPoint = -1;
    m_Picks.clear();
    m_RangePickFirst = -1;
    ForgetZoom();
    if (had)
        NotifyChartsChanged(-1);
    if (redraw)
        Redraw();
}

// With keepCharts the charts stay but the selection, picks, zoom and names are still cleared. The
// move modes, the option flag and the start marker survive unless viewSettings is set, which is
// how loading new charts keeps them. No redraw is made here; that is left to the caller.
void CChartContainerModel::ResetContainer(bool keepCharts, bool viewSettings)
{
    if (!keepCharts)
        RemoveAllCharts(false);
    m_Name.clear();
    m_AxisXName.clear();
    m_PrecisionX = 3;
    m_ColourKind = 0;
    m_CurrentChart = -1;
    m_CurrentPoint = -1;
    m_Picks.clear();
    rangePickMode = 0;
    m_RangePickFirst = -1;
    ForgetZoom();
    m_bDraggingStartMarker = false;
    if (viewSettings) {
        moveMode1 = 0;
        moveMode2 = 0;
        optionFlag = 0;
        startTimeOfDay = -1.0;
        m_StartMarker = -1.0;
    }
}

// Rebuilds the name index only when it may be out of date: after the charts here were swapped or
// removed, which clears the flag, or after a name change, which shows in the count. The count
// belongs to the class and not to one container, so a renaming elsewhere costs a rebuild but
// cannot give a wrong answer.
void CChartContainerModel::IndexNames() const
{
    const uint64_t changes = CChart::NameChanges();
    if (m_bNamesIndexed && changes == m_NamesIndexedAt)
        return;
    m_NameIndex.clear();
    for (const auto& [index, chart] : m_Charts)
        m_NameIndex.emplace(chart->GetName(), index);
    m_bNamesIndexed = true;
    m_NamesIndexedAt = changes;
}

int32_t CChartContainerModel::GetChartIndexByName(const std::string& name) const
{
    // The entries are ordered by name and then by index, so searching from the smallest possible
    // index lands on the first entry of that name, if there is one. The entry found may belong to
    // a later name, hence the comparison below.
    IndexNames();
    // Of charts that share a name, the lowest index, as a walk in index order finds it.
    const auto found = m_NameIndex.lower_bound({name, std::numeric_limits<int32_t>::min()});
    return found != m_NameIndex.end() && found->first == name ? found->second : -1;
}

// An index of -1 asks for the first chart, in index order, that is visible and has points. Any
// other index asks about that chart alone, with no fallback to another.
CChart* CChartContainerModel::FindVisibleChartWithPoints(int32_t index) const
{
    const auto fits = [](const CChart& chart) { return chart.IsVisible() && chart.HasPoints(); };
    if (index != -1) {
        CChart* chart = GetChart(index);
        return chart != nullptr && fits(*chart) ? chart : nullptr;
    }
    for (const auto& entry : m_Charts)
        if (fits(*entry.second))
            return entry.second.get();
    return nullptr;
}

void CChartContainerModel::SetAxisXName(const std::string& name, bool redraw)
{
    m_AxisXName = name;
    if (redraw)
        Redraw();
}

void CChartContainerModel::SetAxisNames(int32_t chartIndex, const std::string& axisXName,
                                        const std::string& axisYName)
{
    m_AxisXName = axisXName;
    if (CChart* chart = GetChart(chartIndex))
        chart->SetAxisYName(axisYName);
}

void CChartContainerModel::SetPrecisionX(int32_t precision, bool redraw)
{
    m_PrecisionX = precision;
    if (redraw)
        Redraw();
}

// The formatter can be empty, and calling an empty std::function would throw, so the default
// formatting stands in for it.
std::string CChartContainerModel::FormatX(double x) const
{
    return m_FormatterX ? m_FormatterX(x, m_PrecisionX, 0) : FormatChartValue(x, m_PrecisionX, 0);
}

// Only the current chart's points are converted; other charts keep the colours they have. Nothing
// is redrawn or marked as changed here.
void CChartContainerModel::SetColourKind(uint8_t kind, bool convert)
{
    if (kind == m_ColourKind)
        return;
    m_ColourKind = kind;
    if (!convert)
        return;
    if (CChart* chart = GetCurrentChart())
        for (ChartPoint& point : chart->GetPoints())
            ConvertColour(point, kind);
}

void CChartContainerModel::SetCurrentChart(int32_t index)
{
    if (index == m_CurrentChart)
        return;
    // An index without a chart clears the selection. The point and the picks go in either case, as
    // they are positions in the chart that was current before.
    m_CurrentChart = GetChart(index) != nullptr ? index : -1;
    m_CurrentPoint = -1;
    m_Picks.clear();
}

// Checks the position against the size on each call, because the points are handed out by
// reference and can shrink while m_CurrentPoint stays. Code that indexes with m_CurrentPoint
// should ask this first.
bool CChartContainerModel::HasCurrentPoint() const
{
    const CChart* chart = GetCurrentChart();
    return chart != nullptr && m_CurrentPoint >= 0 && static_cast<size_t>(m_CurrentPoint) < chart->GetPoints().size();
}

// An index out of range leaves the selection as it was, so this cannot be used to clear it. The
// owner hears only of a real change.
void CChartContainerModel::SelectPoint(int32_t index)
{
    const CChart* chart = GetCurrentChart();
    if (chart == nullptr || index < 0 || static_cast<size_t>(index) >= chart->GetPoints().size())
        return;
    if (index == m_CurrentPoint)
        return;
    m_CurrentPoint = index;
    if (m_pOwner != nullptr)
        m_pOwner->OnChartPointChanged(false);
}

// Returns 0 on success, or the reader's status with this container untouched. Nothing is selected
// afterwards, unlike after LoadCharts.
int32_t CChartContainerModel::ReplaceContainerCharts(const std::string& path)
{
    DIAG_LOG(DF_UI, DL_WARNING, 0, "ReplaceContainerCharts from file %s", path.c_str());
    CChartContainerModel temporary;
    const int32_t status = ReadChartFile(path, temporary);
    if (status != 0) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "ReplaceContainerCharts (%s) failed with reason %u!", path.c_str(),
                 static_cast<uint32_t>(status));
        return status;
    }
    TakeChartsOf(temporary);
    Redraw();
    return 0;
}

// Moves the charts themselves, so pointers to them stay good while their container changes. The
// reset must come first, since it empties m_Charts and would otherwise throw away what was just
// taken.
void CChartContainerModel::TakeChartsOf(CChartContainerModel& other)
{
    ResetContainer(false, false);
    m_Charts = std::move(other.m_Charts);
    // A moved-from container is only promised to be in some valid state; clearing it makes sure
    // that the other one is empty.
    other.m_Charts.clear();
    // Charts changed hands without being renamed, so the change count alone would not show either
    // container that its name index is stale.
    m_bNamesIndexed = false;
    other.m_bNamesIndexed = false;
    m_Name = other.m_Name;
    m_AxisXName = other.m_AxisXName;
    m_PrecisionX = other.m_PrecisionX;
    NotifyChartsChanged(-1);
}

namespace {

constexpr const char* kModule = "ChartContainerModel.cpp";
// Share of the shown range that one key press moves the view by.
constexpr double kPanShare = 0.01;
// Share of the shown range cut from each side by one zoom step, leaving 80 percent of it.
constexpr double kZoomShare = 0.1;
// Top of the ordinary levels. SetPointLevel can store special values above it.
constexpr double kMaxLevel = 100.0;
// The preset save dialog's file filter.
constexpr const char* kPresetFilter = "LoT JSON file (*.json)|*.json|";
// What the user is told of a preset save that wrote nothing.
constexpr const char* kNoJsonText = "The charts were not saved: a preset's file name must end in \".json\".";
constexpr const char* kNotWrittenText = "The charts could not be saved to ";
constexpr const char* kNoDialogText = "The charts were not saved: no save dialog could be shown.";

// A file name of more than the extension, ending in it in any letter case.
bool EndsWithJson(const std::string& path)
{
    const std::string extension = CChartContainerModel::kPresetExtension;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A bare ".json" has no name before the extension and is refused, while "a.JSON" passes.
    if (name.size() <= extension.size())
        return false;
    const std::string end = name.substr(name.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
        // The casts are needed because std::tolower is undefined for negative values, which a
        // plain char can have for bytes beyond ASCII.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Points that keep the previous level show the level of the point before
// them: after a level changed at from, those that follow it take it on.
void FollowKeptLevels(std::vector<ChartPoint>& points, size_t from)
{
    for (size_t i = from + 1; i < points.size() && points[i].signFlag; ++i)
        points[i].y = points[i - 1].y;
}

bool SamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b)
{
    // The form of std::equal with both ends also compares the lengths. The values are compared
    // exactly, so even a tiny change in time counts as a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ChartPoint& p, const ChartPoint& q) {
        return p.x == q.x && p.y == q.y && p.signFlag == q.signFlag && p.colour.GetWord() == q.colour.GetWord();
    });
}

// The xy distance between two points' colours; 0 unless both are xy.
double ColourStep(const ChartPoint& a, const ChartPoint& b)
{
    if (a.colour.GetKind() != kColourXY || b.colour.GetKind() != kColourXY)
        return 0.0;
    return std::hypot(b.colour.GetX() - a.colour.GetX(), b.colour.GetY() - a.colour.GetY());
}

// Maps x from [from0, from1] onto [to0, to1]; a span of nothing maps to to0.
double Rescale(double x, double from0, double from1, double to0, double to1)
{
    // Written as a negation so that a NaN bound ends here too. In the ordinary case Rescale(50, 0,
    // 100, 0, 120) gives 0 + 50 * 120 / 100 = 60.
    if (!(from1 > from0))
        return to0;
    return to0 + (x - from0) * (to1 - to0) / (from1 - from0);
}

} // namespace

// Null for an index without a chart and also for a chart of another class, so callers need a
// single check for both.
CLoTChart* CChartContainerModel::GetLoTChart(int32_t index) const { return dynamic_cast<CLoTChart*>(GetChart(index)); }

CLoTChart* CChartContainerModel::GetCurrentLoTChart() const { return GetLoTChart(m_CurrentChart); }

void CChartContainerModel::SetPickedPoints(int32_t chartIndex, const PickedPoints& picks)
{
    if (chartIndex < 0 || chartIndex != m_CurrentChart)
        return;
    m_Picks = picks;
    Refresh();
}

// A chart index of -1 clears all picks, whatever the other arguments say. Otherwise a call for a
// chart that is not current is ignored, since the picks belong to the current one.
void CChartContainerModel::TogglePickedPoint(int32_t chartIndex, int32_t pointIndex, const ChartPoint& point,
                                             bool picked)
{
    if (chartIndex == -1) {
        m_Picks.clear();
    } else {
        if (chartIndex != m_CurrentChart)
            return;
        if (picked)
            m_Picks[pointIndex] = point;
        else
            m_Picks.erase(pointIndex);
    }
    Refresh();
}

// Gives the inclusive range from the lowest to the highest pick, or the whole chart when nothing
// is picked. Points between count even if they are not picked: picks 2 and 5 give 2 to 5. The
// outputs are untouched when it returns false.
bool CChartContainerModel::GetPickedRange(int32_t& first, int32_t& last) const
{
    const CChart* chart = GetCurrentChart();
    if (chart == nullptr || !chart->HasPoints())
        return false;
    const int32_t end = static_cast<int32_t>(chart->GetPoints().size()) - 1;
    first = 0;
    last = end;
    if (!m_Picks.empty()) {
        // Picks are not trimmed whenever the points change, so an index may lie beyond the last
        // point; clamping keeps the result usable as a position.
        first = std::clamp(m_Picks.begin()->first, 0, end);
        last = std::clamp(m_Picks.rbegin()->first, 0, end);
    }
    return true;
}

// Takes two calls to pick a range. The first, when armed, remembers its point and picks it alone;
// the second picks everything between the two and turns the mode off. The order does not matter: 5
// and then 2 picks 2 to 5. Returns false if the mode is off or the index has no point.
bool CChartContainerModel::PickRangePoint(int32_t index)
{
    const CChart* chart = GetCurrentChart();
    if (chart == nullptr || index < 0 || static_cast<size_t>(index) >= chart->GetPoints().size())
        return false;
    const std::vector<ChartPoint>& points = chart->GetPoints();
    if (rangePickMode == kRangePickArmed) {
        m_Picks.clear();
        m_Picks[index] = points[static_cast<size_t>(index)];
        m_RangePickFirst = index;
        rangePickMode = kRangePickFirst;
    } else if (rangePickMode == kRangePickFirst) {
        // A first pick the chart no longer has (its point deleted meanwhile) counts as this one.
        const int32_t first = m_RangePickFirst >= 0 && static_cast<size_t>(m_RangePickFirst) < points.size()
                                  ? m_RangePickFirst
                                  : index;
        const int32_t from = std::min(first, index);
        const int32_t to = std::max(first, index);
        m_Picks.clear();
        for (int32_t i = from; i <= to; ++i)
            m_Picks[i] = points[static_cast<size_t>(i)];
        m_RangePickFirst = -1;
        rangePickMode = kRangePickOff;
    } else {
        return false;
    }
    SelectPoint(index);
    Refresh();
    return true;
}

// Covers the visible charts that have points. With none it returns false and leaves low and high
// as they were.
bool CChartContainerModel::GetFullRangeX(double& low, double& high) const
{
    bool found = false;
    for (const auto& entry : m_Charts) {
        const CChart& chart = *entry.second;
        if (!chart.IsVisible() || !chart.HasPoints())
            continue;
        // A chart's set range and its points can differ, so the wider of the two is taken. The
        // first and last points are enough because x is ascending.
        const double chartLow = std::min(chart.GetMinX(), chart.GetPoints().front().x);
        const double chartHigh = std::max(chart.GetMaxX(), chart.GetPoints().back().x);
        low = found ? std::min(low, chartLow) : chartLow;
        high = found ? std::max(high, chartHigh) : chartHigh;
        found = true;
    }
    return found;
}

bool CChartContainerModel::GetVisibleRangeX(double& low, double& high) const
{
    if (!GetFullRangeX(low, high))
        return false;
    if (IsZoomed()) {
        low = m_ViewLowX;
        high = m_ViewHighX;
    }
    return true;
}

// The left key moves the view to later times and the right key to earlier ones.
void CChartContainerModel::OnKey(uint32_t key)
{
    if (key != kKeyLeft && key != kKeyRight)
        return;
    double low = 0;
    double high = 0;
    if (!GetVisibleRangeX(low, high))
        return;
    double shift = (high - low) * kPanShare;
    // Earlier times stop at 0.
    if (key == kKeyRight)
        shift = -std::min(shift, std::max(low, 0.0));
    if (!(shift != 0.0))
        return;
    m_ViewLowX = low + shift;
    m_ViewHighX = high + shift;
    // Marks the view as having its own bounds. A view that was zoomed in keeps that state, and
    // moving adds no step to the history.
    if (m_ZoomState == kZoomNone)
        m_ZoomState = kZoomMoved;
    NotifyChartsChanged(-1);
}

void CChartContainerModel::ZoomIn()
{
    double low = 0;
    double high = 0;
    if (!GetVisibleRangeX(low, high) || !(high > low))
        return;
    // Half the new width is 0.4 of the old one: 0 to 1000 gives 400, so around the centre 500 the
    // view becomes 100 to 900. A current point takes the place of the middle as centre.
    const double half = (high - low) * (0.5 - kZoomShare);
    double centre = (low + high) / 2;
    if (HasCurrentPoint())
        centre = GetCurrentChart()->GetPoints()[static_cast<size_t>(m_CurrentPoint)].x;
    // Remembers the view before this step. The full view is saved without bounds, so going back to
    // it follows the charts' range as it is then and not as it was when zooming in.
    m_ZoomHistory.push_back(m_ZoomState == kZoomNone ? ZoomStep{kZoomNone, 0.0, 0.0} : ZoomStep{m_ZoomState, low, high});
    m_ViewLowX = centre - half;
    m_ViewHighX = centre + half;
    m_ZoomState = kZoomedIn;
    NotifyChartsChanged(-1);
}

void CChartContainerModel::ZoomBack()
{
    // With no steps left, a view that was only moved still goes back to the full range. From the
    // full range there is nothing to undo.
    if (m_ZoomHistory.empty()) {
        if (m_ZoomState == kZoomNone)
            return;
        m_ZoomState = kZoomNone;
    } else {
        const ZoomStep step = m_ZoomHistory.back();
        m_ZoomHistory.pop_back();
        m_ZoomState = step.state;
        m_ViewLowX = step.low;
        m_ViewHighX = step.high;
    }
    NotifyChartsChanged(-1);
}

void CChartContainerModel::ZoomReset()
{
    ForgetZoom();
    NotifyChartsChanged(-1);
}

void CChartContainerModel::ForgetZoom()
{
    m_ZoomHistory.clear();
    m_ZoomState = kZoomNone;
}

void CChartContainerModel::SetDataChanged(bool changed)
{
    if (m_pOwner != nullptr)
        m_pOwner->SetDataChanged(changed);
}

// Returns false with nothing changed if there is no current point, if it is the first one, if too
// few points would remain, or if the owner refuses the deletion of the last one. The chart's own x
// range is not narrowed.
bool CChartContainerModel::DeleteCurrentPoint(bool refresh)
{
    CChart* chart = GetCurrentChart();
    if (!HasCurrentPoint())
        return false;
    std::vector<ChartPoint>& points = chart->GetPoints();
    const size_t index = static_cast<size_t>(m_CurrentPoint);
    if (index == 0 || points.size() <= kMinPoints)
        return false;
    // Asked before anything is changed, so a refusal needs no undoing. Without an owner the
    // deletion goes ahead unasked.
    if (index + 1 == points.size() && m_pOwner != nullptr && !m_pOwner->ConfirmDeleteLastPoint())
        return false;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    // A point that kept the deleted one's level now keeps the one before.
    if (index < points.size() && points[index].signFlag)
        FollowKeptLevels(points, index - 1);
    ShiftPicks(static_cast<int32_t>(index), -1);
    // The point before the deleted one becomes current. It exists, because index 0 was turned away
    // above.
    m_CurrentPoint = static_cast<int32_t>(index) - 1;
    SetDataChanged(true);
    NotifyChartsChanged(m_CurrentChart);
    if (m_pOwner != nullptr)
        m_pOwner->OnChartPointChanged(false);
    if (refresh) {
        RefreshDataLabel();
        Refresh();
    }
    return true;
}

bool CChartContainerModel::AddPointAfterCurrent(bool refresh)
{
    CLoTChart* chart = GetCurrentLoTChart();
    if (chart == nullptr || !HasCurrentPoint())
        return false;
    std::vector<ChartPoint>& points = chart->GetPoints();
    if (points.size() >= kMaxPoints) {
        ShowWarning(FillTextFormat(GetLang().GetText(kTooManyPointsText), std::to_string(kTooManyPointsNumber)),
                    GetLang().GetText(kTooManyPointsTitle));
        return false;
    }
    const size_t index = static_cast<size_t>(m_CurrentPoint);
    // Made as a separate value before the insert, which may move the vector's storage.
    const ChartPoint added = chart->MakePointAfter(index);
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(index + 1), added);
    // Widens the x range when the new point lies beyond it, so that the range still covers the
    // points.
    if (added.x > chart->GetMaxX())
        chart->SetRangeX(chart->GetMinX(), added.x);
    // Picks from the new position on move up by one to stay with their points; the new point
    // itself is not picked.
    ShiftPicks(static_cast<int32_t>(index + 1), 1);
    m_CurrentPoint = static_cast<int32_t>(index + 1);
    SetDataChanged(true);
    NotifyChartsChanged(m_CurrentChart);
    if (m_pOwner != nullptr)
        m_pOwner->OnChartPointChanged(false);
    if (refresh) {
        RefreshDataLabel();
        Refresh();
    }
    return true;
}

void CChartContainerModel::Refresh()
{
    DIAG_LOG(DF_UI, DL_WARNING, 0, "ChartContainer window refreshed");
    Redraw();
}

bool CChartContainerModel::GetLinkFlag() const
{
    const CLoTChart* chart = GetCurrentLoTChart();
    return chart != nullptr && chart->GetLinkFlag();
}

void CChartContainerModel::SetLinkFlag(bool link, bool notify)
{
    CLoTChart* chart = GetCurrentLoTChart();
    if (chart == nullptr)
        return;
    chart->SetLinkFlag(link);
    if (notify)
        NotifyChartsChanged(m_CurrentChart);
}

bool CChartContainerModel::GetLockFlag() const
{
    const CLoTChart* chart = GetCurrentLoTChart();
    return chart != nullptr && chart->GetLockFlag();
}

void CChartContainerModel::SetLockFlag(bool lock, bool notify)
{
    CLoTChart* chart = GetCurrentLoTChart();
    if (chart == nullptr)
        return;
    chart->SetLockFlag(lock);
    if (notify)
        NotifyChartsChanged(m_CurrentChart);
}

bool CChartContainerModel::SpaceEvenlyByColour() { return SpaceEvenly(true); }

bool CChartContainerModel::SpaceEvenlyInTime() { return SpaceEvenly(false); }

// Moves the inner points of the picked range and leaves its two ends in place, which is why it
// takes at least three points. Points at 0, 10 and 100 spaced in time end up at 0, 50 and 100.
bool CChartContainerModel::SpaceEvenly(bool byColour)
{
    CChart* chart = GetCurrentChart();
    int32_t first = 0;
    int32_t last = 0;
    if (chart == nullptr || !GetPickedRange(first, last) || last - first + 1 < 3)
        return false;
    std::vector<ChartPoint>& points = chart->GetPoints();
    const size_t from = static_cast<size_t>(first);
    const size_t to = static_cast<size_t>(last);
    // Each step's share of the range's time: equal, or its colour change.
    std::vector<double> steps(to - from, 1.0);
    // Steps of 0.1 and 0.3 in xy over a span of 100 put the middle point at 25. A step between
    // colours that are not both xy counts as 0, so a range without any xy change gives a total of
    // 0 and is refused below.
    if (byColour)
        for (size_t i = from; i < to; ++i)
            steps[i - from] = ColourStep(points[i], points[i + 1]);
    double total = 0;
    for (double step : steps)
        total += step;
    if (!(total > 0))
        return false;
    const std::vector<ChartPoint> before = points;
    const double start = points[from].x;
    const double span = points[to].x - start;
    double done = 0;
    for (size_t i = from + 1; i < to; ++i) {
        done += steps[i - from - 1];
        // Never past the range's end, whatever the rounding.
        points[i].x = std::min(start + span * done / total, points[to].x);
    }
    if (SamePoints(before, points))
        return false;
    UpdatePicks();
    SetDataChanged(true);
    NotifyChartsChanged(m_CurrentChart);
    RefreshDataLabel();
    Refresh();
    return true;
}

void CChartContainerModel::SetStartMarker(double minutes, bool notify)
{
    // Any negative time is stored as -1, the value for no marker.
    m_StartMarker = minutes < 0 ? -1.0 : minutes;
    if (notify)
        NotifyChartsChanged(-1);
}

// A drag starts only with a marker set and an owner whose repeat setting allows it.
// DragStartMarkerTo and EndStartMarkerDrag do nothing unless this has returned true.
bool CChartContainerModel::BeginStartMarkerDrag()
{
    if (m_StartMarker < 0 || m_pOwner == nullptr || !m_pOwner->IsRepeatNotOneDay())
        return false;
    m_bDraggingStartMarker = true;
    return true;
}

void CChartContainerModel::DragStartMarkerTo(double minutes)
{
    if (m_bDraggingStartMarker && std::isfinite(minutes))
        m_StartMarker = std::max(minutes, 0.0);
}

void CChartContainerModel::EndStartMarkerDrag()
{
    if (!m_bDraggingStartMarker)
        return;
    m_bDraggingStartMarker = false;
    if (m_pOwner != nullptr)
        m_pOwner->SetTime(m_StartMarker);
    NotifyChartsChanged(-1);
}

CXNode* CChartContainerModel::GetCurrentChartNode() const
{
    const CLoTChart* chart = GetCurrentLoTChart();
    return chart != nullptr ? chart->GetNode() : nullptr;
}

void CChartContainerModel::SetCurrentChartNode(CXNode* node)
{
    if (CLoTChart* chart = GetCurrentLoTChart())
        chart->SetNode(node);
}

// The address of the current point, if the given chart is the current one. A missing chart is
// reported as an assert, while a chart that is merely not current gives null quietly. The pointer
// goes stale as soon as points are inserted or erased.
ChartPoint* CChartContainerModel::CurrentPointOf(int32_t chartIndex) const
{
    CChart* chart = GetChart(chartIndex);
    if (chart == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (chartIndex != m_CurrentChart || !HasCurrentPoint())
        return nullptr;
    return &chart->GetPoints()[static_cast<size_t>(m_CurrentPoint)];
}

// Returns the current point's index, or -1 with the outputs untouched. The reference is appended,
// so entries already in objectRefs stay.
int32_t CChartContainerModel::GetCurrentPointData(std::vector<uint32_t>& objectRefs, ColourValue& colour,
                                                  int32_t chartIndex) const
{
    const ChartPoint* point = CurrentPointOf(chartIndex);
    if (point == nullptr)
        return -1;
    colour = point->colour;
    if (const CLoTChart* chart = GetLoTChart(chartIndex); chart != nullptr && chart->GetNode() != nullptr)
        objectRefs.push_back(ObjectRefs::RefFor(chart->GetNode()));
    return m_CurrentPoint;
}

bool CChartContainerModel::SetPointColourValue(uint32_t low, uint32_t high, int32_t chartIndex)
{
    ChartPoint* point = CurrentPointOf(chartIndex);
    if (point == nullptr)
        return false;
    ColourValue colour;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high of 1 and a low of 2 give 0x100000002.
    colour.SetWord(static_cast<uint64_t>(high) << 32 | low);
    if (colour.GetWord() == point->colour.GetWord())
        return false;
    point->SetColour(colour);
    PointChanged();
    return true;
}

bool CChartContainerModel::SetPointLevel(uint16_t level, int32_t chartIndex)
{
    ChartPoint* point = CurrentPointOf(chartIndex);
    if (point == nullptr)
        return false;
    std::vector<ChartPoint>& points = GetChart(chartIndex)->GetPoints();
    const size_t index = static_cast<size_t>(m_CurrentPoint);
    const std::vector<ChartPoint> before = points;
    // Three cases: kKeepLevel copies the level of the point before, or takes 100 for the first
    // point, and sets the flag; a level above kFullLevelWord is stored as it is; anything else is
    // cut to 100. So 40 stays 40, and a kept level after a point at 30 becomes 30.
    const bool keep = level == kKeepLevel;
    double y = std::min(static_cast<double>(level), kMaxLevel);
    if (keep)
        y = index > 0 ? points[index - 1].y : kMaxLevel;
    else if (level > kFullLevelWord)
        y = level;
    point->y = y;
    point->signFlag = keep;
    // Followers are updated before the ends are linked. LinkEnds then updates those after the
    // other end itself.
    FollowKeptLevels(points, index);
    if (const CLoTChart* chart = GetLoTChart(chartIndex); chart != nullptr && chart->GetLinkFlag())
        LinkEnds(points, index);
    if (SamePoints(before, points))
        return false;
    PointChanged();
    return true;
}

void CChartContainerModel::SetCurrentPointColour(const ColourValue& colour, bool reRead)
{
    if (GetCurrentLoTChart() == nullptr || !HasCurrentPoint())
        return;
    const uint64_t word = colour.GetWord();
    // Splits the word into the halves that SetPointColourValue puts together again. The check
    // above also keeps an index of -1 from being reported there as an assert.
    if (!SetPointColourValue(static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32), m_CurrentChart))
        return;
    if (reRead)
        Refresh();
}

double CChartContainerModel::GetCurrentPointTime() const
{
    return HasCurrentPoint() ? GetCurrentChart()->GetPoints()[static_cast<size_t>(m_CurrentPoint)].x : -1.0;
}

double CChartContainerModel::GetCurrentPointValue() const
{
    return HasCurrentPoint() ? GetCurrentChart()->GetPoints()[static_cast<size_t>(m_CurrentPoint)].y : -1.0;
}

void CChartContainerModel::SetCurrentPointTime(double minutes)
{
    if (HasCurrentPoint())
        MovePoint(m_CurrentPoint, minutes, GetCurrentPointValue());
}

void CChartContainerModel::SetCurrentPointValue(double value)
{
    if (HasCurrentPoint())
        MovePoint(m_CurrentPoint, GetCurrentPointTime(), value);
}

// Moves a point of the current chart as far as its limits allow and returns whether anything
// changed. Time and level are handled one after the other, so a move blocked in time can still
// change the level. The data label and the redraw are left to the caller.
bool CChartContainerModel::MovePoint(int32_t index, double newX, double newY)
{
    CChart* chart = GetCurrentChart();
    if (chart == nullptr || index < 0 || static_cast<size_t>(index) >= chart->GetPoints().size() ||
        !std::isfinite(newX) || !std::isfinite(newY))
        return false;
    const CLoTChart* lot = GetCurrentLoTChart();
    const bool lock = lot != nullptr && lot->GetLockFlag();
    const bool link = lot != nullptr && lot->GetLinkFlag();
    std::vector<ChartPoint>& points = chart->GetPoints();
    const std::vector<ChartPoint> before = points;
    const size_t i = static_cast<size_t>(index);
    const size_t last = points.size() - 1;
    const double old = points[i].x;
    // With the lock the range's end is a wall; a point already past it stays.
    const double end = lock ? std::max(chart->GetMaxX(), points[last].x) : std::numeric_limits<double>::infinity();
    // The first point may go down to 0, the others down to the point before them.
    const double earliest = i > 0 ? points[i - 1].x : 0.0;

    if (moveMode1 != 0) {
        // Every later point goes with it, the last no further than the end.
        const double shift = std::clamp(newX - old, earliest - old, std::max(end - points[last].x, 0.0));
        for (size_t k = i; k <= last; ++k)
            points[k].x += shift;
    } else if (moveMode2 != 0) {
        // Both are saved before any point moves, since the loops below need the old positions.
        const double first = points[0].x;
        const double final = points[last].x;
        const double low = i == 0 ? 0.0 : first;
        const double high = i == last ? end : final;
        const double x = std::clamp(newX, low, std::max(high, low));
        // The first and last point stay unless they are the one moved.
        for (size_t k = 1; k < i; ++k)
            points[k].x = Rescale(points[k].x, first, old, first, x);
        for (size_t k = i + 1; k < last; ++k)
            points[k].x = Rescale(points[k].x, old, final, x, final);
        points[i].x = x;
    } else {
        const double latest = i < last ? points[i + 1].x : end;
        // Held between its neighbours, so the points stay in ascending order and an index keeps
        // naming the same point.
        points[i].x = std::clamp(newX, earliest, std::max(latest, earliest));
    }

    // A special level stays while the drag leaves it where it is.
    if (newY != points[i].y) {
        points[i].y = std::clamp(newY, 0.0, kMaxLevel);
        points[i].signFlag = false;
        FollowKeptLevels(points, i);
        if (link)
            LinkEnds(points, i);
    }
    if (SamePoints(before, points))
        return false;
    // The x range only grows here; moving points inwards does not shrink it.
    if (points[last].x > chart->GetMaxX())
        chart->SetRangeX(chart->GetMinX(), points[last].x);
    if (points[0].x < chart->GetMinX())
        chart->SetRangeX(points[0].x, chart->GetMaxX());
    UpdatePicks();
    SetDataChanged(true);
    NotifyChartsChanged(m_CurrentChart);
    return true;
}

// Copies the level of one end to the other, for a chart whose first and last levels are linked. An
// index in between, or a chart of one point, changes nothing. The other end gets a level of its
// own, so its flag for a kept level is cleared.
void CChartContainerModel::LinkEnds(std::vector<ChartPoint>& points, size_t index)
{
    const size_t last = points.size() - 1;
    if (last == 0 || (index != 0 && index != last))
        return;
    const size_t other = index == 0 ? last : 0;
    points[other].y = points[index].y;
    points[other].signFlag = false;
    FollowKeptLevels(points, other);
}

// The common end of a colour or level change. The picks are brought up to date first, so that
// whoever is notified finds the new values in them.
void CChartContainerModel::PointChanged()
{
    UpdatePicks();
    SetDataChanged(true);
    NotifyChartsChanged(m_CurrentChart);
    RefreshDataLabel();
}

// Picks hold copies of the points, which go stale with each edit. An entry whose index has no
// point any more is left as it is.
void CChartContainerModel::UpdatePicks()
{
    const CChart* chart = GetCurrentChart();
    if (chart == nullptr)
        return;
    for (auto& [index, point] : m_Picks)
        if (index >= 0 && static_cast<size_t>(index) < chart->GetPoints().size())
            point = chart->GetPoints()[static_cast<size_t>(index)];
}

// Renumbers the picks after an insert or a deletion at from. Deleting point 3 turns picks 2, 3 and
// 5 into 2 and 4, dropping the deleted one; inserting at 3 turns 2 and 3 into 2 and 4.
void CChartContainerModel::ShiftPicks(int32_t from, int32_t by)
{
    PickedPoints shifted;
    for (const auto& [index, point] : m_Picks) {
        if (index < from)
            shifted.emplace(index, point);
        else if (by > 0 || index > from)
            shifted.emplace(index + by, point);
    }
    m_Picks = std::move(shifted);
}

// Returns kPresetRead, or the reader's reason with this container unchanged. The first chart
// becomes current but no point in it is selected.
uint32_t CChartContainerModel::LoadCharts(const std::string& path)
{
    DIAG_LOG(DF_UI, DL_WARNING, 0, "LoadCharts from file %s", path.c_str());
    CChartContainerModel temporary;
    const uint32_t reason = CLoTPresetFile::Read(path, temporary);
    if (reason != kPresetRead) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "LoadCharts (%s) failed with reason %u!", path.c_str(), reason);
        return reason;
    }
    // Taking the charts over resets the container; its colour kind stays
    // unless the points name one.
    const uint8_t kind = m_ColourKind;
    TakeChartsOf(temporary);
    m_ColourKind = kind;
    if (!m_Charts.empty()) {
        m_CurrentChart = m_Charts.begin()->first;
        // The first point with a kind other than kColourIgnore decides. Only the chart with the
        // lowest index is looked at, and no colours are converted.
        for (const ChartPoint& point : m_Charts.begin()->second->GetPoints())
            if (point.colour.GetKind() != kColourIgnore) {
                m_ColourKind = point.colour.GetKind();
                break;
            }
    }
    Refresh();
    return kPresetRead;
}

uint32_t CChartContainerModel::SaveCharts(const std::string& path, bool all)
{
    // An index of -1 stands for all charts. Checking for something to save comes before the
    // dialog, so the user is not asked for a file that would not be written.
    const int32_t chartIndex = all ? -1 : m_CurrentChart;
    if ((!all && chartIndex < 0) || !HasVisibleChartWithPoints(chartIndex))
        return kSaveNothingToSave;
    std::string target = path;
    if (target.empty()) {
        const uint32_t answer = GetAppMainWindow().ShowSaveFileDialog(kSaveChartsTitle, "json", kPresetFilter, target);
        // This answer ends the save without a message; any other answer but 0 is shown to the user
        // as a warning.
        if (answer == 2)
            return kSaveNotWritten;
        if (answer != 0) {
            ShowWarning(kNoDialogText, kSaveChartsTitle);
            return kSaveNotWritten;
        }
    }
    // Applies to a path passed in as well as to one from the dialog, and comes before anything is
    // written.
    if (!EndsWithJson(target)) {
        ShowWarning(kNoJsonText, kSaveChartsTitle);
        return kSaveNotWritten;
    }
    if (!CLoTPresetFile::Write(target, *this, chartIndex)) {
        GetUserDialogs().Ask(kNotWrittenText + target, kSaveChartsTitle, DialogIcon::Error, DB_OK, DA_OK);
        return kSaveNotWritten;
    }
    return kSaveWritten;
}
