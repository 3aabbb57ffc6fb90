#pragma once
// The frame's docking panes: one QDockWidget per pane id, named "Pane<id>" so
// that saved layouts find it again. A pane exists before its window does; the
// window comes from the factory the first time the pane is shown.
#include <QDockWidget>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QMainWindow;
class QObject;
class QPoint;
class QWidget;

class CPaneManager {
public:
    // Narrower start sizes would cut the panes' titles.
    static constexpr int kMinimumStartWidth = 200;
    // Makes the window of a pane, or null when that pane has none.
    using WindowFactory = std::function<QWidget*(int paneId)>;

    CPaneManager(QMainWindow& window, WindowFactory factory);
    ~CPaneManager();
    CPaneManager(const CPaneManager&) = delete;
    CPaneManager& operator=(const CPaneManager&) = delete;

    // Told after the user closed a pane and its window went, so that the
    // frame forgets that pane's window.
    void SetPaneClosedHandler(std::function<void(int paneId)> handler) { m_OnPaneClosed = std::move(handler); }
    // The user closed the pane: its window goes and the pane stays hidden in
    // its place, to come back there when it is shown again; a node history
    // pane is destroyed. The console keeps its window, so that the
    // diagnostics keep running into it.
    void OnPaneClosedByUser(int paneId);

    // The title bar's menu at a screen point, and what its commands do.
    void RunTitleMenu(QDockWidget& dock, const QPoint& at);
    static void RunTitleCommand(QDockWidget& dock, int commandId);

    void SetStandAlone(bool standAlone) { m_StandAlone = standAlone; }
    void SetRootHasHistoryLog(bool hasLog) { m_RootHasHistoryLog = hasLog; }

    // The View command: shows the pane, creating it first when needed; null
    // when the command shows no pane.
    QDockWidget* ShowPane(int commandId);
    // Creates the pane without its window, beside its neighbour or with the
    // panes of its side; an existing pane is given back as it is.
    QDockWidget* CreatePane(int paneId, int width = 100, int height = 200);
    // The built-in arrangement of a start: the start panes on their sides,
    // the pickers below the channel graph, the tabs of one container each.
    void CreateStartPanes();
    // Makes the pane's window when it has none yet and the pane gets one.
    QWidget* EnsureWindow(int paneId);
    // Destroys the pane and its window.
    void ClosePane(int paneId);
    void CloseAllPanes();

    bool PaneExists(int paneId) const { return FindPane(paneId) != nullptr; }
    QDockWidget* FindPane(int paneId) const;
    // True when the pane does not exist or is closed.
    bool IsPaneClosed(int paneId) const;
    // An empty text gives the pane the caption of its table entry.
    bool SetPaneTitle(int paneId, const char* text);
    // The existing panes, in the order they were made.
    std::vector<int> PaneIds() const;

    // At start: destroys every pane outside the View range or closed, but
    // keeps the history pane.
    void DropPanesAtStart();

    static int PaneIdOf(const QDockWidget& dock);

private:
    QDockWidget* MakeDock(int paneId, int width, int height, bool arrange);
    void Place(int paneId, QDockWidget& dock, bool arrange);

    QMainWindow& m_Window;
    WindowFactory m_Factory;
    std::function<void(int)> m_OnPaneClosed;
    QObject* m_CloseFilter = nullptr;
    bool m_StandAlone = false;
    bool m_RootHasHistoryLog = false;
    // Guarded: the main window may delete its docks before the manager goes.
    std::vector<std::pair<int, QPointer<QDockWidget>>> m_Panes;
};
