#pragma once
// Stroking a chart's line in colours taken by device column: each segment on
// its own, with the pen's caps, in the colour of a one-row picture at each
// pixel's column (the picture repeats beyond its width).
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

// Strokes the segments with the picture as the pen's brush, one by one.
void StrokeSegmentsWithBrush(QPainter& painter, const QPolygonF& polyline, QPen pen, const QImage& strip);

// The same pixels, up to the rounding of the edges' shading where segments
// meet, much quicker: the segments' coverage is gathered in a white layer and
// the picture is laid through it once. Only for an opaque picture drawn with
// plain source-over on an untransformed painter; false (nothing drawn) otherwise.
bool StrokeSegmentsThroughLayer(QPainter& painter, const QPolygonF& polyline, const QPen& pen, const QImage& strip);
