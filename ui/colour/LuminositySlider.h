#pragma once
// The intensity slider: a percentage over a grey ramp, the minimum at the bottom.
#include "ui/colour/GradientSlider.h"
#include "ui/colour/LuminositySliderModel.h"

class CLuminositySlider : public CGradientSlider {
    Q_OBJECT
public:
    // Page step 5, line step 0.1, minimum at the bottom.
    CLuminositySlider(double minimum, double maximum, double initial, unsigned notifyMessage,
                      const QColor& background, QWidget* parent = nullptr);

    const CLuminositySliderModel& LuminosityModel() const
    {
        return static_cast<const CLuminositySliderModel&>(Model());
    }

protected:
    void PaintGradient(QPainter& painter) override;
};
