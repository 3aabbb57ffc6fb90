#pragma once
// The part the chromaticity controls share: the x and y edits of the
// top-right corner and their commits, the owner's notify handler and control
// id, and the cached picture that each control draws once at its size and
// drops when the size changes.
#include <QImage>
#include <QWidget>

#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <functional>
#include <vector>

#include "ui/colour/ChromaEdits.h"
#include "ui/colour/GeoLine.h"

class CCtrlEditDouble;

class CChromaCtrlBase : public QWidget {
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

    void SetNotifyHandler(NotifyHandler handler) { m_notifyHandler = std::move(handler); }
    void SetControlId(int id) { m_controlId = id; }
    int ControlId() const { return m_controlId; }
    unsigned NotifyMessage() const { return m_notifyMessage; }
    CCtrlEditDouble* EditX() const { return m_edits.editX; }
    CCtrlEditDouble* EditY() const { return m_edits.editY; }

protected:
    CChromaCtrlBase(unsigned notifyMessage, QWidget* parent);

    static QPointF At(ChromaPoint point) { return QPointF(point.x, point.y); }
    // Pens of one device pixel whatever the transform.
    static QPen HairPen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine);
    // The path of a cardinal spline through the points, in their own coordinates.
    static QPainterPath SplinePath(const std::vector<ChromaPoint>& points);

    // The owner hears of a change.
    void Notify(int param);
    // The cache is made at the control's size when there is none.
    void EnsureCache();

    // A typed value was committed in an edit (param: the edit's word).
    virtual void OnEditCommitted(int param) = 0;
    // The control took this size; the edits have moved and a cache of the old size is gone.
    virtual void OnResized(int w, int h) = 0;

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    ChromaEdits m_edits;
    QImage m_cache;

private:
    unsigned m_notifyMessage;
    int m_controlId = 0;
    NotifyHandler m_notifyHandler;
};
