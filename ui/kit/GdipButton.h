#pragma once
// A push button that shows a picture from the program's resources instead of
// a face: brightened while the mouse is over it, shifted one pixel right and
// down while pressed, grey when disabled (kind 2), and, in toggle mode with an
// alternate picture, switching between the two picture sets at each press.
// Without its picture it shows its caption (its button text), if it has one.
#include <QAbstractButton>
#include <QImage>
#include <QTimer>

#include <string>

#include "ui/kit/GdipPictureSet.h"
#include "ui/kit/GdipPictureState.h"

class CGdipButton : public QAbstractButton {
public:
    // The tooltip's automatic delay: it shows after the mouse has rested this
    // long and stays ten times as long.
    static constexpr int kTooltipDelay_ms = 2000;
    // Around a caption shown in place of a missing picture.
    static constexpr int kTextMargin = 3;

    explicit CGdipButton(QWidget* parent = nullptr);

    bool LoadImage(uint32_t resourceId, const std::string& resourceType);
    bool LoadAlternateImage(uint32_t resourceId, const std::string& resourceType);
    void SetToggleMode(bool on) { m_state.SetToggleMode(on); }
    void SetPictureKind(int kind);
    // The pictures composed from now on lie over the part of the given
    // surface (the parent's, in its coordinates) at the button's place.
    void SetBackground(QPainter* dc);
    // An empty text does nothing; otherwise the text is kept and shown or not.
    void SetTooltipText(const std::string& text, bool activate = true);
    void SetTooltipText(uint32_t textId, bool activate = true);

    const GdipPictureState& State() const { return m_state; }
    // The picture drawn last.
    GdipPicture CurrentPicture() const { return m_current; }
    const GdipPictureSet& Pictures() const { return m_pictures; }
    const std::string& TooltipText() const { return m_tooltipText; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Fast clicks all count: a double click is one more press.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PaintCaption();
    void ShowTooltip();
    void HideTooltip();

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
