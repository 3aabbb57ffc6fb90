#pragma once
// The message a control posts or sends to a window, in place of a window
// message: the event type is QEvent::User plus the message, the first
// parameter the control's id and the second the control's own word.
#include <QEvent>

class ControlNotifyEvent : public QEvent {
public:
    // Messages above this do not fit Qt's range of user event types.
    static constexpr unsigned kLastMessage = QEvent::MaxUser - QEvent::User;

    static QEvent::Type TypeOf(unsigned message)
    {
        return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
    }

    ControlNotifyEvent(unsigned message, int controlId, int param)
        : QEvent(TypeOf(message)), m_message(message), m_controlId(controlId), m_param(param)
    {
    }
    unsigned Message() const { return m_message; }
    int ControlId() const { return m_controlId; }
    int Param() const { return m_param; }

private:
    unsigned m_message;
    int m_controlId;
    int m_param;
};
