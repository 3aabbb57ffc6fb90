/*
 * Shows the chosen point in the two edits and as a marker over a cached picture, and turns setter
 * calls, committed edits and mouse input into changes of the model. A change runs in a fixed
 * order: the model moves its point, ShowPointInEdits writes back what the model kept, and
 * RefreshMarker asks for a repaint of the small area concerned. paintEvent then copies the cache,
 * which is rebuilt when the model calls it dirty, and draws the marker on top, so a marker move
 * alone does not recompute the square.
 */
#include "ui/colour/SquareLCHabColourCtrl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/ColourMaths.h"
#include "ui/colour/Chromiticity.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

using Model = CSquareLCHabColourCtrlModel;

constexpr int kHues = 360;
constexpr int kSaturations = 100;

} // namespace

CSquareLCHabColourCtrl::CSquareLCHabColourCtrl(unsigned notifyMessage, QWidget* parent)
    : CChromaCtrlBase(notifyMessage, parent)
{
    // The model holds a point before the owner sets one, so the edits start from that point.
    ShowPointInEdits();
}

CSquareLCHabColourCtrl::~CSquareLCHabColourCtrl() = default;

// ---- The owner's operations --------------------------------------------------------

void CSquareLCHabColourCtrl::SetColour(ChromaPoint point)
{
    // The boundary may keep another point than the one passed, as it holds the point inside its
    // hull while the constrain flag is set. The edits are therefore filled from the model
    // afterwards and not from the argument.
    const bool moved = m_model.SetColour(point);
    ShowPointInEdits();
    RefreshMarker(moved);
}

void CSquareLCHabColourCtrl::SetX(double x)
{
    const bool moved = m_model.SetX(x);
    ShowPointInEdits();
    RefreshMarker(moved);
}

void CSquareLCHabColourCtrl::SetY(double y)
{
    const bool moved = m_model.SetY(y);
    ShowPointInEdits();
    RefreshMarker(moved);
}

void CSquareLCHabColourCtrl::SetMirek(double mirek)
{
    const bool moved = m_model.SetMirek(mirek);
    ShowPointInEdits();
    RefreshMarker(moved);
}

// The edits always carry the chosen point's x and y, the meaning their labels
// and range give them, so that a committed edit is read back as the point.
void CSquareLCHabColourCtrl::ShowPointInEdits()
{
    const ChromaPoint point = m_model.GetColour();
    m_edits.editX->SetValue(point.x);
    m_edits.editY->SetValue(point.y);
}

void CSquareLCHabColourCtrl::OnEditCommitted(int param)
{
    SetColour(ChromaPoint{m_edits.editY->GetValue(), m_edits.editX->GetValue()});
    // The owner is told last, so a handler that calls GetColour reads the new point.
    Notify(param);
}

// ---- Events -----------------------------------------------------------------------

void CSquareLCHabColourCtrl::OnResized(int w, int h) { m_model.Resize(w, h); }

void CSquareLCHabColourCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_model.Press(at.x(), at.y());
        ShowPointInEdits();
        // Press does not say whether the marker moved, so the marker's area is repainted even when
        // its pixel stayed the same.
        RefreshMarker(true);
        Notify(1);
    }
    QWidget::mousePressEvent(event);
}

void CSquareLCHabColourCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // The button set is compared as a whole: left together with right, or left with Shift held,
    // does not count as a drag.
    const bool onlyLeft = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    const QPoint at = event->position().toPoint();
    if (m_model.Drag(at.x(), at.y(), onlyLeft)) {
        ShowPointInEdits();
        RefreshMarker(true);
        Notify(1);
    }
    QWidget::mouseMoveEvent(event);
}

// ---- Painting ---------------------------------------------------------------------

void CSquareLCHabColourCtrl::paintEvent(QPaintEvent* /*event*/)
{
    // RedrawBackground divides by both sizes. Leaving here keeps the dirty flag set, so the
    // background is still due once the window has an area.
    if (width() <= 0 || height() <= 0)
        return;
    // RedrawBackground writes straight into m_cache, so the cache has to be in place first.
    EnsureCache();
    if (m_model.IsBackgroundDirty())
        RedrawBackground();
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
    if (m_model.ShowsMarker())
        DrawMarker(painter);
}

void CSquareLCHabColourCtrl::RedrawBackground()
{
    const int w = width();
    const int h = height();
    m_cache.fill(Qt::white);

    // The square: cells of whole hues across and whole saturation steps up,
    // each cell 8 units wide and high and every later one drawn over the
    // earlier, so a pixel shows the last cell that covers it: the whole hue
    // and step at or below its unit position, no further than 360 and 100.
    std::vector<uint32_t> rowColours(kHues + 1);
    for (int row = 0; row < h; ++row) {
        // Taken at the pixel's centre and counted from the bottom. With h = 200, row 0 gives
        // 99.75, so step 99 and saturation 1; row 199 gives 0.25, so step 0 and saturation 100.
        // Saturation thus grows downwards, as in the model's HueSaturationAt.
        const double up = (h - row - 0.5) * kSaturations / h;
        const int step = std::clamp(static_cast<int>(std::floor(up)), 0, kSaturations);
        // The colour is worked out once for each hue of the row, not for each pixel; the columns
        // below only look it up.
        for (int hue = 0; hue <= kHues; ++hue) {
            float x = 0.0f;
            float y = 0.0f;
            HueSaturationToXY(static_cast<float>(hue), static_cast<float>(kSaturations - step), x, y);
            rowColours[hue] = GetCieDiagram().GetColourAtXY(x, y);
        }
        // QRgb is 32 bits wide, so this cast and the indexing by column need a cache with 32 bits
        // to a pixel.
        auto* line = reinterpret_cast<QRgb*>(m_cache.scanLine(row));
        for (int column = 0; column < w; ++column) {
            // With w = 720, column 3 gives 1.75 and so hue 1.
            const double across = (column + 0.5) * kHues / w;
            const int hue = std::clamp(static_cast<int>(std::floor(across)), 0, kHues);
            const uint32_t colour = rowColours[hue];
            line[column] = FromColourRef(colour).rgb();
        }
    }

    // The overlay in chromaticity coordinates, y up.
    QPainter painter(&m_cache);
    // QTransform applies the last call to a point first: shift the range's low corner to 0, scale
    // to pixels, flip y, move down by h. With w = 950, x = 0.3 becomes 0.4 and then column 400,
    // the same as the model's PixelOf gives, so overlay and marker line up.
    QTransform chromaticity;
    chromaticity.translate(0, h);
    chromaticity.scale(1, -1);
    chromaticity.scale(w / (Model::kXMax - Model::kXMin), h / (Model::kYMax - Model::kYMin));
    chromaticity.translate(-Model::kXMin, -Model::kYMin);
    painter.setTransform(chromaticity);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(HairPen(Qt::black));
    painter.setBrush(Qt::NoBrush);

    painter.drawPath(SplinePath(std::vector<ChromaPoint>(kPlanckianLocus.begin(), kPlanckianLocus.end())));
    const QPointF white = At(kD65WhitePoint);
    // The arms are 0.1 long in chromaticity units, so the cross grows with the window: at w = 950
    // it is 200 pixels wide.
    painter.drawLine(white - QPointF(0.1, 0.0), white + QPointF(0.1, 0.0));
    painter.drawLine(white - QPointF(0.0, 0.1), white + QPointF(0.0, 0.1));

    if (m_model.ShowsMarker()) {
        const GeoConvexHull& hull = m_model.Boundary().Hull();
        const int count = hull.Count();
        painter.setPen(HairPen(Qt::black, m_model.ConstrainToGamut() ? Qt::SolidLine : Qt::DashLine));
        for (int i = 0; i + 1 < count; ++i)
            painter.drawLine(At(hull.GetVertex(i)), At(hull.GetVertex(i + 1)));
        // The loop leaves the outline open. Two vertices are already joined by its single line, so
        // a closing line needs at least three.
        if (count >= 3)
            painter.drawLine(At(hull.GetVertex(count - 1)), At(hull.GetVertex(0)));
        painter.setPen(HairPen(QColor(0, 128, 0)));
        for (const GeoLine& segment : m_model.Boundary().Segments()) {
            if (segment.IsSegment())
                painter.drawLine(At(segment.P1()), At(segment.P2()));
        }
    }
    m_model.SetBackgroundDirty(false);
}

void CSquareLCHabColourCtrl::DrawMarker(QPainter& painter)
{
    // This also records the pixel as drawn, which RefreshMarker needs to wipe the old marker at
    // the next move.
    const ClientPixel at = m_model.TakeMarkerToDraw();
    const int r = Model::kMarkerRadius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(at.x - r, at.y - r, 2 * r, 2 * r));
    painter.restore();
}

void CSquareLCHabColourCtrl::RefreshMarker(bool moved)
{
    if (!moved || !m_model.ShowsMarker())
        return;
    if (m_cache.isNull()) {
        update();
        return;
    }
    // The square under the marker as drawn and where it is now; a pixel more
    // each way takes in the anti-aliased outline.
    const int r = Model::kMarkerRadius + 1;
    // Several moves can come before one paint. DrawnMarker keeps the last painted place until
    // then, so the old marker's pixels stay within the region.
    const ClientPixel drawn = m_model.DrawnMarker();
    const ClientPixel now = m_model.Marker();
    // With a marker radius of 5, r is 6 and the square is 13 pixels wide: a marker at column 100
    // repaints columns 94 to 106.
    QRegion region(QRect(drawn.x - r, drawn.y - r, 2 * r + 1, 2 * r + 1));
    region += QRect(now.x - r, now.y - r, 2 * r + 1, 2 * r + 1);
    update(region);
}
