#pragma once
// The frame inside the routers pane: its one routers view, the "Routers View
// Toolbar" (hold, refresh discovery, announce this PC, the two network
// scripts, the network-interface dialog and, from the commissioning level
// on, the older routers' discovery), and the commands of those buttons. Every
// other command goes to the view. It follows the user level to show or hide
// the older routers' button. The decisions are RoutersToolbarRules'. Main
// thread; a notification on another thread is only recorded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Observer.h"
#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/PaneCommandTarget.h"

class CRouterOperations;
class CRoutersOperationsHost;
class CRoutersView;
class CXNode;

class CRoutersViewDockingFrame : public CBrenikFrameWnd, public CObserver, public IPaneCommandTarget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 51452;
    // The view's child-window id.
    static constexpr int kViewChildId = 0xE900;

    // Starts a program from its argument vector with a title for its failure
    // and the elevation warning flag; false when it could not be started.
    using ProgramRunner =
        std::function<bool(const std::vector<std::string>& arguments, const std::string& title, bool elevated)>;

    // Makes its view, which it owns from then on.
    explicit CRoutersViewDockingFrame(QWidget* parent = nullptr);
    // Takes the view given (a view made elsewhere, not yet created), which
    // it owns from then on.
    explicit CRoutersViewDockingFrame(CRoutersView* view, QWidget* parent = nullptr);
    ~CRoutersViewDockingFrame() override;

    CRoutersView* View() const { return m_pView; }
    // The operations the view's router commands run.
    CRouterOperations* Operations() const { return m_pOperations.get(); }
    int PaneId() const { return m_PaneId; }

    // The window's creation: the view's window, the toolbar with the buttons
    // of the user level and the texts; the frame then follows the user level.
    // -1 when the view's window or the toolbar cannot be made.
    int32_t Create();

    // The toolbar texts of the buttons shown.
    void OnLanguageChange() override;

    // The toolbar's commands; any other goes to the view's router commands.
    void ExecuteCommand(int32_t commandId);
    static bool IsToolbarCommand(int32_t commandId);
    // The buttons' enabled and checked states from the user level and the
    // local node's flags.
    void UpdateToolbarStates();

    // The network scripts are started through it; CCmdLine by default.
    void SetProgramRunner(ProgramRunner runner) { m_RunProgram = std::move(runner); }

    // The view's selected node; null without a view.
    CXNode* GetViewSelectedNode();

    // IPaneCommandTarget: the toolbar's commands are the frame's, the rest the view's.
    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    CXNode* GetSelectedNode() override;
    std::vector<uint32_t> GetPaneSelection() override;
    void GetEditMenuItems(std::vector<MenuItem>& items) override;
    // The view's kind and node once its window exists; 0 otherwise.
    uint32_t GetViewType(const void*& node) override;

    // CObserver: a change of the user level adds or removes the older
    // routers' button; a language change sets the texts again.
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void ApplyLanguageTexts() { OnLanguageChange(); }

private:
    void ToggleHold();
    // Discovery forgets its routers, this PC announces itself and the view
    // rebuilds from what answers.
    void RefreshDiscovery();
    void RunScript(int32_t commandId);
    void ToggleOlderRouters();
    void ShowUserModeButtons();
    // The view sorted by serial number, ascending, and laid out again: its rows.
    std::vector<CXNode*> RowsSortedBySerial();

    CRoutersView* m_pView = nullptr;
    int m_PaneId = kPaneId;
    bool m_bRegistered = false;
    ProgramRunner m_RunProgram;
    std::unique_ptr<CRoutersOperationsHost> m_pOperationsHost;
    std::unique_ptr<CRouterOperations> m_pOperations;
};
