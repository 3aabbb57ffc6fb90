#pragma once
// The message a numeric edit field sends its parent after each validation:
// the event type is QEvent::User plus the message, the first parameter the
// field's id and the second 1.
#include <QEvent>

class CtrlEditDoubleNotifyEvent : public QEvent {
public:
    // Messages above this do not fit Qt's range of user event types.
    static constexpr unsigned kLastMessage = QEvent::MaxUser - QEvent::User;

    static QEvent::Type TypeOf(unsigned message)
    {
        return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
    }

    CtrlEditDoubleNotifyEvent(unsigned message, int controlId)
        : QEvent(TypeOf(message)), m_message(message), m_controlId(controlId)
    {
    }
    unsigned Message() const { return m_message; }
    int ControlId() const { return m_controlId; }
    int Param() const { return 1; }

private:
    unsigned m_message;
    int m_controlId;
};
