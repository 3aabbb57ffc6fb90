#pragma once
// What the picture button and the picture static share on whichever widget
// they stand: the picture and its alternate from the program's resources,
// composed once over the parent's background into the hot, pressed and grey
// variants, the picture state that chooses among them, and a tooltip that
// keeps its own delay instead of Qt's.
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTimer>
#include <QToolTip>

#include <cstdint>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/kit/GdipPictureSet.h"
#include "ui/kit/GdipPictureState.h"
#include "ui/kit/GdipPictureTooltip.h"
#include "ui/kit/MemDC.h"
#include "ui/kit/PictureResources.h"

template <class WidgetT>
class CGdipPictureWidget : public WidgetT {
public:
    bool LoadImage(uint32_t resourceId, const std::string& resourceType)
    {
        m_image = GetPictureResources().Load(resourceId, resourceType);
        return !m_image.isNull();
    }
    bool LoadAlternateImage(uint32_t resourceId, const std::string& resourceType)
    {
        m_alternateImage = GetPictureResources().Load(resourceId, resourceType);
        m_state.SetHasAlternate(true);
        return !m_alternateImage.isNull();
    }
    void SetPictureKind(int kind)
    {
        m_state.SetPictureKind(kind);
        this->update();
    }
    // The pictures composed from now on lie over the part of the given
    // surface (the parent's, in its coordinates) at the widget's place.
    void SetBackground(QPainter* dc)
    {
        if (dc == nullptr) {
            ReportAssert(m_module, __LINE__);
            return;
        }
        m_background = CMemDC::ReadBack(*dc, this->geometry());
    }
    // An empty text does nothing; otherwise the text is kept and shown or not.
    void SetTooltipText(const std::string& text, bool activate = true)
    {
        if (text.empty())
            return;
        m_tooltipText = text;
        if (!activate)
            HideTooltip();
        this->setToolTip(activate ? QString::fromStdString(text) : QString());
    }
    void SetTooltipText(uint32_t textId, bool activate = true)
    {
        SetTooltipText(GetLang().GetText(textId), activate);
    }

    const GdipPictureState& State() const { return m_state; }
    // The picture drawn last.
    GdipPicture CurrentPicture() const { return m_current; }
    const GdipPictureSet& Pictures() const { return m_pictures; }
    const std::string& TooltipText() const { return m_tooltipText; }

protected:
    // module: the name asserts report; tooltipDelay_ms: the tip's automatic delay.
    CGdipPictureWidget(QWidget* parent, const char* module, int tooltipDelay_ms)
        : WidgetT(parent), m_module(module), m_tooltipDelay_ms(tooltipDelay_ms)
    {
        this->setMouseTracking(true);
        m_tooltipTimer.setSingleShot(true);
        QObject::connect(&m_tooltipTimer, &QTimer::timeout, this, [this] { ShowTooltip(); });
    }

    // The text the tip shows.
    virtual QString TooltipShownText() const { return this->toolTip(); }

    // The variant the state chooses now, composed first when it has not been.
    const QImage& ChoosePicture(bool down)
    {
        if (!m_picturesBuilt && !m_image.isNull()) {
            m_pictures.Compose(m_image, m_alternateImage, this->size(), m_background);
            m_picturesBuilt = m_pictures.HasNormal();
        }
        m_current = m_state.Choose(down);
        return m_pictures.Get(m_current);
    }
    // The mouse came over the widget.
    void NoteEnter()
    {
        m_state.MouseMove();
        m_state.MouseHover();
    }
    // The tip comes after the automatic delay.
    void StartTooltipTimer()
    {
        m_tooltipTimer.start(GdipPictureTooltip::FromAutomaticDelay(m_tooltipDelay_ms).initial_ms);
    }
    void StopTooltipTimer() { m_tooltipTimer.stop(); }
    void ShowTooltip()
    {
        m_tooltipTimer.stop();
        const QString shown = TooltipShownText();
        if (shown.isEmpty())
            return;
        QToolTip::showText(QCursor::pos(), shown, this, this->rect(),
                           GdipPictureTooltip::FromAutomaticDelay(m_tooltipDelay_ms).autoPop_ms);
    }
    // The widget's own tip goes; another widget's stays.
    void HideTooltip()
    {
        m_tooltipTimer.stop();
        if (QToolTip::isVisible() && QToolTip::text() == TooltipShownText())
            QToolTip::hideText();
    }

    bool event(QEvent* event) override
    {
        // The tip keeps its own delay; Qt's shorter one would show it early.
        if (event->type() == QEvent::ToolTip)
            return true;
        return WidgetT::event(event);
    }

    GdipPictureState m_state;
    GdipPictureSet m_pictures;
    bool m_picturesBuilt = false;
    QImage m_image;
    QImage m_alternateImage;

private:
    const char* m_module;
    int m_tooltipDelay_ms;
    QImage m_background;
    std::string m_tooltipText;
    QTimer m_tooltipTimer;
    GdipPicture m_current = GdipPicture::Normal;
};
