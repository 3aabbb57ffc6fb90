#pragma once
// The colour-temperature slider: mirek values over the Planckian colours, the
// device's colour-temperature limits drawn as lines (solid while the value is
// held inside them, dashed while it is free).
#include "ui/colour/CCTSliderModel.h"
#include "ui/colour/GradientSlider.h"

class CCCTSlider : public CGradientSlider {
    Q_OBJECT
public:
    // Initial value the minimum, page step 10, line step 1, minimum at the top.
    CCCTSlider(double minimum, double maximum, unsigned notifyMessage, const QColor& background,
               QWidget* parent = nullptr);

    void AddRange(double low, double high);
    void ClearRanges();
    void SetConstrainToRanges(bool constrain);
    ChromaPoint GetPlanckianPoint() const { return CCTModel().GetPlanckianPoint(); }

    const CCCTSliderModel& CCTModel() const { return static_cast<const CCCTSliderModel&>(Model()); }

protected:
    void PaintGradient(QPainter& painter) override;

private:
    CCCTSliderModel& MutableCCTModel() { return static_cast<CCCTSliderModel&>(MutableModel()); }
};
