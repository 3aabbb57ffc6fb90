#include "ui/kit/GdipStatic.h"

#include <QFontMetrics>

#include <algorithm>

CGdipStatic::CGdipStatic(QWidget* parent) : CGdipPictureWidget(parent, "GdipStatic", kTooltipDelay_ms)
{
    // The help mark explains its field even while its window is not active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

bool CGdipStatic::LoadImage(uint32_t resourceId, const std::string& resourceType)
{
    const bool loaded = CGdipPictureWidget::LoadImage(resourceId, resourceType);
    m_picturesBuilt = false;
    m_pictures.ForgetNormal();
    return loaded;
}

bool CGdipStatic::LoadAlternateImage(uint32_t resourceId, const std::string& resourceType)
{
    const bool loaded = CGdipPictureWidget::LoadAlternateImage(resourceId, resourceType);
    m_picturesBuilt = false;
    m_pictures.ForgetAlternate();
    return loaded;
}

QString CGdipStatic::TooltipShownText() const
{
    const QString text = toolTip();
    if (text.isEmpty())
        return text;
    const QFontMetrics metrics(QToolTip::font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int wrapWidth = GdipPictureTooltip::WrapWidth(widest, kTooltipMaxWidth_px);
    if (wrapWidth == 0)
        return text;
    // A table of that width makes the tip's rich text break its lines there.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(QString::number(wrapWidth), escaped);
}

QSize CGdipStatic::sizeHint() const { return m_image.isNull() ? QSize(16, 16) : m_image.size(); }

void CGdipStatic::paintEvent(QPaintEvent*)
{
    const QImage& picture = ChoosePicture(false);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void CGdipStatic::enterEvent(QEnterEvent* event)
{
    NoteEnter();
    // The help mark explains itself at once.
    ShowTooltip();
    update();
    QWidget::enterEvent(event);
}

void CGdipStatic::leaveEvent(QEvent* event)
{
    m_state.MouseLeave();
    StopTooltipTimer();
    QToolTip::hideText();
    update();
    QWidget::leaveEvent(event);
}

void CGdipStatic::mouseMoveEvent(QMouseEvent* event)
{
    // Once the tip has gone, it comes back when the mouse rests again.
    if (!toolTip().isEmpty() && !QToolTip::isVisible())
        StartTooltipTimer();
    QWidget::mouseMoveEvent(event);
}
