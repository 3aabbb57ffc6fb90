#pragma once
// A static picture (the wizards' small help marks), with the picture button's
// hot and grey variants and a tooltip that explains the field.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <string>

#include "ui/kit/GdipPictureSet.h"
#include "ui/kit/GdipPictureState.h"

class CGdipStatic : public QWidget {
public:
    // The tooltip's automatic delay (it stays ten times as long) and the
    // width its lines are wrapped to.
    static constexpr int kTooltipDelay_ms = 800;
    static constexpr int kTooltipMaxWidth_px = 500;

    explicit CGdipStatic(QWidget* parent = nullptr);

    // Each load composes the pictures again.
    bool LoadImage(uint32_t resourceId, const std::string& resourceType);
    bool LoadAlternateImage(uint32_t resourceId, const std::string& resourceType);
    void SetPictureKind(int kind);
    // The pictures composed from now on lie over the part of the given
    // surface (the parent's, in its coordinates) at the static's place.
    void SetBackground(QPainter* dc);
    void SetTooltipText(const std::string& text, bool activate = true);
    void SetTooltipText(uint32_t textId, bool activate = true);

    const GdipPictureState& State() const { return m_state; }
    GdipPicture CurrentPicture() const { return m_current; }
    const GdipPictureSet& Pictures() const { return m_pictures; }
    const std::string& TooltipText() const { return m_tooltipText; }

    QSize sizeHint() const override;

    // The text as the tip shows it: wrapped to the maximum width when a line
    // is wider.
    QString TooltipShownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ShowTooltip();

    GdipPictureState m_state;
    GdipPictureSet m_pictures;
    bool m_picturesBuilt = false;
    QImage m_image;
    QImage m_alternateImage;
    QImage m_background;
    std::string m_tooltipText;
    QTimer m_tooltipTimer;
    GdipPicture m_current = GdipPicture::Normal;
};
