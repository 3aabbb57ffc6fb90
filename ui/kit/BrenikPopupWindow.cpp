#include "ui/kit/BrenikPopupWindow.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "foundation/Lang.h"
#include "ui/kit/NotificationPictures.h"
#include "ui/kit/PopupThemeCodejock.h"

namespace {

using Rules = CBrenikPopupRules;

constexpr QColor kLinkColour(177, 177, 177);

QRect ToQRect(const PopupRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

QFont BoldFont(QFont font)
{
    font.setBold(true);
    return font;
}

int FittedHeight(const QFont& font, const QString& text, int flags)
{
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, Rules::TextWidth(), 100000), flags | Qt::TextWordWrap, text).height();
}

constexpr int kLinkFlags = Qt::AlignRight | Qt::AlignTop;
constexpr int kMessageFlags = Qt::AlignHCenter | Qt::AlignTop;

} // namespace

CBrenikPopupWindow::CBrenikPopupWindow(const CBrenikPopupRules::Content& content, Target target)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_Content(content), m_Target(std::move(target)), m_Animation(this, "geometry"),
      m_TimerTarget(std::make_shared<TimerTarget>())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWindowOpacity(1.0); // transparency 255: opaque
    m_TimerTarget->window = this;
    m_LinkText = QString::fromStdString(GetLang().GetText(Rules::kLinkText));
    const int linkHeight = content.type != 0 ? FittedHeight(font(), m_LinkText, kLinkFlags) : 0;
    const int messageHeight = FittedHeight(font(), QString::fromStdString(content.message), kMessageFlags);
    m_Items = Rules::LayoutItems(content.type, linkHeight, messageHeight);
    m_Place = {0, 0, Rules::kWidth, m_Items.height};
    resize(Rules::kWidth, m_Items.height);
    m_Animation.setDuration(Rules::kAnimationMs);
    QObject::connect(&m_Animation, &QPropertyAnimation::finished, this, [this] { OnAnimationFinished(); });
}

CBrenikPopupWindow::~CBrenikPopupWindow()
{
    {
        std::lock_guard lock(m_TimerTarget->mutex);
        m_TimerTarget->window = nullptr;
    }
    if (m_ShowTimer != 0)
        platform::GetTimerService().Cancel(m_ShowTimer);
}

QRect CBrenikPopupWindow::FullGeometry() const
{
    const PopupRect rect = m_Place.Rect();
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

QRect CBrenikPopupWindow::SlidGeometry() const
{
    // Only the top row shows, at the pop-up's bottom edge.
    return QRect(m_Place.x - m_Place.width, m_Place.y - 1, m_Place.width, 1);
}

void CBrenikPopupWindow::Show(const PopupPlace& place)
{
    m_Place = place;
    m_Place.height = m_Items.height;
    setGeometry(SlidGeometry());
    SetState(State::Expanding);
    show();
    m_Animation.setStartValue(SlidGeometry());
    m_Animation.setEndValue(FullGeometry());
    m_Animation.start();
}

void CBrenikPopupWindow::Close()
{
    if (m_State == State::Collapsing || m_State == State::Closed)
        return;
    if (m_ShowTimer != 0) {
        platform::GetTimerService().Cancel(m_ShowTimer);
        m_ShowTimer = 0;
    }
    const QRect from = geometry();
    m_Animation.stop();
    SetState(State::Collapsing);
    m_Animation.setStartValue(from);
    m_Animation.setEndValue(SlidGeometry());
    m_Animation.start();
}

void CBrenikPopupWindow::OnAnimationFinished()
{
    if (m_State == State::Expanding) {
        SetState(State::Shown);
        if (m_Content.showTimeMs >= 0) {
            // The timer's thread only posts; the window closes on its own thread.
            std::weak_ptr<TimerTarget> target = m_TimerTarget;
            m_ShowTimer = platform::GetTimerService().Start(static_cast<uint32_t>(m_Content.showTimeMs), [target] {
                const std::shared_ptr<TimerTarget> live = target.lock();
                if (!live)
                    return;
                std::lock_guard lock(live->mutex);
                if (CBrenikPopupWindow* window = live->window)
                    QMetaObject::invokeMethod(window, [window] { window->OnShowTimeOver(); }, Qt::QueuedConnection);
            });
        }
    } else if (m_State == State::Collapsing) {
        hide();
        SetState(State::Closed);
    }
}

void CBrenikPopupWindow::OnShowTimeOver()
{
    m_ShowTimer = 0;
    Close();
}

void CBrenikPopupWindow::SetState(State state)
{
    m_State = state;
    if (m_Target)
        m_Target(kStateChanged, this);
}

int CBrenikPopupWindow::ItemAt(const QPoint& point) const
{
    if (m_Items.link && ToQRect(*m_Items.link).contains(point))
        return m_Content.type;
    if (ToQRect(m_Items.close).contains(point))
        return Rules::kCloseItem;
    if (ToQRect(m_Items.message).contains(point))
        return Rules::kMessageItem;
    return 0;
}

void CBrenikPopupWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect whole(0, 0, m_Place.width, m_Items.height);
    CPopupThemeCodejock::DrawBackground(painter, whole);

    painter.setPen(Qt::white);
    painter.setFont(BoldFont(font()));
    painter.drawText(ToQRect(m_Items.title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(m_Content.title));
    painter.setFont(font());
    if (m_Items.link) {
        QFont linkFont = font();
        linkFont.setUnderline(m_HotItem == m_Content.type);
        painter.setFont(linkFont);
        painter.setPen(kLinkColour);
        painter.drawText(ToQRect(*m_Items.link), kLinkFlags | Qt::TextWordWrap, m_LinkText);
        painter.setFont(font());
    }
    painter.setPen(Qt::black);
    painter.drawText(ToQRect(m_Items.message), kMessageFlags | Qt::TextWordWrap, QString::fromStdString(m_Content.message));
    const int state = m_PressedItem == Rules::kCloseItem ? 2 : m_HotItem == Rules::kCloseItem ? 1 : 0;
    painter.drawPixmap(ToQRect(m_Items.close), NotificationPictures::CloseButton(state));
}

void CBrenikPopupWindow::mouseMoveEvent(QMouseEvent* event)
{
    const int hot = ItemAt(event->position().toPoint());
    const int hotAction = hot == Rules::kMessageItem ? 0 : hot;
    if (hotAction != m_HotItem) {
        m_HotItem = hotAction;
        setCursor(m_HotItem != 0 && m_HotItem != Rules::kCloseItem ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CBrenikPopupWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_PressedItem = ItemAt(event->position().toPoint());
        update();
    }
}

void CBrenikPopupWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int item = ItemAt(event->position().toPoint());
    const bool clicked = item != 0 && item == m_PressedItem;
    m_PressedItem = 0;
    update();
    if (clicked) {
        m_ClickedItem = item;
        if (m_Target)
            m_Target(kItemClicked, this);
    }
}

void CBrenikPopupWindow::leaveEvent(QEvent* event)
{
    m_HotItem = 0;
    update();
    QWidget::leaveEvent(event);
}
