#pragma once
// The manager of the notification pop-ups: one pop-up window per announced
// notification, stacked upwards from the bottom-right corner of the screen's
// work area above those still open. A link's click turns that kind of
// notification off; a closed pop-up leaves the list and is deleted. Main
// thread only.
#include <QObject>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

#include "settings/UserNotification.h"
#include "ui/kit/BrenikPopupRules.h"

class CBrenikPopupWindow;

class CBrenikPopupControl : public QObject {
public:
    explicit CBrenikPopupControl(CUserNotification& store, QObject* parent = nullptr);
    ~CBrenikPopupControl() override;

    // Announces one notification (none for severity 1, none while pop-ups are
    // off or its type is turned off).
    void SetNotification(const std::string& defaultTitle, const UserNotification& notification);
    // What a pop-up tells: 1 an item was clicked, 2 its state changed, 3 it moved.
    void HandleNotification(int kind, CBrenikPopupWindow* popup);

    // The work area the pop-ups stack in; the primary screen's when not set.
    void SetWorkArea(const QRect& area) { m_WorkArea = area; }
    const std::vector<CBrenikPopupWindow*>& OpenPopups() const { return m_Open; }
    // Closes every open pop-up at once, as the main window does when it closes:
    // a pop-up must not outlive the widgets' own end with the application object.
    void CloseAll();

private:
    QRect WorkArea() const;

    CUserNotification& m_Store;
    std::optional<QRect> m_WorkArea;
    std::vector<CBrenikPopupWindow*> m_Open;
    int m_RememberedX = -1;
    int m_RememberedY = -1;
};

// The process-wide manager, built on first use; it goes with the application object.
CBrenikPopupControl& GetBrenikPopupControl();
