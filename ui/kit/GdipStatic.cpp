#include "ui/kit/GdipStatic.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/kit/GdipPictureTooltip.h"
#include "ui/kit/MemDC.h"
#include "ui/kit/PictureResources.h"

namespace {
constexpr const char* kModule = "GdipStatic";
}

CGdipStatic::CGdipStatic(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // The help mark explains its field even while its window is not active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_tooltipTimer.setSingleShot(true);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &CGdipStatic::ShowTooltip);
}

bool CGdipStatic::LoadImage(uint32_t resourceId, const std::string& resourceType)
{
    m_image = GetPictureResources().Load(resourceId, resourceType);
    m_picturesBuilt = false;
    m_pictures.ForgetNormal();
    return !m_image.isNull();
}

bool CGdipStatic::LoadAlternateImage(uint32_t resourceId, const std::string& resourceType)
{
    m_alternateImage = GetPictureResources().Load(resourceId, resourceType);
    m_state.SetHasAlternate(true);
    m_picturesBuilt = false;
    m_pictures.ForgetAlternate();
    return !m_alternateImage.isNull();
}

void CGdipStatic::SetPictureKind(int kind)
{
    m_state.SetPictureKind(kind);
    update();
}

void CGdipStatic::SetBackground(QPainter* dc)
{
    if (dc == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_background = CMemDC::ReadBack(*dc, geometry());
}

void CGdipStatic::SetTooltipText(const std::string& text, bool activate)
{
    if (text.empty())
        return;
    m_tooltipText = text;
    if (!activate) {
        m_tooltipTimer.stop();
        if (QToolTip::isVisible() && QToolTip::text() == TooltipShownText())
            QToolTip::hideText();
    }
    setToolTip(activate ? QString::fromStdString(text) : QString());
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

void CGdipStatic::SetTooltipText(uint32_t textId, bool activate) { SetTooltipText(GetLang().GetText(textId), activate); }

QSize CGdipStatic::sizeHint() const { return m_image.isNull() ? QSize(16, 16) : m_image.size(); }

void CGdipStatic::paintEvent(QPaintEvent*)
{
    if (!m_picturesBuilt && !m_image.isNull()) {
        m_pictures.Compose(m_image, m_alternateImage, size(), m_background);
        m_picturesBuilt = m_pictures.HasNormal();
    }
    m_current = m_state.Choose(false);
    const QImage& picture = m_pictures.Get(m_current);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

bool CGdipStatic::event(QEvent* event)
{
    // The tip keeps its own delay, width and time.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QWidget::event(event);
}

void CGdipStatic::enterEvent(QEnterEvent* event)
{
    m_state.MouseMove();
    m_state.MouseHover();
    // The help mark explains itself at once.
    ShowTooltip();
    update();
    QWidget::enterEvent(event);
}

void CGdipStatic::leaveEvent(QEvent* event)
{
    m_state.MouseLeave();
    m_tooltipTimer.stop();
    QToolTip::hideText();
    update();
    QWidget::leaveEvent(event);
}

void CGdipStatic::mouseMoveEvent(QMouseEvent* event)
{
    // Once the tip has gone, it comes back when the mouse rests again.
    if (!toolTip().isEmpty() && !QToolTip::isVisible())
        m_tooltipTimer.start(GdipPictureTooltip::FromAutomaticDelay(kTooltipDelay_ms).initial_ms);
    QWidget::mouseMoveEvent(event);
}

void CGdipStatic::ShowTooltip()
{
    m_tooltipTimer.stop();
    const QString shown = TooltipShownText();
    if (shown.isEmpty())
        return;
    QToolTip::showText(QCursor::pos(), shown, this, rect(),
                       GdipPictureTooltip::FromAutomaticDelay(kTooltipDelay_ms).autoPop_ms);
}
