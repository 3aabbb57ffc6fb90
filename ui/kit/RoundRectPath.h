#pragma once
// The outline of a rectangle with round corners, as the charts draw their boxes.
#include <QPainterPath>
#include <QRectF>

// Appends one outline, clockwise from the top-left corner: an arc of radius r
// in each corner and the straight sides between them; it ends where it began.
// With reset the path is emptied first. A radius of 0 gives a plain rectangle.
void AddRoundRectToPath(QPainterPath& path, const QRectF& rect, qreal radius, bool reset);
