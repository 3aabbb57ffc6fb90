#pragma once
// An edit field for one floating-point value with fixed decimals and an
// optional range. It takes only digits, signs, the point and Backspace, keeps
// its value up to date while the user types, and on Enter, a click into it or
// the loss of focus clamps and rewrites the value and tells its parent.
#include <QLineEdit>

#include <string>

#include "ui/kit/CtrlEditDoubleModel.h"

class CCtrlEditDouble : public QLineEdit {
    Q_OBJECT
public:
    // The dynamic property that carries a control's id among its siblings; the
    // buddy is found by it.
    static constexpr const char* kControlIdProperty = "controlId";

    explicit CCtrlEditDouble(QWidget* parent = nullptr);

    bool Init(int decimals, const std::string& unitText, int buddyId, bool rangeOn, double minimum, double maximum,
              const std::string& ownerText, unsigned notifyMessage);
    double GetValue() const { return m_model.GetValue(); }

    virtual void SetValue(double value, int decimals = -1);
    // False when the value had to be moved into the range.
    virtual bool Validate();
    virtual void StoreValue(double value, bool reformat);
    virtual void Apply();

    void SetControlId(int id);
    int GetControlId() const;
    const CCtrlEditDoubleModel& Model() const { return m_model; }

signals:
    // After every validation, when the notify message is not 0: the message,
    // the control's id and 1. The parent window is also sent the message (a
    // ControlNotifyEvent) just before.
    void NotifyParent(unsigned message, int controlId, int param);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void StoreText(bool reformat);
    void CheckBuddy() const;

    CCtrlEditDoubleModel m_model;
};
