#include "ui/kit/GdipButton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/kit/ButtonFace.h"
#include "ui/kit/GdipPictureTooltip.h"
#include "ui/kit/MemDC.h"
#include "ui/kit/PictureResources.h"

namespace {
constexpr const char* kModule = "GdipButton";
}

CGdipButton::CGdipButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    m_tooltipTimer.setSingleShot(true);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &CGdipButton::ShowTooltip);
}

bool CGdipButton::LoadImage(uint32_t resourceId, const std::string& resourceType)
{
    m_image = GetPictureResources().Load(resourceId, resourceType);
    return !m_image.isNull();
}

bool CGdipButton::LoadAlternateImage(uint32_t resourceId, const std::string& resourceType)
{
    m_alternateImage = GetPictureResources().Load(resourceId, resourceType);
    m_state.SetHasAlternate(true);
    return !m_alternateImage.isNull();
}

void CGdipButton::SetPictureKind(int kind)
{
    m_state.SetPictureKind(kind);
    update();
}

void CGdipButton::SetBackground(QPainter* dc)
{
    if (dc == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_background = CMemDC::ReadBack(*dc, geometry());
}

void CGdipButton::SetTooltipText(const std::string& text, bool activate)
{
    if (text.empty())
        return;
    m_tooltipText = text;
    if (!activate)
        HideTooltip();
    setToolTip(activate ? QString::fromStdString(text) : QString());
}

void CGdipButton::SetTooltipText(uint32_t textId, bool activate) { SetTooltipText(GetLang().GetText(textId), activate); }

QSize CGdipButton::sizeHint() const
{
    if (!m_image.isNull())
        return m_image.size();
    if (ButtonFace::Choose(false, text().toStdString()) == ButtonFace::Kind::Text)
        return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(2 * kTextMargin, 2 * kTextMargin);
    return {16, 16};
}

void CGdipButton::paintEvent(QPaintEvent*)
{
    if (!m_picturesBuilt && !m_image.isNull()) {
        m_pictures.Compose(m_image, m_alternateImage, size(), m_background);
        m_picturesBuilt = m_pictures.HasNormal();
    }
    m_current = m_state.Choose(isDown());
    const QImage& picture = m_pictures.Get(m_current);
    if (picture.isNull()) {
        // No picture: the parent's background shows, with the caption, when
        // the button has one, in the picture's stead.
        if (ButtonFace::Choose(false, text().toStdString()) == ButtonFace::Kind::Text)
            PaintCaption();
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void CGdipButton::PaintCaption()
{
    QPainter painter(this);
    const bool grey = !isEnabled() || m_current == GdipPicture::Disabled;
    painter.setPen(palette().color(grey ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText));
    // Pressed, the caption moves as a picture does.
    const QRect area = isDown() ? rect().translated(1, 1) : rect();
    painter.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

bool CGdipButton::event(QEvent* event)
{
    // The tip keeps its own delay; Qt's shorter one would show it early.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QAbstractButton::event(event);
}

void CGdipButton::enterEvent(QEnterEvent* event)
{
    m_state.MouseMove();
    m_state.MouseHover();
    update();
    // A tooltip switched off stays off over the button.
    if (!toolTip().isEmpty())
        m_tooltipTimer.start(GdipPictureTooltip::FromAutomaticDelay(kTooltipDelay_ms).initial_ms);
    QAbstractButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event)
{
    m_state.MouseLeave();
    HideTooltip();
    update();
    QAbstractButton::leaveEvent(event);
}

void CGdipButton::mousePressEvent(QMouseEvent* event)
{
    // A press pops the tip, as a button's tooltip does.
    HideTooltip();
    QAbstractButton::mousePressEvent(event);
}

void CGdipButton::ShowTooltip()
{
    if (toolTip().isEmpty())
        return;
    QToolTip::showText(QCursor::pos(), toolTip(), this, rect(),
                       GdipPictureTooltip::FromAutomaticDelay(kTooltipDelay_ms).autoPop_ms);
}

void CGdipButton::HideTooltip()
{
    m_tooltipTimer.stop();
    if (QToolTip::isVisible() && QToolTip::text() == toolTip())
        QToolTip::hideText();
}

void CGdipButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
