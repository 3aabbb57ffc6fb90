#pragma once
// What a chart's data label (CDataWnd) decides without a window: its rows, the
// columns and size that their texts need, its place beside the time cursor or
// at the top right of the owner, and the strokes and texts of its drawing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/charts/DataLabelMeasurer.h"
#include "ui/charts/DataLabelRow.h"

// The rows by key (the container uses the chart index), laid out and drawn in
// ascending key order.
using DataLabelRows = std::map<int32_t, DataLabelRow>;

// A rectangle in whole pixels, right and bottom exclusive.
struct LabelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const LabelRect&) const = default;
};

// One straight stroke of a line sample.
struct LabelStroke {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    uint32_t colour = 0xFF000000;
    float width = 1.0f;
    uint32_t dashStyle = 0;

    bool operator==(const LabelStroke&) const = default;
};

// One text, its top-left corner at (x, y).
struct LabelText {
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    uint32_t colour = 0xFF000000;

    bool operator==(const LabelText&) const = default;
};

// Everything a label draws, in drawing order: the rounded outline filled and
// framed, then each row's line sample strokes and texts.
struct DataLabelDrawing {
    LabelRectF outline;
    float cornerRadius = 2.0f;
    uint32_t fillColour = 0;
    uint32_t borderColour = 0;
    float borderWidth = 1.0f;
    std::vector<LabelStroke> strokes;
    std::vector<LabelText> texts;
};

class CDataWndLayout {
public:
    enum Column { NameColumn, AxisXColumn, ValueXColumn, AxisYColumn, ValueYColumn, ColumnCount };

    // The name column's x; the line sample lies before it.
    static constexpr float kNameColumnStart = 26.0f;
    // The space after a column, and the top margin.
    static constexpr float kColumnGap = 3.0f;
    static constexpr float kLineSampleLength = 20.0f;
    // The dash style that draws plus signs in place of a line.
    static constexpr uint32_t kMarkerDashStyle = 5;
    // Between the cursor and the point label, and between the legend and the
    // owner's top and right edges.
    static constexpr int32_t kDistance = 6;
    // The window's border, one pixel on every side.
    static constexpr int32_t kBorder = 1;

    CDataWndLayout(uint32_t fillColour, uint32_t borderColour);

    DataLabelRows& Rows() { return m_Rows; }
    const DataLabelRows& Rows() const { return m_Rows; }
    // Set: the name followed by ":" and the four value texts (the point
    // label); clear: only the line sample and the name (the legend).
    bool GetValuesMode() const { return m_bValuesMode; }
    void SetValuesMode(bool values) { m_bValuesMode = values; }

    uint32_t GetFillColour() const { return m_FillColour; }
    void SetFillColour(uint32_t colour) { m_FillColour = colour; }
    uint32_t GetBorderColour() const { return m_BorderColour; }
    void SetBorderColour(uint32_t colour) { m_BorderColour = colour; }

    // Measures the rows' texts, lays out the columns and answers (and keeps)
    // the window size, starting at (0, 0); without rows the empty rectangle.
    LabelRect CalcSize(const IDataLabelMeasurer& measurer);
    // The size rectangle beside the cursor's x: to its right in the left half
    // of client, to its left in the right half, pushed 1 pixel inside the
    // client's edge when it would stick out; 6 below the top.
    void PositionNearPoint(const LabelRect& client, int32_t x);
    // The size rectangle 6 from the client's right edge and 6 from its top.
    void PositionTopRight(const LabelRect& client);

    const LabelRect& GetSizeRect() const { return m_SizeRect; }
    const LabelRect& GetPositionRect() const { return m_PositionRect; }
    const LabelRectF& GetLabelArea() const { return m_LabelArea; }
    const LabelRectF& GetColumnRect(Column column) const { return m_Columns[column]; }

    // The drawing of a window of width x height with its top-left corner at
    // (dx, dy).
    DataLabelDrawing Draw(int32_t dx, int32_t dy, int32_t width, int32_t height) const;

private:
    LabelRectF WidestText(const IDataLabelMeasurer& measurer, Column column) const;
    void DrawRow(const DataLabelRow& row, float x, float y, DataLabelDrawing& drawing) const;

    DataLabelRows m_Rows;
    bool m_bValuesMode = false;
    LabelRectF m_LabelArea;
    LabelRectF m_Columns[ColumnCount];
    LabelRect m_SizeRect;
    LabelRect m_PositionRect;
    uint32_t m_FillColour;
    uint32_t m_BorderColour;
};
