#pragma once
// A push button that shows a picture from the program's resources instead of
// a face: brightened while the mouse is over it, shifted one pixel right and
// down while pressed, grey when disabled (kind 2), and, in toggle mode with an
// alternate picture, switching between the two picture sets at each press.
// Without its picture it shows its caption (its button text), if it has one.
#include <QAbstractButton>

#include "ui/kit/GdipPictureWidget.h"

class CGdipButton : public CGdipPictureWidget<QAbstractButton> {
public:
    // The tooltip's automatic delay: it shows after the mouse has rested this
    // long and stays ten times as long.
    static constexpr int kTooltipDelay_ms = 2000;
    // Around a caption shown in place of a missing picture.
    static constexpr int kTextMargin = 3;

    explicit CGdipButton(QWidget* parent = nullptr);

    void SetToggleMode(bool on) { m_state.SetToggleMode(on); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Fast clicks all count: a double click is one more press.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PaintCaption();
};
