#include "ui/kit/GdipStatic.h"

#include <QPainter>
#include <QToolTip>

#include "foundation/Lang.h"
#include "ui/kit/PictureResources.h"

CGdipStatic::CGdipStatic(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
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

void CGdipStatic::SetTooltipText(const std::string& text, bool activate)
{
    if (text.empty())
        return;
    m_tooltipText = text;
    setToolTipDuration(-1);
    setToolTip(activate ? QString::fromStdString(text) : QString());
}

void CGdipStatic::SetTooltipText(uint32_t textId, bool activate) { SetTooltipText(GetLang().GetText(textId), activate); }

QSize CGdipStatic::sizeHint() const { return m_image.isNull() ? QSize(16, 16) : m_image.size(); }

void CGdipStatic::paintEvent(QPaintEvent*)
{
    if (!m_picturesBuilt && !m_image.isNull()) {
        m_pictures.Compose(m_image, m_alternateImage, size());
        m_picturesBuilt = m_pictures.HasNormal();
    }
    m_current = m_state.Choose(false);
    const QImage& picture = m_pictures.Get(m_current);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void CGdipStatic::enterEvent(QEnterEvent* event)
{
    m_state.MouseMove();
    m_state.MouseHover();
    // The help mark explains itself at once.
    if (!toolTip().isEmpty())
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), toolTip(), this);
    update();
    QWidget::enterEvent(event);
}

void CGdipStatic::leaveEvent(QEvent* event)
{
    m_state.MouseLeave();
    QToolTip::hideText();
    update();
    QWidget::leaveEvent(event);
}
