/*
 * Keeps a list of pane ids with their docks and carries each pane through creation, placing,
 * showing and closing. MakeDock() creates and registers a dock without a window; EnsureWindow()
 * asks the factory for one when the dock becomes visible or a caller needs it. An event filter
 * shared by the docks turns title bar clicks and close events into calls on the manager. Closing
 * by the user and closing by the program take different paths, because the first runs inside the
 * dock's own event.
 */
#include "ui/shell/PaneManager.h"

#include <algorithm>

#include <QDockWidget>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMainWindow>
#include <QWidget>

#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/shell/PaneTable.h"

namespace {
// Bottom leaves the switch, so it shares the final return with any value outside the enumeration.
Qt::DockWidgetArea AreaOf(PaneTable::Side side)
{
    switch (side) {
    case PaneTable::Side::Left:
        return Qt::LeftDockWidgetArea;
    case PaneTable::Side::Right:
        return Qt::RightDockWidgetArea;
    case PaneTable::Side::Top:
        return Qt::TopDockWidgetArea;
    case PaneTable::Side::Bottom:
        break;
    }
    return Qt::BottomDockWidgetArea;
}

constexpr const char* kNamePrefix = "Pane";
constexpr int kConsolePane = 51471;
constexpr DiagnosticsFeatureWord kPaneFeature = DF_UI | DSF_INFO_SUBFEATURE2;

// Passes the close button of a pane's title bar on to the manager.
class PaneCloseFilter : public QObject {
public:
    explicit PaneCloseFilter(CPaneManager& panes) : m_Panes(panes) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dock = qobject_cast<QDockWidget*>(watched);
        if (dock == nullptr)
            return false;
        // The event is not consumed: the filter returns false below, so the dock still closes
        // itself afterwards.
        if (event->type() == QEvent::Close)
            m_Panes.OnPaneClosedByUser(CPaneManager::PaneIdOf(*dock));
        if (event->type() == QEvent::ContextMenu) {
            // Only on the title bar, above the pane's window.
            const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            const QWidget* window = dock->widget();
            // With the window's top at 22, a click at y 10 opens the menu and one at y 40 goes on
            // to the dock. Without a window the whole dock counts as title bar.
            if (window == nullptr || menuEvent->pos().y() < window->geometry().top()) {
                m_Panes.RunTitleMenu(*dock, menuEvent->globalPos());
                return true;
            }
        }
        return false;
    }

private:
    CPaneManager& m_Panes;
};
} // namespace

// The filter has no parent object, so the destructor has to delete it.
CPaneManager::CPaneManager(QMainWindow& window, WindowFactory factory)
    : m_Window(window), m_Factory(std::move(factory)), m_CloseFilter(new PaneCloseFilter(*this))
{
}

CPaneManager::~CPaneManager()
{
    // The docks stay with the window; they must not call back into a gone manager.
    for (const auto& entry : m_Panes)
        if (entry.second)
        {
            // The connected lambda holds this manager's pointer. The null receiver disconnects all
            // listeners of this signal, not just the manager's.
            QObject::disconnect(entry.second, &QDockWidget::visibilityChanged, nullptr, nullptr);
            entry.second->removeEventFilter(m_CloseFilter);
        }
    delete m_CloseFilter;
}

void CPaneManager::RunTitleMenu(QDockWidget& dock, const QPoint& at)
{
    QMenu menu;
    for (const PaneTable::TitleMenuItem& item : PaneTable::TitleMenu(dock.isFloating(), false)) {
        // Command id 0 marks a separator.
        if (item.commandId == 0) {
            menu.addSeparator();
            continue;
        }
        std::string caption;
        GetLang().GetTextTitle(caption, static_cast<uint32_t>(item.textId));
        QAction* action = menu.addAction(QString::fromStdString(caption));
        action->setData(item.commandId);
        action->setEnabled(item.enabled);
    }
    // front() needs at least one action, so the title menu table must not be empty.
    menu.setDefaultAction(menu.actions().front());
    const QAction* chosen = menu.exec(at);
    if (chosen != nullptr)
        RunTitleCommand(dock, chosen->data().toInt());
}

void CPaneManager::RunTitleCommand(QDockWidget& dock, int commandId)
{
    switch (commandId) {
    case PaneTable::kFloatCommand:
    case PaneTable::kDockCommand:
        // The menu is built from the current floating state, so both commands come down to one
        // toggle.
        dock.setFloating(!dock.isFloating());
        break;
    case PaneTable::kCloseCommand:
        // close() sends the dock a close event, so this takes the same path through the filter as
        // the title bar's button.
        dock.close();
        break;
    default:
        break;
    }
}

void CPaneManager::OnPaneClosedByUser(int paneId)
{
    DIAG_LOG(kPaneFeature, DL_DETAIL, 0,
             "CCmdHandler::OnDockingPaneNotify: case XTP_DPN_CLOSEPANE: m_hwndLastActiveWnd = NULL\n");
    // Leaves before the closed handler too, so the frame is not told that the console was closed.
    if (paneId == kConsolePane)
        return;
    for (auto it = m_Panes.begin(); it != m_Panes.end(); ++it) {
        if (it->first != paneId)
            continue;
        QDockWidget* dock = it->second.data();
        if (dock != nullptr)
            DIAG_LOG(kPaneFeature, DL_DETAIL, 0,
                     "CCmdHandler::OnDockingPaneNotify: case XTP_DPN_CLOSEPANE: closing view: %s\n",
                     dock->windowTitle().toStdString().c_str());
        if (PaneTable::IsNodeHistoryPane(paneId)) {
            // A node's history pane is made for its node: it goes, and frees its id.
            m_Panes.erase(it);
            if (dock != nullptr) {
                dock->removeEventFilter(m_CloseFilter);
                m_Window.removeDockWidget(dock);
                // Still inside the dock's own close event: it goes once that is over.
                dock->deleteLater();
            }
        } else if (dock != nullptr) {
            // The window goes; the dock stays hidden where it was docked, so
            // that the View command brings the pane back to the same place
            // and gives it a new window there.
            if (QWidget* window = dock->widget()) {
                // Detached before it is deleted: while dock->widget() still returned the old
                // window, EnsureWindow() would give that back instead of making a new one.
                dock->setWidget(nullptr);
                window->hide();
                window->deleteLater();
            }
        }
        if (m_OnPaneClosed)
            m_OnPaneClosed(paneId);
        // Must leave here: the history branch has erased the entry, so the loop's iterator is no
        // longer valid.
        return;
    }
}

// "Pane51440" gives 51440; "Toolbar", "Pane" and "Pane12x" give 0, which MakeDock() never accepts
// as an id.
int CPaneManager::PaneIdOf(const QDockWidget& dock)
{
    const QString name = dock.objectName();
    if (!name.startsWith(QLatin1String(kNamePrefix)))
        return 0;
    bool ok = false;
    const int id = name.mid(static_cast<int>(std::char_traits<char>::length(kNamePrefix))).toInt(&ok);
    return ok ? id : 0;
}

// Also null for an entry whose dock the main window has already deleted.
QDockWidget* CPaneManager::FindPane(int paneId) const
{
    for (const auto& [id, dock] : m_Panes)
        if (id == paneId)
            return dock.data();
    return nullptr;
}

bool CPaneManager::IsPaneClosed(int paneId) const
{
    const QDockWidget* dock = FindPane(paneId);
    // Asks whether the dock would show along with the main window, so open panes do not count as
    // closed while the main window itself is still hidden.
    return dock == nullptr || !dock->isVisibleTo(&m_Window);
}

bool CPaneManager::SetPaneTitle(int paneId, const char* text)
{
    QDockWidget* dock = FindPane(paneId);
    if (dock == nullptr)
        return false;
    // A tab is never left without a caption: an empty title gives the pane's own.
    std::string title = text != nullptr ? text : "";
    if (title.empty())
        title = PaneTable::CaptionOf(paneId);
    if (!title.empty())
        dock->setWindowTitle(QString::fromStdString(title));
    // True means that the pane exists; if the table has no caption either, the old title stays.
    return true;
}

std::vector<int> CPaneManager::PaneIds() const
{
    std::vector<int> ids;
    ids.reserve(m_Panes.size());
    for (const auto& entry : m_Panes)
        ids.push_back(entry.first);
    return ids;
}

QDockWidget* CPaneManager::CreatePane(int paneId, int width, int height)
{
    return MakeDock(paneId, width, height, true);
}

void CPaneManager::CreateStartPanes()
{
    // Only panes with a neighbour are arranged; the others just go to their side, and the pairs
    // below form their tabs. A neighbour has to come earlier in the table, or Place() does not
    // find it and falls back to tabbing.
    for (const PaneTable::StartPane& pane : PaneTable::StartPanes())
        MakeDock(pane.id, pane.width, pane.height, PaneTable::NeighbourOf(pane.id) != 0);
    // Panes that would hide themselves at their side share a tab group with
    // their neighbours instead, so that they take no room of their own.
    const std::pair<int, int> tabs[] = {{51441, 51442}, {51443, 51444}, {51443, 51452},
                                        {51448, 51449}, {51448, 51450}, {51440, 51453}};
    // Pairs with the same first pane build one group: 51443 takes in 51444 and then 51452, which
    // makes three tabs.
    for (const auto& [first, second] : tabs) {
        QDockWidget* a = FindPane(first);
        QDockWidget* b = FindPane(second);
        if (a != nullptr && b != nullptr)
            m_Window.tabifyDockWidget(a, b);
    }
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (const PaneTable::StartPane& pane : PaneTable::StartPanes()) {
        if (QDockWidget* dock = FindPane(pane.id)) {
            docks.append(dock);
            // A table width of 100 becomes 200, while 300 stays 300. Both lists grow together, as
            // resizeDocks() pairs them by position.
            widths.append(std::max(pane.width, kMinimumStartWidth));
        }
    }
    m_Window.resizeDocks(docks, widths, Qt::Horizontal);
    // These are the first panes of the four tab groups above; raising them puts their tabs in
    // front.
    for (int front : {51440, 51441, 51443, 51448})
        if (QDockWidget* dock = FindPane(front))
            dock->raise();
}

QDockWidget* CPaneManager::MakeDock(int paneId, int width, int height, bool arrange)
{
    if (paneId <= 0)
        return nullptr;
    if (QDockWidget* existing = FindPane(paneId))
        return existing;
    auto* dock = new QDockWidget(&m_Window);
    // Qt matches docks to a saved state by object name, and PaneIdOf() reads the id back from it,
    // so the format must not change.
    dock->setObjectName(QString::fromLatin1(kNamePrefix) + QString::number(paneId));
    dock->setWindowTitle(QString::fromStdString(PaneTable::CaptionOf(paneId)));
    dock->resize(width, height);
    // The window is made when the pane first becomes visible, also when a
    // restored layout shows it.
    QObject::connect(dock, &QDockWidget::visibilityChanged, dock, [this, paneId](bool visible) {
        if (visible)
            EnsureWindow(paneId);
    });
    dock->installEventFilter(m_CloseFilter);
    // Placed before it is registered, so Place() cannot pick the dock as its own tab partner, and
    // a visibility signal raised meanwhile finds no pane and makes no window.
    Place(paneId, *dock, arrange);
    m_Panes.emplace_back(paneId, dock);
    return dock;
}

void CPaneManager::Place(int paneId, QDockWidget& dock, bool arrange)
{
    const Qt::DockWidgetArea area = AreaOf(PaneTable::SideOf(paneId));
    m_Window.addDockWidget(area, &dock);
    if (!arrange)
        return;
    // A pane without a neighbour has neighbour id 0, which finds no dock.
    if (QDockWidget* neighbour = FindPane(PaneTable::NeighbourOf(paneId))) {
        const bool below = PaneTable::SideOf(paneId) == PaneTable::Side::Bottom;
        // At the bottom the pane goes under its neighbour, on the other sides to the right of it.
        m_Window.splitDockWidget(neighbour, &dock, below ? Qt::Vertical : Qt::Horizontal);
        return;
    }
    // This pane never joins a tab group here; it keeps its own place on its side.
    if (paneId == PaneTable::kIdentifyPane)
        return;
    // Same side: a tab of the first other pane docked there.
    for (const auto& [id, other] : m_Panes) {
        if (other && !other->isFloating() && m_Window.dockWidgetArea(other) == area) {
            m_Window.tabifyDockWidget(other, &dock);
            return;
        }
    }
}

QWidget* CPaneManager::EnsureWindow(int paneId)
{
    QDockWidget* dock = FindPane(paneId);
    if (dock == nullptr)
        return nullptr;
    if (QWidget* window = dock->widget())
        return window;
    // Pane 51658 gets the same kind of window as the notifications pane but keeps its own id and
    // dock.
    const int kind = paneId == 51658 ? PaneTable::kNotificationsPane : paneId;
    // Nothing is remembered about a refusal, so the next time the pane is shown the question is
    // asked again.
    if (!PaneTable::MakesWindow(kind, m_StandAlone, m_RootHasHistoryLog) || !m_Factory)
        return nullptr;
    QWidget* window = m_Factory(kind);
    if (window == nullptr) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CPaneManager::EnsureWindow: pane %d has no window", paneId);
        return nullptr;
    }
    // The dock takes the window over, so deleting the dock deletes the window too.
    dock->setWidget(window);
    return window;
}

QDockWidget* CPaneManager::ShowPane(int commandId)
{
    const int paneId = PaneTable::PaneShownBy(commandId);
    if (paneId == 0)
        return nullptr;
    QDockWidget* dock = FindPane(paneId);
    if (dock == nullptr)
        dock = CreatePane(paneId, 100, 200);
    if (dock == nullptr)
        return nullptr;
    dock->setEnabled(true);
    dock->show();
    // show() sends no visibility change for a dock that is already visible, so the window is asked
    // for here as well. A second call just returns the existing one.
    EnsureWindow(paneId);
    dock->raise();
    if (QWidget* window = dock->widget())
        window->setFocus();
    return dock;
}

// Deletes the dock at once, so it must not be called from inside that dock's own events;
// OnPaneClosedByUser() defers the deletion for that reason. The closed handler is not called.
void CPaneManager::ClosePane(int paneId)
{
    for (auto it = m_Panes.begin(); it != m_Panes.end(); ++it) {
        if (it->first == paneId) {
            QDockWidget* dock = it->second.data();
            // Unregistered first, so that signals sent during removal no longer find the pane.
            m_Panes.erase(it);
            if (dock != nullptr) {
                m_Window.removeDockWidget(dock);
                delete dock;
            }
            return;
        }
    }
}

void CPaneManager::CloseAllPanes()
{
    // ClosePane() erases the entry even when its dock is already gone, so the loop ends.
    while (!m_Panes.empty())
        ClosePane(m_Panes.front().first);
}

void CPaneManager::DropPanesAtStart()
{
    std::vector<int> dropped;
    for (const auto& [id, dock] : m_Panes)
        if (!PaneTable::KeptAtStart(id, IsPaneClosed(id)))
            dropped.push_back(id);
    // Collected first and closed afterwards, because ClosePane() erases from the list walked
    // above.
    for (int id : dropped)
        ClosePane(id);
}
