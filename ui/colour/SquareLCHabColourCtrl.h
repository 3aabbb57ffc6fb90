#pragma once
// A square of hue (across) against saturation (down) for picking a colour,
// with the Planckian locus and the D65 white point drawn over it and two
// edits for x and y in the top-right corner. The chosen colour is the point
// of a gamut boundary; the owner hears of every change through its notify
// handler. The decisions are CSquareLCHabColourCtrlModel's; the window draws
// the square once into a cache and, as the marker moves, repaints only the
// squares under it.
#include <QImage>
#include <QWidget>

#include <functional>

#include "ui/colour/ChromaEdits.h"
#include "ui/colour/SquareLCHabColourCtrlModel.h"

class CColorStaticST;
class CCtrlEditDouble;
class QPainter;

class CSquareLCHabColourCtrl : public QWidget {
    Q_OBJECT
public:
    // The message an edit sends when a typed value is committed.
    static constexpr unsigned kSetColourMessage = 0x573;
    static constexpr int kEditXId = 14;
    static constexpr int kLabelXId = 15;
    static constexpr int kEditYId = 16;
    static constexpr int kLabelYId = 17;

    // (the control's id, 1 for a mouse pick or the edit's word for a commit);
    // called after the colour was set.
    using NotifyHandler = std::function<void(int controlId, int param)>;

    explicit CSquareLCHabColourCtrl(unsigned notifyMessage, QWidget* parent = nullptr);
    ~CSquareLCHabColourCtrl() override;

    void SetNotifyHandler(NotifyHandler handler) { m_notifyHandler = std::move(handler); }
    void SetControlId(int id) { m_controlId = id; }
    int ControlId() const { return m_controlId; }
    unsigned NotifyMessage() const { return m_notifyMessage; }

    // See CSquareLCHabColourCtrlModel; each shows the point in the edits and
    // redraws the marker when it moved.
    void SetColour(ChromaPoint point);
    void SetX(double x);
    void SetY(double y);
    void SetMirek(double mirek);
    ChromaPoint GetColour() const { return m_model.GetColour(); }

    const CSquareLCHabColourCtrlModel& Model() const { return m_model; }
    const QImage& Background() const { return m_background; }
    CCtrlEditDouble* EditX() const { return m_edits.editX; }
    CCtrlEditDouble* EditY() const { return m_edits.editY; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void RedrawBackground();
    void DrawMarker(QPainter& painter);
    void RefreshMarker(bool moved);
    void ShowPointInEdits();
    void Notify(int param);

    CSquareLCHabColourCtrlModel m_model;
    unsigned m_notifyMessage;
    int m_controlId = 0;
    NotifyHandler m_notifyHandler;
    QImage m_background;
    ChromaEdits m_edits;
};
