#pragma once
// A square of hue (across) against saturation (down) for picking a colour,
// with the Planckian locus and the D65 white point drawn over it and two
// edits for x and y in the top-right corner. The chosen colour is the point
// of a gamut boundary; the owner hears of every change through its notify
// handler. The decisions are CSquareLCHabColourCtrlModel's; the window draws
// the square once into a cache and, as the marker moves, repaints only the
// squares under it.
#include "ui/colour/ChromaCtrlBase.h"
#include "ui/colour/SquareLCHabColourCtrlModel.h"

class QPainter;

class CSquareLCHabColourCtrl : public CChromaCtrlBase {
    Q_OBJECT
public:
    explicit CSquareLCHabColourCtrl(unsigned notifyMessage, QWidget* parent = nullptr);
    ~CSquareLCHabColourCtrl() override;

    // See CSquareLCHabColourCtrlModel; each shows the point in the edits and
    // redraws the marker when it moved.
    void SetColour(ChromaPoint point);
    void SetX(double x);
    void SetY(double y);
    void SetMirek(double mirek);
    ChromaPoint GetColour() const { return m_model.GetColour(); }

    const CSquareLCHabColourCtrlModel& Model() const { return m_model; }
    const QImage& Background() const { return m_cache; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void RedrawBackground();
    void DrawMarker(QPainter& painter);
    void RefreshMarker(bool moved);
    void ShowPointInEdits();
    void OnEditCommitted(int param) override;
    void OnResized(int w, int h) override;

    CSquareLCHabColourCtrlModel m_model;
};
