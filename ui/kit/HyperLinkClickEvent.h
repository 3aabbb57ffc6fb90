#pragma once
// The event a link in notify mode sends its parent instead of opening its
// address: the private message 0x465 with the link's id.
#include <QEvent>

#include "ui/kit/HyperLinkState.h"

class HyperLinkClickEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + HyperLinkState::kLinkClickedMessage);

    explicit HyperLinkClickEvent(int linkId) : QEvent(kType), m_linkId(linkId) {}
    int LinkId() const { return m_linkId; }

private:
    int m_linkId;
};
