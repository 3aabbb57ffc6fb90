/*
 * Keeps a data label as a child widget of its owner and draws it with a painter the caller passes
 * in. Create attaches the widget once; Place and UpdateRows measure the rows and compute a
 * position in the layout, and ShowOrHide then moves the widget there. DrawTo takes its size from
 * the widget, so it shows the state ShowOrHide left. Changes become visible through RedrawOwner,
 * which has the owner repaint the label's area.
 */
#include "ui/charts/DataWnd.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "ui/charts/ChartPen.h"
#include "ui/kit/RoundRectPath.h"

namespace {

// Measures in the label's font on the label's window.
class FontMeasurer : public IDataLabelMeasurer {
public:
    FontMeasurer(const QFont& font, QPaintDevice* device) : m_Metrics(font, device) {}
    LabelRectF Measure(const std::string& text) const override
    {
        if (text.empty())
            return {};
        const QString shown = QString::fromStdString(text);
        // The height is the font's line height whatever the letters, so all texts that are not
        // empty come out equally high.
        return LabelRectF{0.0f, 0.0f, static_cast<float>(m_Metrics.horizontalAdvance(shown)),
                          static_cast<float>(m_Metrics.height())};
    }

private:
    QFontMetricsF m_Metrics;
};

// The labels stand inside their owner, in whose picture they are drawn.
LabelRect ClientOf(const QWidget& owner)
{
    return LabelRect{0, 0, owner.width(), owner.height()};
}

} // namespace

CDataWnd::CDataWnd(uint32_t fillColour, uint32_t borderColour)
    : m_Layout(fillColour, borderColour), m_Font(LabelFont())
{
    // Seen only in the owner's drawing: no background, no mouse, no focus, never active.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QFont CDataWnd::LabelFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    font.setBold(true);
    return font;
}

bool CDataWnd::Create(QWidget& owner)
{
    // Only the first call attaches the label; later ones leave its parent alone, whichever owner
    // they name.
    if (!m_bCreated) {
        setParent(&owner);
        setGeometry(0, 0, 0, 0);
        m_bCreated = true;
        // Needed after setParent, which hides a widget; with an empty geometry it covers nothing
        // yet.
        show();
    }
    return m_bCreated;
}

bool CDataWnd::Place(QWidget& owner, int32_t x, bool valuesMode)
{
    if (!Create(owner))
        return false;
    m_Layout.SetValuesMode(valuesMode);
    m_Layout.CalcSize(FontMeasurer(m_Font, this));
    if (valuesMode)
        m_Layout.PositionNearPoint(ClientOf(owner), x);
    else
        m_Layout.PositionTopRight(ClientOf(owner));
    // The widget itself has not moved yet: the new place counts once ShowOrHide runs.
    return true;
}

bool CDataWnd::ShowOrHide()
{
    if (!m_bCreated)
        return false;
    // Marks the old place while geometry() still gives it; the second call below marks the new
    // one. Without this one a moved label would leave its old picture behind.
    RedrawOwner();
    if (m_Layout.Rows().empty()) {
        hide();
        return true;
    }
    const LabelRect& place = m_Layout.GetPositionRect();
    setGeometry(place.left, place.top, place.Width(), place.Height());
    show();
    RedrawOwner();
    return true;
}

bool CDataWnd::UpdateRows(const DataLabelRows& rows, QWidget& owner, int32_t x)
{
    if (!m_bCreated)
        return false;
    if (rows.empty()) {
        RedrawOwner();
        hide();
        return false;
    }
    // A caller may pass the layout's own rows back, just to measure and place them again; then
    // there is nothing to copy.
    if (&rows != &m_Layout.Rows())
        m_Layout.Rows() = rows;
    m_Layout.CalcSize(FontMeasurer(m_Font, this));
    m_Layout.PositionNearPoint(ClientOf(owner), x);
    return ShowOrHide();
}

void CDataWnd::DrawTo(int32_t dx, int32_t dy, QPainter& painter) const
{
    const DataLabelDrawing drawing = m_Layout.Draw(dx, dy, width(), height());
    // The painter belongs to the caller, so its hints, pen and font are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath outline;
    const LabelRectF& box = drawing.outline;
    AddRoundRectToPath(outline, QRectF(box.x, box.y, box.width, box.height), drawing.cornerRadius, true);
    painter.fillPath(outline, QColor::fromRgba(drawing.fillColour));
    QPen border(QColor::fromRgba(drawing.borderColour));
    border.setWidthF(drawing.borderWidth);
    painter.strokePath(outline, border);

    for (const LabelStroke& stroke : drawing.strokes) {
        painter.setPen(MakeChartPen(stroke.colour, stroke.width, stroke.dashStyle));
        painter.drawLine(QLineF(stroke.x1, stroke.y1, stroke.x2, stroke.y2));
    }

    painter.setFont(m_Font);
    // The layout gives each text's top; Qt draws on the baseline.
    const qreal ascent = QFontMetricsF(m_Font, painter.device()).ascent();
    // A text with its top at 4 and an ascent of 8 is drawn at 12.
    for (const LabelText& text : drawing.texts) {
        painter.setPen(QColor::fromRgba(text.colour));
        painter.drawText(QPointF(text.x, text.y + ascent), QString::fromStdString(text.text));
    }
    painter.restore();
}

void CDataWnd::SetFillColour(uint32_t colour, bool redraw)
{
    m_Layout.SetFillColour(colour);
    if (redraw)
        RedrawOwner();
}

void CDataWnd::SetBorderColour(uint32_t colour, bool redraw)
{
    m_Layout.SetBorderColour(colour);
    if (redraw)
        RedrawOwner();
}

void CDataWnd::RedrawOwner()
{
    // geometry() is in the parent's coordinates, just what the owner's update() expects. The
    // repaint is only scheduled, so several calls in a row can end in one.
    if (QWidget* owner = parentWidget(); owner != nullptr && m_bCreated)
        owner->update(geometry());
}
