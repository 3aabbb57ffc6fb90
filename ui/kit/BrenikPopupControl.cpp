#include "ui/kit/BrenikPopupControl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "settings/UserProfile.h"
#include "ui/kit/BrenikPopupWindow.h"

namespace {
using Rules = CBrenikPopupRules;
}

CBrenikPopupControl::CBrenikPopupControl(CUserNotification& store, QObject* parent) : QObject(parent), m_Store(store) {}

CBrenikPopupControl::~CBrenikPopupControl()
{
    CloseAll();
}

void CBrenikPopupControl::CloseAll()
{
    const std::vector<CBrenikPopupWindow*> open = std::move(m_Open);
    m_Open.clear();
    // The next window's pop-ups start again from the work area's corner.
    m_RememberedX = -1;
    m_RememberedY = -1;
    for (CBrenikPopupWindow* popup : open)
        delete popup;
}

QRect CBrenikPopupControl::WorkArea() const
{
    if (m_WorkArea)
        return *m_WorkArea;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void CBrenikPopupControl::SetNotification(const std::string& defaultTitle, const UserNotification& notification)
{
    if (notification.Severity == 1)
        return;
    const bool popupsShown = GetUserProfile().GetBool(Rules::kShowPopupsEntry, true);
    const bool typeEnabled = notification.Type >= 0 && m_Store.IsTypeEnabled(static_cast<uint32_t>(notification.Type));
    const std::optional<Rules::Content> content = Rules::ContentOf(defaultTitle, notification, popupsShown, typeEnabled);
    if (!content)
        return;

    auto* popup = new CBrenikPopupWindow(
        *content, [this](int kind, CBrenikPopupWindow* window) { HandleNotification(kind, window); });
    const QRect area = WorkArea();
    // The kit's default point: the work area's bottom-right corner.
    const int x = m_RememberedX >= 0 ? m_RememberedX : area.x() + area.width();
    const int y = m_RememberedY >= 0 ? m_RememberedY : area.y() + area.height();
    std::vector<PopupPlace> open;
    for (const CBrenikPopupWindow* other : m_Open)
        open.push_back(other->Place());
    const PopupRect work{area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
    const PopupPlace place = Rules::Stack(x, y, Rules::kWidth, popup->Items().height, open, work);
    m_Open.push_back(popup);
    popup->Show(place);
}

void CBrenikPopupControl::HandleNotification(int kind, CBrenikPopupWindow* popup)
{
    if (popup == nullptr)
        return;
    switch (kind) {
    case CBrenikPopupWindow::kItemClicked: {
        const int item = popup->ClickedItem();
        if (item >= 1 && item < static_cast<int>(CUserNotification::kTypeCount)) {
            Rules::TurnTypeOff(m_Store, item);
            popup->Close();
        } else if (item == Rules::kCloseItem) {
            popup->Close();
        }
        break;
    }
    case CBrenikPopupWindow::kStateChanged: {
        if (popup->GetState() != CBrenikPopupWindow::State::Closed)
            break;
        const auto found = std::find(m_Open.begin(), m_Open.end(), popup);
        // A pop-up not in the list is left alone.
        if (found == m_Open.end())
            break;
        m_Open.erase(found);
        popup->deleteLater();
        break;
    }
    case CBrenikPopupWindow::kPositionChanged:
        m_RememberedX = popup->Place().x;
        m_RememberedY = popup->Place().y;
        break;
    default:
        break;
    }
}

CBrenikPopupControl& GetBrenikPopupControl()
{
    static QPointer<CBrenikPopupControl> control;
    if (control == nullptr) {
        control = new CBrenikPopupControl(GetUserNotifications(), QCoreApplication::instance());
        // Its pop-ups go while the application still runs; without an event
        // loop to end, the application object takes the manager with it.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, control, &QObject::deleteLater);
    }
    return *control;
}
