#include "ui/kit/GdipButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/Lang.h"
#include "ui/kit/PictureResources.h"

CGdipButton::CGdipButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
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

void CGdipButton::SetTooltipText(const std::string& text, bool activate)
{
    if (text.empty())
        return;
    m_tooltipText = text;
    setToolTipDuration(kTooltipDelay_ms);
    setToolTip(activate ? QString::fromStdString(text) : QString());
}

void CGdipButton::SetTooltipText(uint32_t textId, bool activate) { SetTooltipText(GetLang().GetText(textId), activate); }

QSize CGdipButton::sizeHint() const { return m_image.isNull() ? QSize(16, 16) : m_image.size(); }

void CGdipButton::paintEvent(QPaintEvent*)
{
    if (!m_picturesBuilt && !m_image.isNull()) {
        m_pictures.Compose(m_image, m_alternateImage, size());
        m_picturesBuilt = m_pictures.HasNormal();
    }
    m_current = m_state.Choose(isDown());
    const QImage& picture = m_pictures.Get(m_current);
    if (picture.isNull())
        return; // no picture: the parent's background shows
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void CGdipButton::enterEvent(QEnterEvent* event)
{
    m_state.MouseMove();
    m_state.MouseHover();
    update();
    QAbstractButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event)
{
    m_state.MouseLeave();
    update();
    QAbstractButton::leaveEvent(event);
}

void CGdipButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
