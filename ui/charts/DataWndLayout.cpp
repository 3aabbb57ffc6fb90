/*
 * Turns label rows into a window size, a place and a list of strokes and texts, with a measurer
 * for the text sizes and neither window nor painter. CalcSize comes first: it fills m_Columns,
 * m_LabelArea and m_SizeRect, the two Position methods shift that size rectangle into the client,
 * and Draw reads the columns and the row height. After a change of the rows or of the values mode
 * the stored layout is stale until CalcSize runs again.
 */
#include "ui/charts/DataWndLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const std::string& ColumnText(const DataLabelRow& row, CDataWndLayout::Column column)
{
    switch (column) {
    case CDataWndLayout::AxisXColumn:
        return row.axisNameX;
    case CDataWndLayout::ValueXColumn:
        return row.valueX;
    case CDataWndLayout::AxisYColumn:
        return row.axisNameY;
    case CDataWndLayout::ValueYColumn:
        return row.valueY;
    default:
        return row.name;
    }
}

bool LiesIn(const LabelRect& rect, const LabelRect& client)
{
    return rect.left >= client.left && rect.top >= client.top && rect.right <= client.right &&
           rect.bottom <= client.bottom;
}

} // namespace

CDataWndLayout::CDataWndLayout(uint32_t fillColour, uint32_t borderColour)
    : m_FillColour(fillColour), m_BorderColour(borderColour)
{
}

// Keeps the whole box of the widest text, so its x and height come from that same row; of equally
// wide texts the first by key wins. The name is measured without its colon, for which CalcSize
// adds the room.
LabelRectF CDataWndLayout::WidestText(const IDataLabelMeasurer& measurer, Column column) const
{
    LabelRectF widest;
    for (const auto& entry : m_Rows) {
        const LabelRectF box = measurer.Measure(ColumnText(entry.second, column));
        if (box.width > widest.width)
            widest = box;
    }
    return widest;
}

// Works from left to right, each column starting where the one before ended. In values mode a
// widest name of 40, measured from x 0, with ": " 4 wide gives 40 + 3 + 4 = 47, so from x 26 the
// next column starts at 73.
LabelRect CDataWndLayout::CalcSize(const IDataLabelMeasurer& measurer)
{
    for (LabelRectF& column : m_Columns)
        column = LabelRectF{};
    m_LabelArea = LabelRectF{};
    m_SizeRect = LabelRect{};
    if (m_Rows.empty())
        return m_SizeRect;

    LabelRectF& name = m_Columns[NameColumn];
    name = WidestText(measurer, NameColumn);
    name.width += kColumnGap;
    if (m_bValuesMode)
        name.width += measurer.Measure(": ").width;
    name.x += kNameColumnStart;
    float right = name.x + name.width;

    if (m_bValuesMode) {
        for (const Column column : {AxisXColumn, ValueXColumn, AxisYColumn, ValueYColumn}) {
            LabelRectF& box = m_Columns[column];
            box = WidestText(measurer, column);
            const bool valueColumn = column == ValueXColumn || column == ValueYColumn;
            // An axis without a name takes neither room nor gap.
            if (valueColumn || (box.width > FLT_EPSILON && box.height > FLT_EPSILON))
                box.width += kColumnGap;
            box.x += right;
            right = box.x + box.width;
        }
    }

    m_LabelArea = LabelRectF{0.0f, 0.0f, right, name.height};
    // The rows share one height, that of the widest name's box, and the extra gap is the top
    // margin at which Draw starts. Two rows 12 high need 2 * 12 + 3 = 27, or 29 with the border.
    const float bottom = static_cast<float>(m_Rows.size()) * name.height + kColumnGap;
    // Rounded outward, then grown by the border on every side and moved back to (0, 0).
    m_SizeRect.right = static_cast<int32_t>(std::ceil(right)) + 2 * kBorder;
    m_SizeRect.bottom = static_cast<int32_t>(std::ceil(bottom)) + 2 * kBorder;
    return m_SizeRect;
}

// For a client from 0 to 400 and a label 75 wide, x = 100 gives 106 to 181 and x = 300 gives 219
// to 294. In a client only 100 wide, x = 40 would give 46 to 121, so the label moves back to 24 to
// 99.
void CDataWndLayout::PositionNearPoint(const LabelRect& client, int32_t x)
{
    const int32_t width = m_SizeRect.Width();
    LabelRect rect = m_SizeRect;
    if (x < client.Width() / 2) {
        rect.left = x + kDistance;
        rect.right = x + width + kDistance;
        if (!LiesIn(rect, client)) {
            rect.right = client.right - 1;
            rect.left = rect.right - width;
        }
    } else {
        rect.right = x - kDistance;
        rect.left = x - width - kDistance;
        if (!LiesIn(rect, client)) {
            rect.left = client.left + 1;
            rect.right = rect.left + width;
        }
    }
    rect.top += kDistance;
    rect.bottom += kDistance;
    m_PositionRect = rect;
}

void CDataWndLayout::PositionTopRight(const LabelRect& client)
{
    const int32_t dx = client.right - kDistance - m_SizeRect.right;
    const int32_t dy = client.top + kDistance - m_SizeRect.top;
    m_PositionRect = LabelRect{m_SizeRect.left + dx, m_SizeRect.top + dy, m_SizeRect.right + dx,
                               m_SizeRect.bottom + dy};
}

DataLabelDrawing CDataWndLayout::Draw(int32_t dx, int32_t dy, int32_t width, int32_t height) const
{
    DataLabelDrawing drawing;
    // One less than the window each way, so that the frame's right and bottom lines fall on the
    // last pixels inside it.
    drawing.outline = LabelRectF{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(width - 1),
                                 static_cast<float>(height - 1)};
    drawing.fillColour = m_FillColour;
    drawing.borderColour = m_BorderColour;
    const float x = static_cast<float>(dx) + m_LabelArea.x;
    float y = static_cast<float>(dy) + kColumnGap + m_LabelArea.y;
    for (const auto& entry : m_Rows) {
        DrawRow(entry.second, x, y, drawing);
        y += m_LabelArea.height;
    }
    return drawing;
}

void CDataWndLayout::DrawRow(const DataLabelRow& row, float x, float y, DataLabelDrawing& drawing) const
{
    const float middle = y + m_LabelArea.height / 2.0f;
    // Both samples span x + 3 to x + 23, which leaves 3 before the name column at 26: the plus
    // signs have their centres at x + 6, x + 13 and x + 20.
    if (row.dashStyle == kMarkerDashStyle) {
        // Three plus signs, 6 wide and 7 apart.
        constexpr float half = 3.0f;
        for (int marker = 0; marker < 3; ++marker) {
            const float centre = x + 3.0f + 3.0f + 7.0f * static_cast<float>(marker);
            drawing.strokes.push_back({centre - half, middle, centre + half, middle, row.colour, 1.0f, 0});
            drawing.strokes.push_back({centre, middle - half, centre, middle + half, row.colour, 1.0f, 0});
        }
    } else {
        drawing.strokes.push_back(
            {x + 3.0f, middle, x + 3.0f + kLineSampleLength, middle, row.colour, row.lineWidth, row.dashStyle});
    }

    const auto text = [&](Column column, const std::string& value) {
        drawing.texts.push_back({x + m_Columns[column].x, y, value, row.colour});
    };
    text(NameColumn, m_bValuesMode ? row.name + ":" : row.name);
    if (!m_bValuesMode)
        return;
    if (!row.axisNameX.empty())
        text(AxisXColumn, row.axisNameX);
    text(ValueXColumn, row.valueX);
    if (!row.axisNameY.empty())
        text(AxisYColumn, row.axisNameY);
    text(ValueYColumn, row.valueY);
}
