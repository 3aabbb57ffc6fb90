#pragma once
// The two-part colour swatch of the picker panes: "before" on top, "after"
// below. A press on the top half tells the owner (control id, 1), which then
// restores the before colour.
#include <QWidget>

#include <functional>

#include "ui/colour/CCTSampleModel.h"

class CCCTSample : public QWidget {
    Q_OBJECT
public:
    // (the sample's control id, 1)
    using NotifyHandler = std::function<void(int controlId, int param)>;

    explicit CCCTSample(unsigned notifyMessage, QWidget* parent = nullptr);

    void SetNotifyHandler(NotifyHandler handler) { m_notifyHandler = std::move(handler); }
    void SetControlId(int id) { m_controlId = id; }
    int ControlId() const { return m_controlId; }
    unsigned NotifyMessage() const { return m_notifyMessage; }

    // Each stores and redraws.
    void SetBeforeColour(const ColourValue& colour);
    void SetAfterColour(const ColourValue& colour);
    void SetAfterPoint(double x, double y);

    const CCCTSampleModel& Model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CCCTSampleModel m_model;
    unsigned m_notifyMessage;
    int m_controlId = 0;
    NotifyHandler m_notifyHandler;
};
