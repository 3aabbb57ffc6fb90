#include "ui/charts/ChartStroke.h"

#include <QBrush>
#include <QColor>
#include <QPaintDevice>
#include <QRect>

void StrokeSegmentsWithBrush(QPainter& painter, const QPolygonF& polyline, QPen pen, const QImage& strip)
{
    pen.setBrush(QBrush(strip));
    painter.setPen(pen);
    for (qsizetype i = 0; i + 1 < polyline.size(); ++i)
        painter.drawLine(polyline[i], polyline[i + 1]);
}

namespace {

bool IsOpaque(const QImage& strip)
{
    if (strip.format() != QImage::Format_ARGB32_Premultiplied && strip.format() != QImage::Format_ARGB32)
        return !strip.hasAlphaChannel();
    for (int y = 0; y < strip.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

// White coverage of the segments as the pen strokes them one by one. A
// solid pen's round-capped segment is its flat-capped body and a disc at
// each end: the raster engine fills those far quicker than round caps.
void StrokeCoverage(QPainter& coverage, const QPolygonF& polyline, const QPen& pen)
{
    QPen white(pen);
    white.setBrush(QColor(Qt::white));
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::RoundCap || pen.widthF() <= 0.0) {
        coverage.setPen(white);
        for (qsizetype i = 0; i + 1 < polyline.size(); ++i)
            coverage.drawLine(polyline[i], polyline[i + 1]);
        return;
    }
    white.setCapStyle(Qt::FlatCap);
    coverage.setPen(white);
    for (qsizetype i = 0; i + 1 < polyline.size(); ++i)
        coverage.drawLine(polyline[i], polyline[i + 1]);
    coverage.setPen(Qt::NoPen);
    coverage.setBrush(QColor(Qt::white));
    const double radius = pen.widthF() / 2.0;
    for (qsizetype i = 0; i + 1 < polyline.size(); ++i) {
        // Each segment's two caps; a segment of no length draws nothing.
        if (polyline[i + 1] == polyline[i])
            continue;
        coverage.drawEllipse(polyline[i], radius, radius);
        coverage.drawEllipse(polyline[i + 1], radius, radius);
    }
}

} // namespace

bool StrokeSegmentsThroughLayer(QPainter& painter, const QPolygonF& polyline, const QPen& pen, const QImage& strip)
{
    // A transparent colour laid twice where segments overlap would be
    // darker than once through the layer: only opaque pictures qualify.
    if (polyline.size() < 2 || painter.device() == nullptr || !painter.transform().isIdentity() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
        strip.isNull() || !IsOpaque(strip))
        return false;
    const double reach = pen.widthF() / 2.0 + 2.0;
    QRect area = polyline.boundingRect().adjusted(-reach, -reach, reach, reach).toAlignedRect();
    area &= QRect(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();
    if (area.isEmpty())
        return true;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter coverage(&layer);
        coverage.setRenderHints(painter.renderHints());
        coverage.translate(-area.left(), -area.top());
        StrokeCoverage(coverage, polyline, pen);
        // The picture lies from the device's left edge, as the pen's brush would.
        coverage.setCompositionMode(QPainter::CompositionMode_SourceIn);
        coverage.fillRect(QRectF(area), QBrush(strip));
    }
    painter.drawImage(area.topLeft(), layer);
    return true;
}
