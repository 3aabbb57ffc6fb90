#pragma once
// A static picture (the wizards' small help marks), with the picture button's
// hot and grey variants and a tooltip that explains the field.
#include <QWidget>

#include "ui/kit/GdipPictureWidget.h"

class CGdipStatic : public CGdipPictureWidget<QWidget> {
public:
    // The tooltip's automatic delay (it stays ten times as long) and the
    // width its lines are wrapped to.
    static constexpr int kTooltipDelay_ms = 800;
    static constexpr int kTooltipMaxWidth_px = 500;

    explicit CGdipStatic(QWidget* parent = nullptr);

    // Each load composes the pictures again.
    bool LoadImage(uint32_t resourceId, const std::string& resourceType);
    bool LoadAlternateImage(uint32_t resourceId, const std::string& resourceType);

    QSize sizeHint() const override;

    // The text as the tip shows it: wrapped to the maximum width when a line
    // is wider.
    QString TooltipShownText() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
