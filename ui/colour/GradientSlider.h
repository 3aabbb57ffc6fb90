#pragma once
// A vertical slider drawn over a gradient that shows what each value looks
// like. The gradient is painted once into a cached picture; a drag repaints
// only the strip under the thumb. The owner hears of every change through
// its notify handler with the slider's control id and 0. The decisions are
// the model's (CGradientSliderModel and its kinds).
#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

#include "ui/colour/GradientSliderModel.h"

class QPainter;

class CGradientSlider : public QWidget {
    Q_OBJECT
public:
    // The message the pickers' sliders notify with.
    static constexpr unsigned kPickerValueChangedMessage = 0x571;

    // (the slider's control id, 0)
    using NotifyHandler = std::function<void(int controlId, int param)>;

    CGradientSlider(std::unique_ptr<CGradientSliderModel> model, unsigned notifyMessage, const QColor& background,
                    QWidget* parent = nullptr);
    // A plain slider (no gradient).
    CGradientSlider(double minimum, double maximum, double initial, unsigned notifyMessage, const QColor& background,
                    double pageStep, double lineStep, bool minimumAtTop, QWidget* parent = nullptr);
    ~CGradientSlider() override;

    void SetNotifyHandler(NotifyHandler handler) { m_notifyHandler = std::move(handler); }
    void SetControlId(int id) { m_controlId = id; }
    int ControlId() const { return m_controlId; }
    unsigned NotifyMessage() const { return m_notifyMessage; }

    // Clamped; a change redraws the thumb; the thumb is shown.
    void SetValue(double value);
    // Redraws only on a change.
    void ShowThumb(bool show);
    // A key or wheel step (see CGradientSliderModel::Step); redraws on a change.
    // The owner is not told: it handles the key or the wheel itself.
    bool Step(double delta);
    double GetValue() const { return m_model->GetValue(); }
    double GetMinimum() const { return m_model->GetMinimum(); }
    double GetMaximum() const { return m_model->GetMaximum(); }
    double ClampValue(double value) const { return m_model->ClampValue(value); }

    const CGradientSliderModel& Model() const { return *m_model; }
    // The cached background as last painted (null before the first paint).
    const QImage& Background() const { return m_background; }

protected:
    // Paints the gradient into the cached background; the plain slider paints nothing.
    virtual void PaintGradient(QPainter& painter);
    CGradientSliderModel& MutableModel() { return *m_model; }
    // The background is repainted on the next paint.
    void InvalidateBackground();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawThumb(QPainter& painter);
    // Restores the strip under the thumb as drawn and draws it at the value.
    void MoveThumb();
    void Notify();

    std::unique_ptr<CGradientSliderModel> m_model;
    unsigned m_notifyMessage;
    QColor m_backgroundColour;
    int m_controlId = 0;
    NotifyHandler m_notifyHandler;
    QImage m_background;
};
