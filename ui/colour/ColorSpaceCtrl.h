#pragma once
// The CIE 1931 xy chromaticity diagram of the colour picker: grid and axis
// labels, the diagram picture inside the spectral locus, the Planckian locus,
// the selected device's gamut outline and one or more colour markers joined
// by arrows. The user picks a colour by clicking, dragging or typing x and y
// into the two edits of the top-right corner; the owner is told through its
// pick handler. The decisions are CColorSpaceCtrlModel's; the window draws
// the diagram once into a cache and, while a marker is dragged, repaints only
// the squares under the markers from it.
#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/colour/ChromaEdits.h"
#include "ui/colour/ColorSpaceCtrlModel.h"

class CColorStaticST;
class CCtrlEditDouble;
class QPainter;
class QTransform;

class CColorSpaceCtrl : public QWidget {
    Q_OBJECT
public:
    // The message an edit sends when a typed value is committed.
    static constexpr unsigned kSetColourMessage = 0x573;
    // The message the xy picker pane is told of a pick with.
    static constexpr unsigned kColourPickedMessage = 0x572;
    static constexpr int kEditXId = 14;
    static constexpr int kLabelXId = 15;
    static constexpr int kEditYId = 16;
    static constexpr int kLabelYId = 17;

    // (the control's id, 1 for a mouse pick or the edit's word for a commit);
    // called after the colour was set, so GetSelectedPoint reads the result.
    using PickHandler = std::function<void(int controlId, int param)>;

    explicit CColorSpaceCtrl(unsigned notifyMessage, QWidget* parent = nullptr);
    ~CColorSpaceCtrl() override;

    void SetPickHandler(PickHandler handler) { m_pickHandler = std::move(handler); }
    void SetControlId(int id) { m_controlId = id; }
    int ControlId() const { return m_controlId; }
    unsigned NotifyMessage() const { return m_notifyMessage; }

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
    CCtrlEditDouble* EditX() const { return m_edits.editX; }
    CCtrlEditDouble* EditY() const { return m_edits.editY; }
    CColorStaticST* LabelX() const { return m_edits.labelX; }
    CColorStaticST* LabelY() const { return m_edits.labelY; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    void Notify(int param);
    void OnEditCommitted(int param);

    CColorSpaceCtrlModel m_model;
    unsigned m_notifyMessage;
    int m_controlId = 0;
    PickHandler m_pickHandler;
    bool m_settingMode = false;
    QImage m_cache;
    ChromaEdits m_edits;
};
