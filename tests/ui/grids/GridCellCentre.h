#pragma once
// The viewport's point at the middle of a display cell, found through the
// grid's own hit test: the row's span down the left edge, then the column's
// span across the row's middle. A null point when the cell is not shown.
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

#include "ui/grids/GridHitTest.h"
#include "ui/grids/GridViewBase.h"

inline QPoint GridCellCentre(const CGridViewBase& view, int32_t displayColumn, int32_t displayRow)
{
    const QRect area = view.viewport()->rect();
    const auto hitAt = [&view](int x, int y) { return view.HitTestPoint(QPoint(x, y)); };
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (hitAt(area.left() + 5, y).displayRow == displayRow) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    const int y = (top + bottom) / 2;
    int left = -1;
    int right = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        const GridHitTest::Result hit = hitAt(x, y);
        if (hit.found && hit.zone == GridHitTest::ZoneNone && hit.displayColumn == displayColumn) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return top < 0 || left < 0 ? QPoint() : QPoint((left + right) / 2, y);
}
