#pragma once
// The CIE 1931 xy chromaticity diagram of the colour picker: grid and axis
// labels, the diagram picture inside the spectral locus, the Planckian locus,
// the selected device's gamut outline and one or more colour markers joined
// by arrows. The user picks a colour by clicking, dragging or typing x and y
// into the two edits of the top-right corner; the owner is told through its
// pick handler. The decisions are CColorSpaceCtrlModel's; the window draws
// the diagram once into a cache and, while a marker is dragged, repaints only
// the squares under the markers from it.
#include <functional>
#include <vector>

#include "ui/colour/ChromaCtrlBase.h"
#include "ui/colour/ColorSpaceCtrlModel.h"

class CColorStaticST;
class CCtrlEditDouble;
class QPainter;
class QTransform;

class CColorSpaceCtrl : public CChromaCtrlBase {
    Q_OBJECT
public:
    // The message the xy picker pane is told of a pick with.
    static constexpr unsigned kColourPickedMessage = 0x572;

    // Called after the colour was set, so GetSelectedPoint reads the result.
    using PickHandler = NotifyHandler;

    explicit CColorSpaceCtrl(unsigned notifyMessage, QWidget* parent = nullptr);
    ~CColorSpaceCtrl() override;

    void SetPickHandler(PickHandler handler) { SetNotifyHandler(std::move(handler)); }

    // The owner's operations: see CColorSpaceCtrlModel. SetColour and
    // SetColours show the selected point in the edits; every one that moves
    // a marker redraws the markers.
    void SetColour(ChromaPoint point);
    void SetX(double x);
    void SetY(double y);
    void SetMirek(double mirek);
    void SetColours(const std::vector<ChromaPoint>& points, int selected);
    void SetDeviceGamut(const DevicePrimaries& primaries);
    void SetConstrainToGamut(bool constrain);
    void ResetGamuts();
    void SetShowGrid(bool show);
    void SetMode(int mode);
    ChromaPoint GetSelectedPoint() const { return m_model.GetSelectedPoint(); }
    int GetSelectedIndex() const { return m_model.GetSelectedIndex(); }

    static void BuildColourGradient(const ColourValue& a, const ColourValue& b, float spacing,
                                    std::vector<ColourValue>& out)
    {
        CColorSpaceCtrlModel::BuildColourGradient(a, b, spacing, out);
    }

    const CColorSpaceCtrlModel& Model() const { return m_model; }
    CColorStaticST* LabelX() const { return m_edits.labelX; }
    CColorStaticST* LabelY() const { return m_edits.labelY; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QTransform ChromaticityTransform() const;
    void RedrawCache();
    void DrawGrid(QPainter& painter) const;
    void DrawSpectralLocus(QPainter& painter) const;
    void DrawGamut(QPainter& painter) const;
    void DrawPlanckianLocus(QPainter& painter) const;
    void DrawMarkers(QPainter& painter);
    // Repaints the squares under the markers as last drawn and as they are now.
    void RefreshMarkers();
    void ShowSelectedInEdits();
    void OnEditCommitted(int param) override;
    void OnResized(int w, int h) override;

    CColorSpaceCtrlModel m_model;
    bool m_settingMode = false;
};
