/*
 * Turns mouse events into calls on a HyperLinkState and paints the label in the colour that state
 * then gives. Setters and clicks change the state first and call ApplyColour after, or the label
 * would keep its old colour. Entering and leaving repaint only when the hover state really
 * changed.
 */
#include "ui/kit/MyHyperLink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "ui/kit/HyperLinkClickEvent.h"

CMyHyperLink::CMyHyperLink(QWidget* parent, int linkId) : QLabel(parent), m_linkId(linkId)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    ApplyColour();
}

void CMyHyperLink::SetLinkText(const std::string& text)
{
    m_linkText = text;
    setText(QString::fromStdString(text));
}

void CMyHyperLink::SetTooltipText(const std::string& text)
{
    // Text given while tooltips are off is dropped, not kept for later, so EnableTooltip(true) has
    // to come first.
    if (m_tooltipEnabled)
        setToolTip(QString::fromStdString(text));
}

void CMyHyperLink::SetHoverColour(uint32_t colour)
{
    m_state.SetHoverColour(colour);
    ApplyColour();
}

void CMyHyperLink::SetLinkColour(uint32_t colour)
{
    m_state.SetLinkColour(colour);
    ApplyColour();
}

void CMyHyperLink::SetVisitedColour(uint32_t colour)
{
    m_state.SetVisitedColour(colour);
    ApplyColour();
}

bool CMyHyperLink::OpenUrl(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
}

QColor CMyHyperLink::ToColour(uint32_t colourRef)
{
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF));
}

void CMyHyperLink::enterEvent(QEnterEvent* event)
{
    if (m_state.MouseMove(true) != HyperLinkState::Hover::Unchanged)
        ApplyColour();
    QLabel::enterEvent(event);
}

void CMyHyperLink::leaveEvent(QEvent* event)
{
    if (m_state.MouseMove(false) != HyperLinkState::Hover::Unchanged)
        ApplyColour();
    QLabel::leaveEvent(event);
}

void CMyHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label cancels the click, and the state never hears of it.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_state.Click() == HyperLinkState::ClickAction::NotifyParent) {
        HyperLinkClickEvent clicked(m_linkId);
        // sendEvent returns only after the parent has handled the event, so a local event will do.
        // The handler must not delete this link, as ApplyColour still runs on it below.
        if (parentWidget() != nullptr)
            QCoreApplication::sendEvent(parentWidget(), &clicked);
    } else {
        OpenUrl(m_url); // the result of a click is not shown to the user
    }
    ApplyColour();
}

void CMyHyperLink::ApplyColour()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ToColour(m_state.TextColour()));
    setPalette(colours);
    update();
}
