#pragma once
// What the kit's dialogs and panes need of the application's main window,
// which the application shell provides. Until the shell installs its own, the
// default does nothing and logs that the main window is not there.
#include <cstdint>
#include <string>

class CXNode;
class IFileTransfer;
class QWidget;

class IAppMainWindow {
public:
    virtual ~IAppMainWindow() = default;
    // Lets the user work in the main window again (a modeless wait window
    // closing after a long loop).
    virtual void EnableMainWindow() = 0;
    // The caption of a docking pane; false when there is no such pane.
    virtual bool SetPaneTitle(int paneId, const std::string& text) = 0;
    // Shows the docking pane, creating it when needed; false when there is no
    // such pane (a window without panes has none).
    virtual bool ShowPane(int32_t /*paneId*/) { return false; }
    // The application options dialog, modal; mode 1 opens the notification settings.
    virtual void ShowOptionsDialog(int mode) = 0;
    // An open-file dialog: 0 with the chosen path, 1 when the dialog failed,
    // 2 when the user cancelled. filter: "description|pattern|" pairs. path
    // comes in as the folder to start in (empty: the dialog's own choice).
    virtual uint32_t ShowOpenFileDialog(const std::string& title, const std::string& extension,
                                        const std::string& filter, std::string& path) = 0;
    // A save-file dialog, answering as the open-file dialog does; without a
    // main window that can show one, 1 (failed). path comes in as the file
    // name offered (empty: none); a chosen name without an extension takes
    // the default one.
    virtual uint32_t ShowSaveFileDialog(const std::string& title, const std::string& extension,
                                        const std::string& filter, std::string& path);
    // The application's help on a topic.
    virtual void ShowHelpTopic(uint32_t topic) = 0;
    // A message box over the main window: title, main instruction and text
    // (either may be empty), the classic style bits; the classic answer id.
    virtual int32_t ShowMessageBox(const std::string& title, const std::string& instruction,
                                   const std::string& text, uint32_t style) = 0;
    // Brings a node into the scene views and selects it; false when the views refuse.
    virtual bool GoToNode(CXNode* node) = 0;
    // Shows the node an object reference text names in its tree, selected
    // (alone with clear); false when nothing shows it.
    virtual bool GoToReference(const std::string& /*reference*/, bool /*clear*/) { return false; }
    // Clears the device tree's selection.
    virtual void ClearDeviceTreeSelection() {}
    // Clears the conditions tree's selection.
    virtual void ClearConditionsTreeSelection() {}
    // Ends in-place editing in the scene views; false when a view refuses.
    virtual bool EndViewEditing(bool ask) = 0;
    // Recalls a scene through the loaded system; false when nothing was sent.
    virtual bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) = 0;
    // The window a kit dialog opens over (null: none).
    virtual QWidget* DialogParent() = 0;
    // Whether the user level (3 or 4) may be raised to: the access check asks
    // for the level's password; a development machine may have the highest
    // level without one where the shell allows it.
    virtual bool CheckAccessLevel(int32_t level) = 0;
    // The level up to which later checks ask no password.
    virtual void SetCurrentAccessLevel(int32_t level) = 0;
    // Shows or hides the developer menu for the user level now set.
    virtual void UpdateDevMenuVisibility() = 0;
    // Router file transfer (firmware upgrades, FTP runs of scripts); the
    // default is the FTP client runs of CRouterFileTransfer.
    virtual IFileTransfer& FileTransfer();
};

// Installs the shell's main window (null goes back to the default).
void SetAppMainWindow(IAppMainWindow* window);
// Goes back to the default when the given window is the one installed: a
// main window that ends uninstalls itself without removing a later one.
void ClearAppMainWindow(IAppMainWindow* window);
IAppMainWindow& GetAppMainWindow();
