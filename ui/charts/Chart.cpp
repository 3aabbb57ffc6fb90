#include "ui/charts/Chart.h"

#include <algorithm>
#include <charconv>

std::string FormatChartValue(double value, int32_t precision, uint32_t /*flags*/)
{
    precision = std::clamp(precision, 0, 17);
    // Enough for the longest double in fixed notation with 17 decimals.
    char text[400];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(text, result.ptr);
}

CChart::CChart() : m_FormatterY(FormatChartValue) {}

void CChart::SetRangeX(double low, double high)
{
    m_MinX = low;
    m_MaxX = high;
}

void CChart::SetRangeY(double low, double high)
{
    m_MinY = low;
    m_MaxY = high;
}

std::string CChart::FormatY(double y) const
{
    return m_FormatterY ? m_FormatterY(y, m_PrecisionY, 0) : FormatChartValue(y, m_PrecisionY, 0);
}

uint32_t CChart::GetLabelColour() const
{
    constexpr uint32_t kHalfAlpha = 128;
    return (m_Colour >> 24) < kHalfAlpha ? (m_Colour & 0x00FFFFFF) | kHalfAlpha << 24 : m_Colour;
}

DataLabelRow CChart::MakeDataLabelRow(const std::string& axisXName, double x, double y,
                                      const ChartValueFormatter& formatX, int32_t precisionX) const
{
    DataLabelRow row;
    row.name = m_Name;
    row.axisNameX = axisXName;
    row.valueX = formatX ? formatX(x, precisionX, 0) : FormatChartValue(x, precisionX, 0);
    row.axisNameY = m_AxisYName;
    row.valueY = FormatY(y);
    row.lineWidth = m_PenWidth;
    row.dashStyle = static_cast<uint32_t>(m_DashStyle);
    row.colour = GetLabelColour();
    return row;
}

bool CChart::MakeLegendRow(DataLabelRow& row) const
{
    if (!m_bVisible || m_Points.empty())
        return false;
    row = DataLabelRow();
    row.name = m_Name;
    row.lineWidth = m_PenWidth;
    row.dashStyle = static_cast<uint32_t>(m_DashStyle);
    row.colour = GetLabelColour();
    return true;
}
