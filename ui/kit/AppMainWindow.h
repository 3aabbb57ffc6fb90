#pragma once
// What the kit's dialogs need of the application's main window, which the
// application shell provides. Until the shell installs its own, the default
// does nothing and logs that the main window is not there.
class IAppMainWindow {
public:
    virtual ~IAppMainWindow() = default;
    // Lets the user work in the main window again (a modeless wait window
    // closing after a long loop).
    virtual void EnableMainWindow() = 0;
};

// Installs the shell's main window (null goes back to the default).
void SetAppMainWindow(IAppMainWindow* window);
// Goes back to the default when the given window is the one installed: a
// main window that ends uninstalls itself without removing a later one.
void ClearAppMainWindow(IAppMainWindow* window);
IAppMainWindow& GetAppMainWindow();
