/*
 * Builds a Qt pen from plain numbers, looking the dash style up in a table.
 */
#include "ui/charts/ChartPen.h"

#include <QColor>

#include <iterator>

QPen MakeChartPen(uint32_t colour, float width, uint32_t dashStyle)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    QPen pen(QColor::fromRgba(colour));
    pen.setWidthF(static_cast<qreal>(width));
    // The index is checked first: 5 or above would read past the table.
    pen.setStyle(dashStyle < std::size(kStyles) ? kStyles[dashStyle] : Qt::SolidLine);
    return pen;
}
