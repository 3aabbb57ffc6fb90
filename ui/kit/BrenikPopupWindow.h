#pragma once
// One notification pop-up: a frameless window that takes no focus, slides in
// above its bottom edge, shows its title, an optional link that turns its
// kind off, the message and a Close button, and slides out after its show
// time (on the platform timer service) or when closed. It tells its manager
// of a clicked item and of its closing.
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/TimerService.h"
#include "ui/kit/BrenikPopupRules.h"

class CBrenikPopupWindow : public QWidget {
public:
    enum class State { Hidden, Expanding, Shown, Collapsing, Closed };
    // What the pop-up tells its manager: kind 1 an item was clicked, 2 its state changed.
    enum Kind { kItemClicked = 1, kStateChanged = 2, kPositionChanged = 3 };
    using Target = std::function<void(int kind, CBrenikPopupWindow* popup)>;

    // A window of its own (no parent), so that it outlives no owner it depends on.
    CBrenikPopupWindow(const CBrenikPopupRules::Content& content, Target target);
    ~CBrenikPopupWindow() override;

    const CBrenikPopupRules::Items& Items() const { return m_Items; }
    const QString& LinkText() const { return m_LinkText; }
    const CBrenikPopupRules::Content& Content() const { return m_Content; }
    // Slides in with its bottom-right corner at the place's point.
    void Show(const PopupPlace& place);
    // Slides out; then its state is Closed.
    void Close();
    State GetState() const { return m_State; }
    const PopupPlace& Place() const { return m_Place; }
    // The id of the item clicked last: the type for the link, -1 Close, -2 the message.
    int ClickedItem() const { return m_ClickedItem; }
    // The item under a point of the pop-up; 0 for none.
    int ItemAt(const QPoint& point) const;
    QPropertyAnimation& Animation() { return m_Animation; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The timer thread reaches the window only while it lives.
    struct TimerTarget {
        std::mutex mutex;
        CBrenikPopupWindow* window = nullptr;
    };

    void OnAnimationFinished();
    void OnShowTimeOver();
    void SetState(State state);
    QRect FullGeometry() const;
    QRect SlidGeometry() const;

    CBrenikPopupRules::Content m_Content;
    CBrenikPopupRules::Items m_Items;
    Target m_Target;
    QPropertyAnimation m_Animation;
    State m_State = State::Hidden;
    PopupPlace m_Place;
    int m_ClickedItem = 0;
    int m_HotItem = 0;
    int m_PressedItem = 0;
    std::shared_ptr<TimerTarget> m_TimerTarget;
    platform::TimerId m_ShowTimer = 0;
    QString m_LinkText;
};
