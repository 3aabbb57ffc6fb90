#include "ui/kit/PopupThemeCodejock.h"

#include <QLinearGradient>
#include <QPainter>

void CPopupThemeCodejock::DrawBackground(QPainter& painter, const QRect& rect)
{
    painter.save();
    QRect r = rect;
    // A 3-D frame: white at top and left, black at bottom and right.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::white);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::white);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
    r.adjust(1, 1, -1, -1);
    painter.fillRect(r, QColor(116, 116, 116));
    QRect body(r.left() + 3, r.top() + kTitleBand, r.width() - 6, r.height() - kTitleBand - 3);
    painter.fillRect(body, Qt::white);
    body.adjust(2, 2, -2, -2);
    const QRect top(body.left(), body.top(), body.width(), 30);
    QLinearGradient fade(top.topLeft(), top.bottomLeft());
    fade.setColorAt(0, QColor(231, 231, 231));
    fade.setColorAt(1, Qt::white);
    painter.fillRect(top, fade);
    painter.restore();
}
