#pragma once
// The diagnostics console pane's window: the console view, filled from the
// diagnostics reader (to which the writer hands this program's lines and the
// routers send theirs) and following each message it stores. The pane keeps
// this window when it closes, so the console goes on filling while hidden.
#include <cstdint>

#include "foundation/Observer.h"
#include "ui/kit/BrenikFrameWnd.h"

class CDiagnosticConsoleView;
class CDiagnosticReader;

class CConsoleDockingFrame : public CBrenikFrameWnd, public CObserver {
public:
    static constexpr int kPaneId = 51471;
    static constexpr uint32_t kTitleText = 546;

    explicit CConsoleDockingFrame(QWidget* parent = nullptr);
    ~CConsoleDockingFrame() override;

    void SetPaneId(int paneId) { m_PaneId = paneId; }
    int PaneId() const { return m_PaneId; }
    // The frame takes the view as its content.
    void SetConsoleView(CDiagnosticConsoleView* view);
    CDiagnosticConsoleView* ConsoleView() const { return m_pView; }

    // Follows the reader from now on and shows what it holds already; again
    // on the same reader it only catches up.
    void AttachDiagnostics(CDiagnosticReader& reader);
    void AttachDiagnostics();

    void OnLanguageChange() override;
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;

private:
    CDiagnosticConsoleView* m_pView = nullptr;
    CDiagnosticReader* m_pReader = nullptr;
    int m_PaneId = kPaneId;
};
