/*
 * Handles what the chromaticity controls have in common and leaves the rest to two hooks. An
 * edit's commit arrives as an event and goes to OnEditCommitted; a resize moves the edits, drops
 * an outdated cache and then calls OnResized.
 */
#include "ui/colour/ChromaCtrlBase.h"

#include "ui/colour/CardinalSpline.h"
#include "ui/kit/ControlNotifyEvent.h"

CChromaCtrlBase::CChromaCtrlBase(unsigned notifyMessage, QWidget* parent)
    : QWidget(parent), m_notifyMessage(notifyMessage)
{
    // The paint covers every pixel itself, so a refresh of the marker squares
    // leaves the rest as it is.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_edits.Create(this, kEditXId, kLabelXId, kEditYId, kLabelYId, kSetColourMessage);
}

QPen CChromaCtrlBase::HairPen(const QColor& colour, Qt::PenStyle style)
{
    QPen pen(colour, 1.0, style);
    pen.setCosmetic(true);
    return pen;
}

QPainterPath CChromaCtrlBase::SplinePath(const std::vector<ChromaPoint>& points)
{
    QPainterPath path;
    const std::vector<ChromaPoint> beziers = CardinalSplineBeziers(points);
    if (beziers.empty())
        return path;
    path.moveTo(At(beziers[0]));
    // Three entries per segment follow the start: 7 entries give cubics at i = 1 and 4, a single
    // entry only the moveTo.
    for (size_t i = 1; i + 2 < beziers.size(); i += 3)
        path.cubicTo(At(beziers[i]), At(beziers[i + 1]), At(beziers[i + 2]));
    return path;
}

void CChromaCtrlBase::Notify(int param)
{
    if (m_notifyHandler)
        m_notifyHandler(m_controlId, param);
}

void CChromaCtrlBase::EnsureCache()
{
    // A new image's pixels are uninitialised, so the caller has to fill all of it before showing
    // it.
    if (m_cache.isNull())
        m_cache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
}

bool CChromaCtrlBase::event(QEvent* event)
{
    if (event->type() == ControlNotifyEvent::TypeOf(kSetColourMessage)) {
        OnEditCommitted(static_cast<ControlNotifyEvent*>(event)->Param());
        return true;
    }
    return QWidget::event(event);
}

void CChromaCtrlBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_edits.Place(w);
    // Dropped before OnResized, so that a hook calling EnsureCache gets an image of the new size.
    if (!m_cache.isNull() && m_cache.size() != size())
        m_cache = QImage();
    OnResized(w, height());
    update();
}
