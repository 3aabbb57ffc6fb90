#pragma once
// The message a blinking static posts to its notify window at a blink: the
// event type is QEvent::User plus the message, the first parameter the
// control's id and the second 0.
#include <QEvent>

class ColorStaticSTNotifyEvent : public QEvent {
public:
    // Messages above this do not fit Qt's range of user event types.
    static constexpr unsigned kLastMessage = QEvent::MaxUser - QEvent::User;

    static QEvent::Type TypeOf(unsigned message)
    {
        return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
    }

    ColorStaticSTNotifyEvent(unsigned message, int controlId)
        : QEvent(TypeOf(message)), m_message(message), m_controlId(controlId)
    {
    }
    unsigned Message() const { return m_message; }
    int ControlId() const { return m_controlId; }
    int Param() const { return 0; }

private:
    unsigned m_message;
    int m_controlId;
};
