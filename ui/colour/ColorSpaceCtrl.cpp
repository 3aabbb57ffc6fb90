/*
 * Feeds owner calls, mouse events and committed edits to m_model and turns its answers into edit
 * values, repaints and notifications. Painting has two layers: RedrawCache puts the grid, diagram,
 * gamut outline and Planckian curve into m_cache when the model is dirty, and paintEvent copies
 * that image and draws the markers over it. A marker move therefore repaints small squares only,
 * while a change to the cached layer repaints the whole widget. Shapes are drawn in chromaticity
 * coordinates through ChromaticityTransform; markers and axis labels use client pixels.
 */
#include "ui/colour/ColorSpaceCtrl.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

#include "ui/colour/Chromiticity.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

using Model = CColorSpaceCtrlModel;

// Arrows between markers leave this many pixels free around each marker.
constexpr double kArrowGap = 10.0;
constexpr double kArrowHead = 8.0;

// The diagram picture as an image, row 0 holding y 0; made once.
const QImage& DiagramImage()
{
    static const QImage image = [] {
        const Picture& picture = GetCieDiagram().GetPicture();
        // A null image is kept as well, so an invalid picture leaves the locus unfilled for the
        // rest of the process.
        if (!picture.IsValid())
            return QImage();
        QImage made(picture.width, picture.height, QImage::Format_ARGB32);
        for (int row = 0; row < picture.height; ++row) {
            auto* line = reinterpret_cast<uint32_t*>(made.scanLine(row));
            // Source rows lie end to end, so row r starts at r * width, whereas the image's own
            // row start comes from scanLine.
            const uint32_t* source = picture.pixels.data() + static_cast<size_t>(row) * picture.width;
            std::copy(source, source + picture.width, line);
        }
        return made;
    }();
    return image;
}

QPolygonF Polygon(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

// An open arrow head at the end of the line from start to end.
void DrawArrow(QPainter& painter, QPointF start, QPointF end)
{
    painter.drawLine(start, end);
    const QPointF along = end - start;
    const double length = std::hypot(along.x(), along.y());
    // Coinciding ends give no direction, and the division below would be by zero.
    if (length <= 0.0)
        return;
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    // For a line from (0, 0) to (20, 0) the base is (12, 0), and the two strokes run from the tip
    // to (12, 4) and (12, -4).
    const QPointF base = end - unit * kArrowHead;
    painter.drawLine(end, base + normal * (kArrowHead / 2));
    painter.drawLine(end, base - normal * (kArrowHead / 2));
}

} // namespace

CColorSpaceCtrl::CColorSpaceCtrl(unsigned notifyMessage, QWidget* parent)
    : CChromaCtrlBase(notifyMessage, parent)
{
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // follow the Ctrl key during hovering.
    setMouseTracking(true);
}

CColorSpaceCtrl::~CColorSpaceCtrl() = default;

// ---- The owner's operations ----------------------------------------------------

void CColorSpaceCtrl::SetColour(ChromaPoint point)
{
    if (!m_model.SetColour(point))
        return;
    // The edits are filled from the model rather than from the argument, so they show the colour
    // it now holds.
    ShowSelectedInEdits();
    RefreshMarkers();
}

void CColorSpaceCtrl::SetX(double x)
{
    // The edits are not rewritten here, nor in SetY or SetMirek; only the markers are refreshed.
    if (m_model.SetX(x))
        RefreshMarkers();
}

void CColorSpaceCtrl::SetY(double y)
{
    if (m_model.SetY(y))
        RefreshMarkers();
}

void CColorSpaceCtrl::SetMirek(double mirek)
{
    m_model.SetMirek(mirek);
    RefreshMarkers();
}

void CColorSpaceCtrl::SetColours(const std::vector<ChromaPoint>& points, int selected)
{
    m_model.SetColours(points, selected);
    // Without a valid selection there is no point to show, so the edits keep their values.
    if (m_model.HasValidSelection())
        ShowSelectedInEdits();
    RefreshMarkers();
}

void CColorSpaceCtrl::SetDeviceGamut(const DevicePrimaries& primaries)
{
    // The outline is part of the cached layer, so the whole widget is repainted rather than the
    // marker squares.
    if (m_model.SetDeviceGamut(primaries))
        update();
}

void CColorSpaceCtrl::SetConstrainToGamut(bool constrain)
{
    m_model.SetConstrainToGamut(constrain);
    if (m_model.HasValidSelection())
        ShowSelectedInEdits();
    // DrawGamut draws the outline solid when constrained and dashed when not, so the cached layer
    // is affected too.
    update();
}

void CColorSpaceCtrl::ResetGamuts()
{
    m_model.ResetGamuts();
    if (m_model.HasValidSelection())
        ShowSelectedInEdits();
    update();
}

void CColorSpaceCtrl::SetShowGrid(bool show)
{
    m_model.SetShowGrid(show);
    update();
}

void CColorSpaceCtrl::SetMode(int mode)
{
    m_model.SetMode(mode);
    // Disabling an edit takes its focus away, which commits what it shows;
    // that is no value the user typed.
    m_settingMode = true;
    // The focus loss is delivered inside setEnabled, and focus may pass from the x edit to the y
    // edit before that one is disabled. The flag therefore has to span both calls.
    m_edits.editX->setEnabled(mode != 2);
    m_edits.editY->setEnabled(mode != 2);
    m_settingMode = false;
    update();
}

void CColorSpaceCtrl::ShowSelectedInEdits()
{
    const ChromaPoint point = m_model.GetSelectedPoint();
    m_edits.editX->SetValue(point.x);
    m_edits.editY->SetValue(point.y);
}

void CColorSpaceCtrl::OnEditCommitted(int param)
{
    if (m_settingMode)
        return;
    // ChromaPoint takes y first. Notify follows SetColour so that the handler reads the new
    // colour, and it runs even if the model turned the colour down.
    SetColour(ChromaPoint{m_edits.editY->GetValue(), m_edits.editX->GetValue()});
    Notify(param);
}

// ---- Events -----------------------------------------------------------------------

void CColorSpaceCtrl::OnResized(int w, int h) { m_model.Resize(w, h); }

void CColorSpaceCtrl::mousePressEvent(QMouseEvent* event)
{
    // The press grabs the mouse in every mode; only modes 0 and 1 pick.
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // The model decides whether the press picks anything. The edits and markers are brought up
        // to date before the owner is told.
        if (m_model.Press(at.x(), at.y())) {
            ShowSelectedInEdits();
            RefreshMarkers();
            Notify(1);
        }
    }
    QWidget::mousePressEvent(event);
}

void CColorSpaceCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_model.Mode() != 2) {
        setCursor((event->modifiers() & Qt::ControlModifier) != 0 ? Qt::CrossCursor : Qt::ArrowCursor);
        // Both tests are for equality: left with right held, or left with Shift, does not count.
        // Drag is still called with false in those cases, so the model hears of each move outside
        // mode 2.
        const bool onlyLeft = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
        const QPoint at = event->position().toPoint();
        if (m_model.Drag(at.x(), at.y(), onlyLeft)) {
            ShowSelectedInEdits();
            RefreshMarkers();
            Notify(1);
        }
    }
    QWidget::mouseMoveEvent(event);
}

// ---- Painting ---------------------------------------------------------------------

QTransform CColorSpaceCtrl::ChromaticityTransform() const
{
    // Qt applies the step added last to a point first, so read these upwards: shift the minimum to
    // 0, scale to pixels, flip y, move down by the height. The minimum corner lands at (0,
    // height), bottom left, and the maximum corner at (width, 0), top right. The two axes scale
    // separately, so the diagram stretches with the widget.
    QTransform transform;
    transform.translate(0, height());
    transform.scale(1, -1);
    transform.scale(width() / (Model::kXMax - Model::kXMin), height() / (Model::kYMax - Model::kYMin));
    transform.translate(-Model::kXMin, -Model::kYMin);
    return transform;
}

void CColorSpaceCtrl::paintEvent(QPaintEvent* /*event*/)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    const QTransform chromaticity = ChromaticityTransform();

    // Only the top-right corner, which the diagram never covers, is erased.
    painter.save();
    QPainterPath corner;
    corner.addPolygon(chromaticity.map(
        Polygon({{Model::kXMax, 0.175}, {Model::kXMax, Model::kYMax}, {0.075, Model::kYMax}})));
    painter.setClipPath(corner, Qt::IntersectClip);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The corner clip must be dropped here, because the next clip is intersected with the active
    // one and would otherwise leave only their overlap.
    painter.restore();

    QPainterPath view;
    // This diagonal lies 0.025 beyond the erased corner's, at 0.2 against 0.175 on the right edge,
    // so the two areas overlap and leave no unpainted strip between them.
    view.addPolygon(chromaticity.map(Polygon({{Model::kXMin, Model::kYMin},
                                              {Model::kXMax, Model::kYMin},
                                              {Model::kXMax, 0.2},
                                              {0.1, Model::kYMax},
                                              {Model::kXMin, Model::kYMax}})));
    view.closeSubpath();
    painter.setClipPath(view, Qt::IntersectClip);

    // The cache has to exist before RedrawCache fills it and opens a painter on it.
    EnsureCache();
    if (m_model.IsDirty())
        RedrawCache();
    painter.drawImage(0, 0, m_cache);
    // The view clip is still active, so any part of a marker outside it is cut off.
    DrawMarkers(painter);
}

void CColorSpaceCtrl::RedrawCache()
{
    m_cache.fill(palette().color(QPalette::Window));
    QPainter painter(&m_cache);
    // Layers go from back to front: the picture covers the grid inside the locus, and the gamut
    // outline and Planckian curve lie over the picture.
    if (m_model.ShowGrid())
        DrawGrid(painter);
    DrawSpectralLocus(painter);
    DrawGamut(painter);
    DrawPlanckianLocus(painter);
    m_model.SetDirty(false);
}

void CColorSpaceCtrl::DrawGrid(QPainter& painter) const
{
    const QTransform chromaticity = ChromaticityTransform();
    painter.save();
    painter.setTransform(chromaticity);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPen axisPen = HairPen(Qt::black);
    const QPen gridPen = HairPen(QColor(0, 0, 0, 128));

    painter.setPen(axisPen);
    painter.drawLine(QPointF(-0.01, 0), QPointF(0.8, 0));
    painter.drawLine(QPointF(0, -0.01), QPointF(0, 0.9));
    for (int i = 18; i >= 1; --i) {
        const double y = i * 0.05;
        painter.setPen(gridPen);
        // Lines stop where x + y reaches 1 or at the right limit: y = 0.9 ends at x = 0.1, while y
        // = 0.1 would reach 0.9 and is cut to 0.8.
        painter.drawLine(QPointF(0, y), QPointF(std::min(1.0 - y, 0.8), y));
        if (i % 2 == 0 && i >= 4) {
            painter.setPen(axisPen);
            painter.drawLine(QPointF(-0.01, y), QPointF(0, y));
        }
    }
    for (int i = 1; i <= 16; ++i) {
        const double x = i * 0.05;
        painter.setPen(gridPen);
        painter.drawLine(QPointF(x, 0), QPointF(x, std::min(1.0 - x, 0.9)));
        if (i % 2 == 0) {
            painter.setPen(axisPen);
            painter.drawLine(QPointF(x, -0.01), QPointF(x, 0));
        }
    }
    // Only the slanted line x + y = 1 needs smoothing; the horizontal and vertical ones stay sharp
    // without it.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(gridPen);
    painter.drawLine(QPointF(0.1, 0.9), QPointF(0.8, 0.2));
    painter.restore();

    // The labels in client pixels.
    QFont font(QStringLiteral("Sans Serif"), 9);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(QStringLiteral("8.8"));
    const double h = metrics.height();
    const auto label = [&](double x, double y, QPointF offset, int tenths) {
        // Only the anchor goes through the transform. Text drawn under it would be scaled and
        // turned upside down by the y flip.
        const QPointF at = chromaticity.map(QPointF(x, y)) + offset;
        painter.drawText(QRectF(at, QSizeF(2 * w, h)), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(tenths / 10.0, 'f', 1));
    };
    // With w = 20 and h = 14 the offset is (-27, -7), which ends the text about 7 pixels left of
    // the axis and centres it on its grid line. The labels below the x axis get (-10, 7), centred
    // under their value.
    for (int i = 0; i <= 9; ++i)
        label(0.0, i / 10.0, QPointF(-h / 2 - w, -h / 2), i);
    for (int i = 0; i <= 8; ++i)
        label(i / 10.0, 0.0, QPointF(-w / 2, h / 2), i);
}

void CColorSpaceCtrl::DrawSpectralLocus(QPainter& painter) const
{
    painter.save();
    painter.setTransform(ChromaticityTransform());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath locus = SplinePath(std::vector<ChromaPoint>(kSpectralLocus.begin(), kSpectralLocus.end()));
    locus.closeSubpath(); // the purple line
    const QImage& picture = DiagramImage();
    if (!picture.isNull()) {
        // The inner save keeps the locus clip to the picture; the outline drawn afterwards would
        // otherwise lose the half of its stroke that lies outside.
        painter.save();
        painter.setClipPath(locus, Qt::IntersectClip);
        // The y flip puts row 0 at the bottom, where y is 0. The rectangle has to match the range
        // of CCieDiagram, or the colours seen would differ from those GetColourAtXY returns for
        // the same point.
        painter.drawImage(QRectF(0.0, 0.0, 0.8, 0.9), picture);
        painter.restore();
    }
    painter.setPen(HairPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(locus);
    painter.restore();
}

void CColorSpaceCtrl::DrawGamut(QPainter& painter) const
{
    if (!m_model.DrawsGamut())
        return;
    const GeoConvexHull& hull = m_model.Boundaries()[m_model.Selected()].Hull();
    const int count = hull.Count();
    if (count == 0)
        return;
    painter.save();
    painter.setTransform(ChromaticityTransform());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(HairPen(Qt::black, m_model.ConstrainToGamut() ? Qt::SolidLine : Qt::DashLine));
    for (int i = 0; i + 1 < count; ++i)
        painter.drawLine(At(hull.GetVertex(i)), At(hull.GetVertex(i + 1)));
    // Four vertices give three edges in the loop and this closing one. With two, it would retrace
    // the single edge and could fill the gaps of a dashed line.
    if (count >= 3)
        painter.drawLine(At(hull.GetVertex(count - 1)), At(hull.GetVertex(0)));
    painter.restore();
}

void CColorSpaceCtrl::DrawPlanckianLocus(QPainter& painter) const
{
    painter.save();
    painter.setTransform(ChromaticityTransform());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(HairPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SplinePath(std::vector<ChromaPoint>(kPlanckianLocus.begin(), kPlanckianLocus.end())));
    painter.restore();
}

void CColorSpaceCtrl::DrawMarkers(QPainter& painter)
{
    const std::vector<ClientPixel>& markers = m_model.TakeMarkersToDraw();
    if (markers.empty())
        return;
    painter.save();
    // Marker positions are already client pixels.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen pen(Qt::black, 1.0);
    const int r = m_model.MarkerRadius();
    const int selected = m_model.Selected();
    for (size_t c = 0; c < markers.size(); ++c) {
        painter.setPen(pen);
        // Arrows join neighbours, so three markers get two arrows and the last starts none.
        if (c + 1 < markers.size()) {
            const ClientPixel from = Model::StepAlongLine(markers[c], markers[c + 1], kArrowGap);
            const ClientPixel to = Model::StepAlongLine(markers[c + 1], markers[c], kArrowGap);
            DrawArrow(painter, QPointF(from.x, from.y), QPointF(to.x, to.y));
        }
        const int index = static_cast<int>(c);
        // With three markers and index 1 selected, the fills are red, white and green: before, at
        // and after the selection.
        const QColor fill = index == selected ? QColor(Qt::white)
                            : index < selected ? QColor(255, 0, 0)
                                               : QColor(0, 128, 0);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(markers[c].x - r, markers[c].y - r, 2 * r, 2 * r));
    }
    painter.restore();
}

void CColorSpaceCtrl::RefreshMarkers()
{
    // With no cache yet, the diagram itself has still to be drawn, so the marker squares would not
    // be enough.
    if (m_cache.isNull()) {
        update();
        return;
    }
    // The squares under the markers as drawn and where they go now; one
    // pixel more each way takes in the anti-aliased outline.
    const int r = m_model.MarkerRadius() + 1;
    QRegion region;
    // A marker radius of 5 makes r 6 and the square 13 pixels wide, centred on the marker. The old
    // squares get the diagram back from the cache, and the new ones receive the markers.
    for (const ClientPixel& at : m_model.DrawnMarkers())
        region += QRect(at.x - r, at.y - r, 2 * r + 1, 2 * r + 1);
    for (const ClientPixel& at : m_model.Markers())
        region += QRect(at.x - r, at.y - r, 2 * r + 1, 2 * r + 1);
    update(region);
}
