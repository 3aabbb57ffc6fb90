/*
 * Ties the colour-temperature model to the general gradient slider. Changes to the ranges or the
 * constraint go to the model and then invalidate the background; PaintGradient draws from the
 * model's row colours and bound rows.
 */
#include "ui/colour/CCTSlider.h"

#include <QPainter>

#include "ui/kit/ColourRef.h"

// The base is handed a CCCTSliderModel here, which is what makes the static_casts in CCTModel and
// MutableCCTModel valid.
CCCTSlider::CCCTSlider(double minimum, double maximum, unsigned notifyMessage, const QColor& background,
                       QWidget* parent)
    : CGradientSlider(std::make_unique<CCCTSliderModel>(minimum, maximum), notifyMessage, background, parent)
{
}

void CCCTSlider::AddRange(double low, double high)
{
    MutableCCTModel().AddRange(low, high);
    InvalidateBackground();
}

void CCCTSlider::ClearRanges()
{
    MutableCCTModel().ClearRanges();
    InvalidateBackground();
}

void CCCTSlider::SetConstrainToRanges(bool constrain)
{
    // The whole control is repainted: the thumb goes with the background.
    MutableCCTModel().SetConstrainToRanges(constrain);
    InvalidateBackground();
}

void CCCTSlider::PaintGradient(QPainter& painter)
{
    const CCCTSliderModel& model = CCTModel();
    const int w = width();
    const int h = height();
    // Whole rows of whole pixels: nothing to smooth.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Both margins are left out here; a height of twice the margin or less fills no row.
    for (int row = CGradientSliderModel::kTrackMargin; row <= h - CGradientSliderModel::kTrackMargin - 1; ++row)
        painter.fillRect(0, row, w, 1, FromColourRef(model.GradientColourAt(row)));
    QPen pen(Qt::black, 0.0, model.ConstrainToRanges() ? Qt::SolidLine : Qt::DashLine);
    painter.setPen(pen);
    // Drawn after the gradient, which would otherwise cover the lines.
    for (int row : model.BoundRows())
        painter.drawLine(0, row, w - 1, row);
}
