/*
 * Keeps a copy of one chart's points with ready-made texts and turns it into pages of cells, picks
 * and a title. Data enters through SetChartData or OnChartChanged, which take names, precisions
 * and formatters first, then points and texts, then match the picks, and run Layout. Layout needs
 * SetSurface before it and sets the rows, groups and page count that paging, cells, hit testing
 * and print ranges read. The points and their two text lists run in parallel by index, so a change
 * to one has to be made to all three. Clicks go from pixels to drawing units to a point index, and
 * the owner then hears of the pick.
 */
#include "ui/charts/ChartDataViewModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/UserDialogs.h"
#include "ui/charts/ChartContainerModel.h"

namespace {

constexpr const char* kModule = "ChartDataView.cpp";
// The margin of the title and the table, and the room left below the table
// for the buttons.
constexpr double kMargin = 10.0;
// Added to a group's width only when counting how many groups fit; the gap really drawn is worked
// out in Layout.
constexpr double kGroupDistance = 20.0;
// In drawing units like the margin: 140 of 300 to the inch are 44.8 pixels at 96 dpi.
constexpr double kButtonRoom = 140.0;
// In screen pixels, unlike the distances above.
constexpr int32_t kPlaceOffset = 50;

std::string Format(const ChartValueFormatter& formatter, double value, int32_t precision)
{
    // An empty formatter falls back to the common number format, so callers need not test for one.
    return formatter ? formatter(value, precision, 0) : FormatChartValue(value, precision, 0);
}

// Exact comparison is enough because the view's points are copies of the chart's, not recomputed
// values.
bool SameXY(const ChartPoint& a, const ChartPoint& b) { return a.x == b.x && a.y == b.y; }

} // namespace

DataViewPlace CChartDataViewModel::Place(const DataViewPlace& parent, const DataViewPlace& workArea)
{
    // Screen y grows downwards, so above means subtracting: a parent at (100, 200) gives (150,
    // 150).
    const DataViewPlace beside{parent.x + kPlaceOffset, parent.y - kPlaceOffset, kWidth, kHeight};
    if (beside.x >= workArea.x && beside.y >= workArea.y && beside.x + beside.width <= workArea.x + workArea.width &&
        beside.y + beside.height <= workArea.y + workArea.height)
        return beside;
    // The lower limit of 1 keeps the size positive in a work area narrower or lower than the
    // offset. In a work area of 1920 by 1040 at (0, 0) the window keeps 710 by 874 and lands at x
    // = 1920 - 50 - 710 = 1160, y = 50.
    const int32_t width = std::max(1, std::min(kWidth, workArea.width - kPlaceOffset));
    const int32_t height = std::max(1, std::min(kHeight, workArea.height - kPlaceOffset));
    return DataViewPlace{workArea.x + workArea.width - kPlaceOffset - width, workArea.y + kPlaceOffset, width,
                         height};
}

// Only stores the values; the table changes with the next Layout. The measurer is not owned and
// has to live until another one is set, since each later Layout calls it.
void CChartDataViewModel::SetSurface(const IDataViewMeasurer* measurer, double widthPixels, double heightPixels,
                                     double dpiX, double dpiY)
{
    m_pMeasurer = measurer;
    m_WidthPixels = widthPixels;
    m_HeightPixels = heightPixels;
    m_DpiX = dpiX;
    m_DpiY = dpiY;
}

// Has to run while m_Points and the texts still belong together, because it detects a new
// formatter by formatting old points again and comparing with the stored texts. The result tells
// the caller whether the texts it keeps must be rebuilt.
bool CChartDataViewModel::TakeChartSettings(const CChart& chart, const CChartContainerModel& container)
{
    m_ChartName = chart.GetName();
    const std::string axisX = container.GetAxisXName();
    m_HeaderX = axisX.empty() ? "X" : axisX;
    m_HeaderY = chart.GetAxisYName().empty() ? "Y" : chart.GetAxisYName();
    // Compared before the members are overwritten below; afterwards the difference would be lost.
    const bool precisionChanged =
        m_PrecisionX != container.GetPrecisionX() || m_PrecisionY != chart.GetPrecisionY();
    m_PrecisionX = container.GetPrecisionX();
    m_PrecisionY = chart.GetPrecisionY();
    // Formatters cannot be compared: a changed one shows in the texts it makes.
    m_FormatterX = container.GetFormatterX();
    m_FormatterY = chart.GetFormatterY();
    bool formatterChanged = false;
    // The first and last point serve as samples, which spares formatting a large chart twice. With
    // no points there is no text that could be out of date.
    if (!m_Points.empty()) {
        formatterChanged = TextX(m_Points.front().x) != m_TextsX.front() ||
                           TextY(m_Points.front().y) != m_TextsY.front() ||
                           TextX(m_Points.back().x) != m_TextsX.back() || TextY(m_Points.back().y) != m_TextsY.back();
    }
    return precisionChanged || formatterChanged;
}

std::string CChartDataViewModel::TextX(double x) const { return Format(m_FormatterX, x, m_PrecisionX); }

std::string CChartDataViewModel::TextY(double y) const { return Format(m_FormatterY, y, m_PrecisionY); }

// Rebuilds both lists from nothing, so that entry i again belongs to point i under the current
// precisions and formatters.
void CChartDataViewModel::FormatAll()
{
    m_TextsX.clear();
    m_TextsY.clear();
    m_TextsX.reserve(m_Points.size());
    m_TextsY.reserve(m_Points.size());
    for (const ChartPoint& point : m_Points) {
        m_TextsX.push_back(TextX(point.x));
        m_TextsY.push_back(TextY(point.y));
    }
}

void CChartDataViewModel::CopyAll(const CChart& chart)
{
    m_Points = chart.GetPoints();
    FormatAll();
}

void CChartDataViewModel::SetChartData(const CChart& chart, bool clearPicks, const CChartContainerModel& container)
{
    m_ChartIndex = chart.GetIndex();
    // The result can be ignored here, as CopyAll formats every point anyway. It must come before
    // CopyAll, which uses the settings taken here.
    TakeChartSettings(chart, container);
    CopyAll(chart);
    m_Page = 0;
    // When picks are kept they are looked up by both coordinates in the new points, and the owner
    // gets the new set only if some were dropped.
    if (clearPicks)
        m_Picks.clear();
    else if (!MatchPicks(false))
        TellPicks();
    // Comes after the copy because column widths and page count depend on the texts and the number
    // of points.
    Layout();
    RebuildTitle();
}

CChartDataViewModel::ChangeResult CChartDataViewModel::OnChartChanged(const CChart& chart, uint32_t kind,
                                                                      const CChartContainerModel& container,
                                                                      const std::optional<RemovedRange>& removed)
{
    // An index of -1 means no chart is held, as before the first SetChartData and after Close.
    if (m_ChartIndex < 0 || chart.GetIndex() != m_ChartIndex)
        return ChangeResult::Ignored;
    if (m_pOwner == nullptr) {
        // The view belongs to a container; without one nobody can close it.
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_UI, DL_ERROR, 0, "Chart Data View has no chart container");
        return ChangeResult::Ignored;
    }
    // Tested before the kind, so a chart without points closes the view whatever change was
    // reported.
    if (!chart.HasPoints()) {
        Close();
        return ChangeResult::Closed;
    }
    // The old names are kept because TakeChartSettings overwrites them; a longer header can widen
    // a column and so needs a new layout.
    const std::string oldName = m_ChartName;
    const std::string oldX = m_HeaderX;
    const std::string oldY = m_HeaderY;
    const bool rulesChanged = TakeChartSettings(chart, container);
    bool changed = rulesChanged || oldName != m_ChartName || oldX != m_HeaderX || oldY != m_HeaderY;
    // Saved now because Layout may pull m_Page back to the last page, while a page that no longer
    // exists should lead to the first one.
    const int32_t page = m_Page;
    bool keepPage = false;

    switch (kind) {
    case kPointsAppended:
        keepPage = true;
        // Brings the texts of the points already held up to date; the new ones below are formatted
        // with the new rules as they are added.
        if (rulesChanged)
            FormatAll();
        // Takes only the points past the current size; the ones before are assumed unchanged,
        // which is what this kind means.
        if (chart.GetPoints().size() > m_Points.size()) {
            const std::vector<ChartPoint>& all = chart.GetPoints();
            for (size_t i = m_Points.size(); i < all.size(); ++i) {
                m_Points.push_back(all[i]);
                m_TextsX.push_back(TextX(all[i].x));
                m_TextsY.push_back(TextY(all[i].y));
            }
            changed = true;
        }
        break;
    case kPointsRemoved: {
        keepPage = true;
        if (rulesChanged)
            FormatAll();
        // The range arrives as points, not indexes, so its ends are looked up by their coordinates
        // in the view's own copy.
        const auto firstAt = removed ? std::find_if(m_Points.begin(), m_Points.end(),
                                                    [&](const ChartPoint& p) { return SameXY(p, removed->first); })
                                     : m_Points.end();
        // Searching from the first end on keeps the range in order; for a single removed point
        // both ends are the same element.
        const auto lastAt = firstAt != m_Points.end()
                                ? std::find_if(firstAt, m_Points.end(),
                                               [&](const ChartPoint& p) { return SameXY(p, removed->last); })
                                : m_Points.end();
        if (lastAt == m_Points.end()) {
            // The view no longer matches the chart: it takes the chart anew
            // rather than showing points that are gone.
            ReportAssert(kModule, __LINE__);
            DIAG_LOG(DF_UI, DL_ERROR, 0, "Chart Data View: removed range of chart %d not found", m_ChartIndex);
            CopyAll(chart);
        } else {
            // Offsets instead of iterators, as the same slots go from three vectors and the first
            // erase invalidates iterators into m_Points. The + 1 turns the inclusive end into an
            // exclusive one: ends at 2 and 4 erase [2, 5), three points.
            const auto first = firstAt - m_Points.begin();
            const auto last = lastAt - m_Points.begin() + 1;
            m_Points.erase(m_Points.begin() + first, m_Points.begin() + last);
            m_TextsX.erase(m_TextsX.begin() + first, m_TextsX.begin() + last);
            m_TextsY.erase(m_TextsY.begin() + first, m_TextsY.begin() + last);
        }
        if (!MatchPicks(false))
            TellPicks();
        changed = true;
        break;
    }
    case kPointsReplaced:
    case kAllPointsReplaced:
        CopyAll(chart);
        // Replaced points may have new y values, so x alone identifies a pick. The owner is told
        // even if none was dropped, since the picks now carry the new y.
        MatchPicks(true);
        TellPicks();
        changed = true;
        break;
    default:
        if (rulesChanged)
            FormatAll();
        break;
    }

    RebuildTitle();
    if (changed)
        Layout();
    // Appending and removing keep the reader's page while it exists: on page index 4, a removal
    // that leaves 3 pages leads to page 0.
    m_Page = keepPage && page < m_PageCount ? page : 0;
    return ChangeResult::Updated;
}

// Compares the chart with the view's copy, cheapest explanation first, and yields a kind and range
// that OnChartChanged accepts. It changes nothing itself, so the same difference is found again
// until OnChartChanged has run.
std::optional<CChartDataViewModel::Change> CChartDataViewModel::DetectChange(
    const CChart& chart, const CChartContainerModel& container) const
{
    if (m_ChartIndex < 0 || chart.GetIndex() != m_ChartIndex)
        return std::nullopt;
    const std::vector<ChartPoint>& now = chart.GetPoints();
    const std::vector<ChartPoint>& had = m_Points;
    // Does no bounds check; each call below is reached only when the sizes make both ranges fit.
    const auto equalFrom = [&](size_t nowAt, size_t hadAt, size_t count) {
        return std::equal(now.begin() + static_cast<std::ptrdiff_t>(nowAt),
                          now.begin() + static_cast<std::ptrdiff_t>(nowAt + count),
                          had.begin() + static_cast<std::ptrdiff_t>(hadAt), SameXY);
    };
    // The kind matters little here, as OnChartChanged closes the view for an empty chart before it
    // looks at it. Returning early also makes the front() calls below valid.
    if (now.empty())
        return Change{kPointsReplaced, std::nullopt};
    if (now.size() > had.size() && equalFrom(0, 0, had.size()))
        return Change{kPointsAppended, std::nullopt};
    if (now.size() < had.size()) {
        // Skips the common start, then asks whether the rest matches after leaving out as many
        // points as are missing. With A B C D E held and A D E now, first is 1 and removed is 2; D
        // E matches from index 3, so the range is B to C.
        size_t first = 0;
        while (first < now.size() && SameXY(now[first], had[first]))
            ++first;
        const size_t removed = had.size() - now.size();
        if (equalFrom(first, first + removed, now.size() - first))
            return Change{kPointsRemoved, RemovedRange{had[first], had[first + removed - 1]}};
    }
    // From here on sizes and coordinates are equal, so only names, precisions or formatters can
    // still differ.
    if (now.size() != had.size() || !equalFrom(0, 0, now.size()))
        return Change{kPointsReplaced, std::nullopt};
    const std::string axisX = container.GetAxisXName().empty() ? "X" : container.GetAxisXName();
    const std::string axisY = chart.GetAxisYName().empty() ? "Y" : chart.GetAxisYName();
    const bool same = chart.GetName() == m_ChartName && axisX == m_HeaderX && axisY == m_HeaderY &&
                      container.GetPrecisionX() == m_PrecisionX && chart.GetPrecisionY() == m_PrecisionY &&
                      container.FormatX(now.front().x) == m_TextsX.front() &&
                      chart.FormatY(now.front().y) == m_TextsY.front();
    if (same)
        return std::nullopt;
    return Change{kNoPointChange, std::nullopt};
}

bool CChartDataViewModel::Layout()
{
    // The previous layout and page count stay in force.
    if (m_pMeasurer == nullptr)
        return false;
    double dpi = m_DpiX;
    if (m_DpiX != m_DpiY) {
        // Cells are square in drawing units only at equal resolutions; the
        // horizontal one keeps the columns readable.
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_UI, DL_ERROR, 0, "Chart Data View: horizontal resolution %.1f differs from vertical %.1f", m_DpiX,
                 m_DpiY);
    }
    if (!(dpi > 0.0))
        dpi = 96.0;
    DataViewLayout& layout = m_Layout;
    // At 96 dpi a pixel is 3.125 units, so a width of 710 pixels gives 2218.75 - 12.5 = 2206.25
    // units of area.
    layout.pen = kUnitsPerInch / dpi;
    layout.areaWidth = m_WidthPixels * kUnitsPerInch / dpi - 4.0 * layout.pen;
    layout.areaHeight = m_HeightPixels * kUnitsPerInch / dpi - 1.0;

    layout.titleRowHeight = 1.5 * m_pMeasurer->FontHeight(DataViewFont::Title);
    layout.rowHeight = 1.5 * m_pMeasurer->FontHeight(DataViewFont::Cell);
    layout.title = DataViewRect{kMargin, kMargin, layout.areaWidth - 2.0 * kMargin, 2.0 * layout.titleRowHeight};

    // Measured with two digits more than the point count, which leaves room for the blanks
    // PageCells puts on either side of an index.
    layout.indexWidth = m_pMeasurer->TextWidth(std::to_string(m_Points.size()) + "99", DataViewFont::Cell);
    double widthX = m_pMeasurer->TextWidth(m_HeaderX, DataViewFont::Cell);
    // Measures every text of the chart, not just those of one page, so the columns keep their
    // width while paging. This makes Layout slow for large charts.
    for (const std::string& text : m_TextsX)
        widthX = std::max(widthX, m_pMeasurer->TextWidth(text, DataViewFont::Cell));
    double widthY = m_pMeasurer->TextWidth(m_HeaderY, DataViewFont::Cell);
    for (const std::string& text : m_TextsY)
        widthY = std::max(widthY, m_pMeasurer->TextWidth(text, DataViewFont::Cell));
    layout.xWidth = widthX + 6.0 * layout.pen;
    layout.yWidth = widthY + 6.0 * layout.pen;
    const double group = layout.indexWidth + layout.xWidth + layout.yWidth;
    layout.groupWidth = group;

    const double width = layout.areaWidth - 2.0 * kMargin;
    // The fraction left after whole groups is shared out as gaps before, between and after the
    // groups, hence the division by groups + 1.
    const double quotient = width / (group + kGroupDistance);
    double groups = std::floor(quotient);
    double gap = (quotient - groups) * group / (groups + 1.0);
    // Gaps under six pixels would run the groups together, so one group is given up. With width
    // 1000, group 300 and pen 3.125: 1000 / 320 = 3.125 gives 3 groups and a gap of 9.375, below
    // 18.75; 2 groups then get a gap of 400 / 3 = 133.3.
    if (gap < 6.0 * layout.pen && groups > 1.0) {
        groups -= 1.0;
        gap = (width - groups * group) / (groups + 1.0);
    }
    if (groups < 1.0) {
        // A group wider than the window still shows, cut at the right.
        groups = 1.0;
        gap = 0.0;
    }
    layout.groupsPerPage = static_cast<int32_t>(groups);
    layout.gap = gap;
    layout.groupsLeft = kMargin + gap;

    // The two rows taken off are the empty one under the title and the header row. An area height
    // of 2730 with title rows of 75 and cell rows of 60 gives floor(2440 / 60) - 2 = 38 rows. At
    // least one row stays, however low the window is.
    const double rows = layout.rowHeight > 0.0
                            ? std::floor((layout.areaHeight - kButtonRoom - 2.0 * layout.titleRowHeight) /
                                         layout.rowHeight) - 2.0
                            : 1.0;
    layout.rowsPerColumn = static_cast<int32_t>(std::max(1.0, rows));
    layout.pointsPerPage = layout.rowsPerColumn * layout.groupsPerPage;
    UpdatePageCount();
    return true;
}

void CChartDataViewModel::UpdatePageCount()
{
    // Rounds up, so 10 points at 9 a page make 2 pages. An empty table still counts one page,
    // which keeps m_PageCount - 1 a valid page index.
    const auto perPage = static_cast<size_t>(std::max(1, m_Layout.pointsPerPage));
    m_PageCount = std::max<int32_t>(1, static_cast<int32_t>((m_Points.size() + perPage - 1) / perPage));
    if (m_Page >= m_PageCount)
        m_Page = m_PageCount - 1;
}

std::string CChartDataViewModel::PageLabel(int32_t page) const
{
    return "Page " + std::to_string(page + 1) + " of " + std::to_string(m_PageCount);
}

bool CChartDataViewModel::OnPageCommand(int32_t command)
{
    int32_t page = m_Page;
    switch (command) {
    case kFirstPage:
        page = 0;
        break;
    case kPreviousPage:
        page = std::max(0, m_Page - 1);
        break;
    case kNextPage:
        page = std::min(m_PageCount - 1, m_Page + 1);
        break;
    case kLastPage:
        page = m_PageCount - 1;
        break;
    default:
        return false;
    }
    // Already at the first or last page, or there is just one: reported as no change.
    if (page == m_Page)
        return false;
    m_Page = page;
    return true;
}

CChartDataViewModel::PageButtons CChartDataViewModel::GetPageButtons() const
{
    // With a single page both are false and all four buttons are off.
    const bool back = m_Page > 0;
    const bool on = m_Page < m_PageCount - 1;
    return PageButtons{back, back, on, on};
}

std::string CChartDataViewModel::BuildTitle(const std::string& chartName, size_t pointCount, const std::tm& now)
{
    // English names whatever the process's locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char date[64];
    // The clamps keep the lookups inside the name arrays for a tm with fields out of range;
    // tm_year counts from 1900.
    std::snprintf(date, sizeof date, "%s, %s %02d, %04d, %02d:%02d", kDays[std::clamp(now.tm_wday, 0, 6)],
                  kMonths[std::clamp(now.tm_mon, 0, 11)], now.tm_mday, now.tm_year + 1900, now.tm_hour, now.tm_min);
    // The line break splits the title into the two lines for which Layout reserves two title rows.
    return chartName + " (" + std::to_string(pointCount) + " Points)      \n" + date;
}

// Stamps the current local time, so the title tells when the data was last taken or a change was
// handled, not when it was painted. Run it after the points have changed, as it shows their
// number.
void CChartDataViewModel::RebuildTitle()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_Title = BuildTitle(m_ChartName, m_Points.size(), local);
}

// Fills whole columns while more than one column's worth is left, then levels out the rest so that
// the last groups end at about the same height. With 3 groups of 10 rows, 15 points give 10, 3, 2.
// The sum is the number of points on the page, which PageCells relies on for its indexes.
std::vector<int32_t> CChartDataViewModel::RowsPerColumn(int32_t page) const
{
    const int32_t groups = m_Layout.groupsPerPage;
    const int32_t rows = m_Layout.rowsPerColumn;
    std::vector<int32_t> perGroup(static_cast<size_t>(groups), 0);
    // Computed in 64 bits, as page times points per page could overflow 32. A page past the end
    // leaves 0 points and so all groups empty.
    const int64_t start = static_cast<int64_t>(page) * m_Layout.pointsPerPage;
    int64_t remaining =
        std::clamp<int64_t>(static_cast<int64_t>(m_Points.size()) - start, 0, m_Layout.pointsPerPage);
    for (int32_t g = 0; g < groups && remaining > 0; ++g) {
        if (remaining > rows) {
            perGroup[static_cast<size_t>(g)] = rows;
            remaining -= rows;
            continue;
        }
        // The rest spread evenly over the groups left, the first ones one more.
        const int64_t left = groups - g;
        const int64_t each = remaining / left;
        const int64_t extra = remaining % left;
        for (int32_t k = g; k < groups; ++k)
            perGroup[static_cast<size_t>(k)] = static_cast<int32_t>(each + (k - g < extra ? 1 : 0));
        break;
    }
    return perGroup;
}

// Points run down one group and go on at the top of the next. Each group gets its three header
// cells even when it has no rows.
std::vector<DataViewCell> CChartDataViewModel::PageCells(int32_t page) const
{
    const DataViewLayout& layout = m_Layout;
    std::vector<DataViewCell> cells;
    const std::vector<int32_t> perGroup = RowsPerColumn(page);
    int32_t index = page * layout.pointsPerPage;
    for (size_t g = 0; g < perGroup.size(); ++g) {
        const double left = static_cast<double>(g) * (layout.groupWidth + layout.gap);
        const double xLeft = left + layout.indexWidth;
        const double yLeft = xLeft + layout.xWidth;
        cells.push_back({{left, 0.0, layout.indexWidth, layout.rowHeight}, "", -1});
        cells.push_back({{xLeft, 0.0, layout.xWidth, layout.rowHeight}, m_HeaderX, -1});
        cells.push_back({{yLeft, 0.0, layout.yWidth, layout.rowHeight}, m_HeaderY, -1});
        for (int32_t row = 0; row < perGroup[g]; ++row, ++index) {
            // Row 0 is the header, so the first point lies one row height down.
            const double top = (row + 1) * layout.rowHeight;
            const auto at = static_cast<size_t>(index);
            const std::string indexText = " " + std::to_string(index) + " ";
            cells.push_back({{left, top, layout.indexWidth, layout.rowHeight}, indexText, index});
            cells.push_back({{xLeft, top, layout.xWidth, layout.rowHeight}, m_TextsX[at], index});
            cells.push_back({{yLeft, top, layout.yWidth, layout.rowHeight}, m_TextsY[at], index});
        }
    }
    return cells;
}

double CChartDataViewModel::TableWidth() const
{
    // Counts only the gaps between groups; the one before the first is part of TableLeft. Two
    // groups of 300 with a gap of 133.3 are 733.3 wide.
    const double groups = m_Layout.groupsPerPage;
    return groups * m_Layout.groupWidth + (groups - 1.0) * m_Layout.gap;
}

double CChartDataViewModel::TableHeight(int32_t page) const
{
    const std::vector<int32_t> perGroup = RowsPerColumn(page);
    // The first group is not assumed to be the tallest; the + 1 below is the header row.
    const int32_t rows = perGroup.empty() ? 0 : *std::max_element(perGroup.begin(), perGroup.end());
    return (rows + 1) * m_Layout.rowHeight;
}

double CChartDataViewModel::TableTop() const
{
    // One empty row between the title's two lines and the header row.
    return m_Layout.title.Bottom() + m_Layout.rowHeight;
}

// Uses the same cells that PageCells returns for drawing, shifted by the table's origin, so a hit
// agrees with the layout. Header cells carry index -1 and are passed over; gaps between groups hit
// nothing.
int32_t CChartDataViewModel::HitTest(int32_t page, double x, double y) const
{
    const double tableX = x - TableLeft();
    const double tableY = y - TableTop();
    for (const DataViewCell& cell : PageCells(page)) {
        if (cell.pointIndex >= 0 && cell.rect.Contains(tableX, tableY))
            return cell.pointIndex;
    }
    return -1;
}

bool CChartDataViewModel::ClickAt(double xPixels, double yPixels)
{
    // Falls back to 96 dpi as Layout does. At 96 dpi, pixel 96 becomes unit 300.
    const double dpiX = m_DpiX > 0.0 ? m_DpiX : 96.0;
    const double dpiY = m_DpiY > 0.0 ? m_DpiY : dpiX;
    const int32_t hit = HitTest(m_Page, xPixels * kUnitsPerInch / dpiX, yPixels * kUnitsPerInch / dpiY);
    return hit >= 0 && TogglePick(hit);
}

bool CChartDataViewModel::TogglePick(int32_t pointIndex)
{
    if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= m_Points.size())
        return false;
    const ChartPoint& point = m_Points[static_cast<size_t>(pointIndex)];
    // erase returns 0 when the index was not picked, which makes this click an adding one;
    // otherwise the pick is already gone.
    const bool picked = m_Picks.erase(pointIndex) == 0;
    if (picked)
        m_Picks.emplace(pointIndex, point);
    // Called after the picks have changed, so an owner that reads them back sees the new state.
    if (m_pOwner != nullptr)
        m_pOwner->DataViewTogglePick(m_ChartIndex, pointIndex, point, picked);
    return true;
}

bool CChartDataViewModel::AskDeselectAll(IUserDialogs& dialogs)
{
    if (m_Picks.empty())
        return false;
    // No is the preset answer, and anything but an explicit yes keeps the picks.
    if (dialogs.Ask(kDeselectQuestion, kWindowTitle, DialogIcon::Question, DB_YesNo, DA_No) != DA_Yes)
        return false;
    m_Picks.clear();
    // Indexes of -1 name no single point: the whole set has been cleared.
    if (m_pOwner != nullptr)
        m_pOwner->DataViewTogglePick(-1, -1, ChartPoint(), false);
    return true;
}

void CChartDataViewModel::Close()
{
    // Dropped before the owner is called, so a chart change reported from then on is ignored.
    m_ChartIndex = -1;
    m_Picks.clear();
    if (m_pOwner != nullptr)
        m_pOwner->DataViewClose();
}

// Rebuilds the map under the points' present indexes, with the coordinates taken from m_Points.
// Two picks that match the same point become one, which counts as a drop. With no picks the result
// is true; with picks but no points all are dropped.
bool CChartDataViewModel::MatchPicks(bool byXAlone)
{
    if (m_Picks.empty())
        return true;
    PickedPoints kept;
    if (!m_Points.empty()) {
        // Takes the points as sorted by ascending x, so a pick outside the first and last x is
        // dismissed without a search.
        const double low = m_Points.front().x;
        const double high = m_Points.back().x;
        for (const auto& [index, pick] : m_Picks) {
            if (pick.x < low || pick.x > high)
                continue;
            // A lambda may not name a structured binding in every compiler.
            const auto& picked = pick;
            const auto found = std::find_if(m_Points.begin(), m_Points.end(), [&](const ChartPoint& p) {
                return p.x == picked.x && (byXAlone || p.y == picked.y);
            });
            if (found != m_Points.end())
                kept.emplace(static_cast<int32_t>(found - m_Points.begin()), *found);
        }
    }
    const bool all = kept.size() == m_Picks.size();
    m_Picks = std::move(kept);
    return all;
}

void CChartDataViewModel::TellPicks()
{
    if (m_pOwner != nullptr)
        m_pOwner->DataViewSetPicks(m_ChartIndex, m_Picks);
}

CChartDataViewModel::PageRange CChartDataViewModel::PrintRange(int32_t from, int32_t to) const
{
    // The page count is at least 1, which keeps both clamps valid. Limiting the end to no less
    // than first turns a reversed range into one page: of 5 pages, 4 to 2 prints page 4 alone, and
    // 0 to 9 prints 1 to 5.
    const int32_t first = std::clamp(from, 1, m_PageCount);
    const int32_t last = std::clamp(to, first, m_PageCount);
    return PageRange{first, last};
}
