#pragma once
// What a grid needs of the main frame, which stands above the grids: the
// program's message boxes, the properties view's pending edits, the context
// menu, the Light-over-Time view, the export file dialog and the accelerator
// switch of an in-place edit. The frame installs them while it lives; without
// a frame (tests, a grid on its own) each falls back to the plain behaviour
// its comment names. Main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "system/Win32FileMngr.h"
#include "ui/kit/MenuItem.h"

class CXNode;
class IPropertiesSelectionSource;
class QWidget;

// A task dialog of command links with a verification check box: texts
// already in the user's language, the icon in the classic style bits.
struct GridTaskDialog {
    struct Link {
        int32_t id = 0;
        std::string text;
    };
    std::string title;
    std::string instruction;
    std::string content;
    uint32_t iconStyle = 0x30; // warning
    bool hyperlinks = false;
    std::vector<Link> links; // in the order shown
    int32_t defaultId = 0;
    std::string verification; // empty: no check box
};

struct GridTaskDialogAnswer {
    int32_t result = 0;
    bool verificationTicked = false;
};

struct GridShellHooks {
    // A message box from the classic style bits; the answer id (6 Yes, 7 No,
    // 1 OK). Without a frame: the user dialogs' question.
    std::function<int32_t(const std::string& title, const std::string& instruction, const std::string& content,
                          uint32_t style)>
        taskMessage;
    // True when the properties view had pending edits that are now being
    // applied. Without a frame: false.
    std::function<bool()> confirmPropertiesChanges;
    // Shows the items as the window's context menu at its client point.
    // Without a frame: nothing.
    std::function<void(std::vector<MenuItem>& items, QWidget* window, int x, int y)> trackContextMenu;
    // Shows the Light-over-Time view of the routing view's selected node.
    // Without a frame: nothing.
    std::function<void()> showLoTView;
    // The save dialog of an export, with its file name, filters and
    // extensions: 0 with the chosen path, 1 when the dialog failed, 2 when
    // cancelled. Without a frame: 2.
    std::function<uint32_t(const FileDialogSettings& settings, std::string* path)> exportSaveDialog;
    // Off while an in-place edit runs, so the frame's shortcuts leave its keys
    // alone. Without a frame: nothing.
    std::function<void(bool on)> setPreTranslation;
    // The window's selection is the one the properties and identify views
    // show; with notify they rebuild from it now. The frame lets go of the
    // window when it is destroyed. Without a frame: nothing.
    std::function<void(QWidget* window, IPropertiesSelectionSource* source, bool notify)> setSelectionSource;
    // The frame's access-level prompt with its level, remember flag and
    // mode: true when the level is granted. Without a frame: no answer.
    std::function<bool(int32_t level, int32_t flag, int32_t mode)> requireAccessLevel;
    // Appends the node's menu items as the frame's menus offer them (single:
    // the selection holds one node). Without a frame: nothing.
    std::function<void(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag)>
        getNodeMenuItems;
    // The open (settings mode 1) or save dialog of a template file: 0 with
    // the chosen path, 2 when cancelled. Without a frame: 2.
    std::function<uint32_t(const FileDialogSettings& settings, std::string* path)> templateFileDialog;
    // Sets the caption of a docking pane. Without a frame: false.
    std::function<bool(int paneId, const std::string& title)> setPaneTitle;
    // Shows a docking pane. Without a frame: nothing.
    std::function<void(int paneId)> showPane;
    // Closes the frame's network-interface dialog when one is open and shows
    // a new one, modeless. Without a frame: false, and nothing is shown.
    std::function<void()> showNetIfaceDialog;
    // The task dialog, modal: the link chosen and the check box. Without a
    // frame: the user dialogs' choice among the links, the box unticked.
    std::function<GridTaskDialogAnswer(const GridTaskDialog& dialog)> taskDialog;
    // The main frame's command processor; true when it took the command.
    // Without a frame: false.
    std::function<bool(int32_t commandId)> processCommand;
    // The colour pickers edit these objects (node references) in that scene
    // with that colour type; the intensity pane alone with intensityOnly. The
    // last pane's answer. Without a frame: nothing, 0.
    std::function<int(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType, bool intensityOnly)>
        setPickersSelection;
    // Whether the pickers edit the scene (else the live output), and their
    // Light-over-Time source. Without a frame: nothing.
    std::function<void(bool sceneEditMode, int lotSource)> setPickersLoTAttachment;
    // The routing view selected another entry: the Light-over-Time pane, when
    // it exists, shows a Light-over-Time entry (asking about pending edits
    // first) and clears for any other. Without a frame: nothing.
    std::function<void(CXNode* node)> lotEntrySelected;
    // Shows the Light-over-Time pane with the entry's curve, asking about
    // pending edits first. Without a frame: nothing.
    std::function<void(CXNode* node)> showLoTEntry;
};

// Installs owner's hooks; a later owner replaces them.
void SetGridShellHooks(const void* owner, GridShellHooks hooks);
// Removes the hooks when owner still holds them.
void ClearGridShellHooks(const void* owner);

// The calls, each with its fallback.
int32_t GridTaskMessage(const std::string& title, const std::string& instruction, const std::string& content,
                        uint32_t style);
bool GridConfirmPropertiesChanges();
void GridTrackContextMenu(std::vector<MenuItem>& items, QWidget* window, int x, int y);
void GridShowLoTView();
uint32_t GridExportSaveDialog(const FileDialogSettings& settings, std::string* path);
void GridSetPreTranslation(bool on);
void GridSetSelectionSource(QWidget* window, IPropertiesSelectionSource* source, bool notify);
// Nothing without a frame, which the caller reports.
std::optional<bool> GridRequireAccessLevel(int32_t level, int32_t flag, int32_t mode);
void GridGetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag);
uint32_t GridTemplateFileDialog(const FileDialogSettings& settings, std::string* path);
bool GridSetPaneTitle(int paneId, const std::string& title);
void GridShowPane(int paneId);
bool GridShowNetIfaceDialog();
GridTaskDialogAnswer GridShowTaskDialog(const GridTaskDialog& dialog);
bool GridProcessCommand(int32_t commandId);
// False (and nothing done) without a frame, which the caller reports.
bool GridSetPickersSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                             bool intensityOnly);
bool GridSetPickersLoTAttachment(bool sceneEditMode, int lotSource);
void GridLoTEntrySelected(CXNode* node);
// False (and nothing done) without a frame.
bool GridShowLoTEntry(CXNode* node);
