#pragma once
// What a history pane needs of the main frame, which stands above the grids:
// the pane captions, and forgetting a pane whose frame goes. The main frame
// installs itself while it lives; without one (tests, a pane on its own)
// there is no host and the callers report it. Main thread.
#include <string>

class QWidget;

class IHistoryPaneHost {
public:
    virtual ~IHistoryPaneHost() = default;
    // False when there is no such pane.
    virtual bool SetPaneTitle(int paneId, const std::string& text) = 0;
    // The main frame drops its pointer to the pane's frame (the main history pane's).
    virtual void ForgetPaneWindow(int paneId) = 0;
    // The main frame no longer lists the window among its pane windows.
    virtual void UnregisterPaneWindow(QWidget* window) = 0;
};

// Installs the host (null: none).
void SetHistoryPaneHost(IHistoryPaneHost* host);
IHistoryPaneHost* GetHistoryPaneHost();
