#pragma once
// A static picture (the wizards' small help marks), with the picture button's
// hot and grey variants and a tooltip that explains the field.
#include <QImage>
#include <QWidget>

#include <string>

#include "ui/kit/GdipPictureSet.h"
#include "ui/kit/GdipPictureState.h"

class CGdipStatic : public QWidget {
public:
    static constexpr int kTooltipDelay_ms = 800;

    explicit CGdipStatic(QWidget* parent = nullptr);

    // Each load composes the pictures again.
    bool LoadImage(uint32_t resourceId, const std::string& resourceType);
    bool LoadAlternateImage(uint32_t resourceId, const std::string& resourceType);
    void SetPictureKind(int kind);
    void SetTooltipText(const std::string& text, bool activate = true);
    void SetTooltipText(uint32_t textId, bool activate = true);

    const GdipPictureState& State() const { return m_state; }
    GdipPicture CurrentPicture() const { return m_current; }
    const GdipPictureSet& Pictures() const { return m_pictures; }
    const std::string& TooltipText() const { return m_tooltipText; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    GdipPictureState m_state;
    GdipPictureSet m_pictures;
    bool m_picturesBuilt = false;
    QImage m_image;
    QImage m_alternateImage;
    std::string m_tooltipText;
    GdipPicture m_current = GdipPicture::Normal;
};
