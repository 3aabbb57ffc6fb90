#include "ui/kit/RoundRectPath.h"

void AddRoundRectToPath(QPainterPath& path, const QRectF& rect, qreal radius, bool reset)
{
    if (reset)
        path = QPainterPath();
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    const qreal r = radius;
    const qreal d = 2 * r;
    // Screen angles run clockwise (y down); Qt's run counter-clockwise, hence
    // the negated start and sweep.
    path.moveTo(x, y + r);
    path.arcTo(QRectF(x, y, d, d), -180, -90);
    path.lineTo(x + w - r, y);
    path.arcTo(QRectF(x + w - d, y, d, d), -270, -90);
    path.lineTo(x + w, y + h - r);
    path.arcTo(QRectF(x + w - d, y + h - d, d, d), 0, -90);
    path.lineTo(x + r, y + h);
    path.arcTo(QRectF(x, y + h - d, d, d), -90, -90);
    path.lineTo(x, y + r);
}
