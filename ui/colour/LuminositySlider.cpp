#include "ui/colour/LuminositySlider.h"

#include <QPainter>

CLuminositySlider::CLuminositySlider(double minimum, double maximum, double initial, unsigned notifyMessage,
                                     const QColor& background, QWidget* parent)
    : CGradientSlider(std::make_unique<CLuminositySliderModel>(minimum, maximum, initial), notifyMessage,
                      background, parent)
{
}

void CLuminositySlider::PaintGradient(QPainter& painter)
{
    const CLuminositySliderModel& model = LuminosityModel();
    const int w = width();
    const int h = height();
    for (int row = CGradientSliderModel::kTrackMargin; row <= h - CGradientSliderModel::kTrackMargin - 1; ++row) {
        const int grey = model.GreyAt(row);
        painter.fillRect(0, row, w, 1, QColor(grey, grey, grey));
    }
}
