#pragma once
// What the "Chart Data View" decides without a window: the copy of one chart's
// points and their texts, the table's layout in drawing units of 1/300 inch,
// the pages and their buttons, the picked cells and what the owning container
// hears of them, the title and the printed page range. CChartDataView paints
// it and passes it the user's clicks.
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/charts/Chart.h"
#include "ui/charts/ChartDataViewOwner.h"
#include "ui/charts/DataViewMeasurer.h"

class CChartContainerModel;
class IUserDialogs;

// A rectangle in drawing units.
struct DataViewRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
    bool Contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const DataViewRect&) const = default;
};

// A window's place on the screen, in pixels.
struct DataViewPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const DataViewPlace&) const = default;
};

struct DataViewLayout {
    // One screen pixel in drawing units.
    double pen = 1.0;
    // The area the table is laid out in, less the margins of step 1.
    double areaWidth = 0.0;
    double areaHeight = 0.0;
    double titleRowHeight = 0.0;
    double rowHeight = 0.0;
    DataViewRect title;
    // The columns of one group, relative to the group's left edge.
    double indexWidth = 0.0;
    double xWidth = 0.0;
    double yWidth = 0.0;
    double groupWidth = 0.0;
    double gap = 0.0;
    // The first group's left edge.
    double groupsLeft = 0.0;
    int32_t rowsPerColumn = 3;
    int32_t groupsPerPage = 3;
    int32_t pointsPerPage = 9;
};

// One cell of a drawn page, with its text.
struct DataViewCell {
    DataViewRect rect;
    std::string text;
    // -1 for a header cell.
    int32_t pointIndex = -1;
};

class CChartDataViewModel {
public:
    using PickedPoints = std::map<int32_t, ChartPoint>;

    // The container's change kinds.
    static constexpr uint32_t kNoPointChange = 0;
    static constexpr uint32_t kPointsAppended = 64;
    static constexpr uint32_t kPointsRemoved = 128;
    static constexpr uint32_t kPointsReplaced = 256;
    static constexpr uint32_t kAllPointsReplaced = 768;

    // The page buttons' and push buttons' commands.
    static constexpr int32_t kFirstPage = 37600;
    static constexpr int32_t kPreviousPage = 37601;
    static constexpr int32_t kLastPage = 37602;
    static constexpr int32_t kNextPage = 37603;
    static constexpr int32_t kPrint = 37604;
    static constexpr int32_t kClose = 37605;

    static constexpr int32_t kWidth = 710;
    static constexpr int32_t kHeight = 874;
    static constexpr double kUnitsPerInch = 300.0;

    static constexpr const char* kWindowTitle = "Chart Data View";
    static constexpr const char* kDeselectQuestion = "Are you going to deselect all selected cells?(YES/NO";

    // The first and the last point of a removed range.
    struct RemovedRange {
        ChartPoint first;
        ChartPoint last;
    };

    struct PageButtons {
        bool first = false;
        bool previous = false;
        bool next = false;
        bool last = false;
        bool operator==(const PageButtons&) const = default;
    };

    enum class ChangeResult { Ignored, Closed, Updated };

    // The window's place: 50 pixels right of and above the container's parent;
    // when that does not lie wholly in the work area, 50 pixels inside its
    // top-right corner, no larger than the work area less that margin.
    static DataViewPlace Place(const DataViewPlace& parent, const DataViewPlace& workArea);

    void SetOwner(IChartDataViewOwner* owner) { m_pOwner = owner; }
    IChartDataViewOwner* GetOwner() const { return m_pOwner; }
    // The measurer and the visible area in pixels at the screen's resolution,
    // which every layout uses from then on.
    void SetSurface(const IDataViewMeasurer* measurer, double widthPixels, double heightPixels, double dpiX,
                    double dpiY);

    // Takes the chart and the container's x axis, goes to the first page,
    // clears the picks or matches them again, and lays the table out.
    void SetChartData(const CChart& chart, bool clearPicks, const CChartContainerModel& container);
    // A change of a chart of the container. Closed: the chart lost its last
    // point and the owner was asked to close the view.
    ChangeResult OnChartChanged(const CChart& chart, uint32_t kind, const CChartContainerModel& container,
                                const std::optional<RemovedRange>& removed = std::nullopt);
    // What changed in the chart since the view took it, for a container that
    // learns only that it changed: nothing the view shows (nullopt), points
    // appended, one range removed (with its first and last point), all
    // replaced, or only names, precisions or formatters (kind 0).
    struct Change {
        uint32_t kind = kNoPointChange;
        std::optional<RemovedRange> removed;
    };
    std::optional<Change> DetectChange(const CChart& chart, const CChartContainerModel& container) const;
    // Computes the layout from the surface; false (reported) when there is no
    // measurer. Differing resolutions are reported and the horizontal one is used.
    bool Layout();

    int32_t GetChartIndex() const { return m_ChartIndex; }
    const std::string& GetChartName() const { return m_ChartName; }
    const std::string& GetTitle() const { return m_Title; }
    const std::string& GetHeaderX() const { return m_HeaderX; }
    const std::string& GetHeaderY() const { return m_HeaderY; }
    const std::vector<ChartPoint>& GetPoints() const { return m_Points; }
    const std::vector<std::string>& GetTextsX() const { return m_TextsX; }
    const std::vector<std::string>& GetTextsY() const { return m_TextsY; }
    const DataViewLayout& GetLayout() const { return m_Layout; }

    // From 0.
    int32_t GetPage() const { return m_Page; }
    int32_t GetPageCount() const { return m_PageCount; }
    // "Page N of M", N from 1.
    std::string PageLabel(int32_t page) const;
    // A page command; false when it changes nothing.
    bool OnPageCommand(int32_t command);
    PageButtons GetPageButtons() const;

    // The title: the chart name, the point count and the date and time.
    static std::string BuildTitle(const std::string& chartName, size_t pointCount, const std::tm& now);
    void RebuildTitle();

    // The rows of each column group of the page.
    std::vector<int32_t> RowsPerColumn(int32_t page) const;
    // The header row and the page's cells, their rectangles relative to the
    // table's top-left corner (the title's left, the header row's top).
    std::vector<DataViewCell> PageCells(int32_t page) const;
    // The width and height of the header row and the page's cells.
    double TableWidth() const;
    double TableHeight(int32_t page) const;
    // Where the table starts in the window: below the two title lines.
    double TableTop() const;
    double TableLeft() const { return m_Layout.groupsLeft; }

    // The point of the page whose cell (in window units) lies at the point, -1 none.
    int32_t HitTest(int32_t page, double x, double y) const;
    // A left click at pixels (x, y): adds the hit point to the picks or
    // removes it and tells the owner; false when nothing was hit.
    bool ClickAt(double xPixels, double yPixels);
    bool TogglePick(int32_t pointIndex);
    const PickedPoints& GetPicks() const { return m_Picks; }
    // A right click: with picks, asks whether to clear them all; on yes clears
    // them and tells the owner. True when they were cleared.
    bool AskDeselectAll(IUserDialogs& dialogs);
    // Clears the view's chart and picks, and asks the owner to close it.
    void Close();

    // The printed pages, from 1: the chosen range limited to the table's pages.
    struct PageRange {
        int32_t first = 1;
        int32_t last = 1;
        bool operator==(const PageRange&) const = default;
    };
    PageRange PrintRange(int32_t from, int32_t to) const;

    // "Calculating Layout" is shown before laying out a chart of this many points.
    static constexpr size_t kCalculatingPoints = 10001;
    bool NeedsCalculatingNotice(int32_t chartIndex, size_t pointCount) const
    {
        return chartIndex != m_ChartIndex && pointCount >= kCalculatingPoints;
    }

private:
    // Takes the names, precisions and formatters; true when any text rule changed.
    bool TakeChartSettings(const CChart& chart, const CChartContainerModel& container);
    std::string TextX(double x) const;
    std::string TextY(double y) const;
    void FormatAll();
    void CopyAll(const CChart& chart);
    // Picks kept under the index of the point with the same x (and y); false
    // when any pick was dropped.
    bool MatchPicks(bool byXAlone);
    void TellPicks();
    void UpdatePageCount();

    IChartDataViewOwner* m_pOwner = nullptr;
    const IDataViewMeasurer* m_pMeasurer = nullptr;
    double m_WidthPixels = kWidth;
    double m_HeightPixels = kHeight;
    double m_DpiX = 96.0;
    double m_DpiY = 96.0;

    int32_t m_ChartIndex = -1;
    int32_t m_PrecisionX = 3;
    int32_t m_PrecisionY = 3;
    std::string m_ChartName;
    std::string m_Title;
    std::string m_HeaderX;
    std::string m_HeaderY;
    ChartValueFormatter m_FormatterX;
    ChartValueFormatter m_FormatterY;
    std::vector<ChartPoint> m_Points;
    std::vector<std::string> m_TextsX;
    std::vector<std::string> m_TextsY;
    PickedPoints m_Picks;
    DataViewLayout m_Layout;
    int32_t m_Page = 0;
    int32_t m_PageCount = 1;
};
