/*
 * Forwards grid requests to callbacks kept in one process-wide slot, and answers with a fixed
 * fallback when the callback needed is empty. Each forwarding call first takes its own copy of the
 * whole set, so a callback that installs or clears hooks does not destroy the function being run.
 * The set is tested per callback, so a partly filled one mixes real calls and fallbacks. Nothing
 * here locks, so installing, clearing and calling must stay on one thread.
 */
#include "ui/grids/GridShellHooks.h"

#include <utility>

#include "foundation/UserDialogs.h"

namespace {

struct InstalledHooks {
    const void* owner = nullptr;
    GridShellHooks hooks;
};

InstalledHooks& Installed()
{
    // Built on first use, so hooks can be installed even during static initialisation of another
    // source file.
    static InstalledHooks installed;
    return installed;
}

// Copies: a hook may replace the hooks while it runs.
GridShellHooks Hooks()
{
    return Installed().hooks;
}

} // namespace

void SetGridShellHooks(const void* owner, GridShellHooks hooks)
{
    // Owner and hooks are replaced together; callbacks left empty in the new set do not inherit
    // the previous owner's.
    Installed() = {owner, std::move(hooks)};
}

void ClearGridShellHooks(const void* owner)
{
    // An owner that was already replaced may clear late: if A installs, then B, A's clear leaves
    // B's hooks in place.
    if (Installed().owner == owner)
        Installed() = {};
}

int32_t GridTaskMessage(const std::string& title, const std::string& instruction, const std::string& content,
                        uint32_t style)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.taskMessage)
        return hooks.taskMessage(title, instruction, content, style);
    // The low four bits choose the buttons: 0x34 gives 4 and asks Yes/No, 0x30 gives 0 and offers
    // OK alone, as does any value other than 4.
    const bool yesNo = (style & 0x0F) == 4;
    const std::string text = instruction.empty() ? content : instruction + "\n\n" + content;
    // The fallback shows the warning icon whatever the style's icon bits say, and a Yes/No
    // question defaults to No.
    return GetUserDialogs().Ask(text, title, DialogIcon::Warning, yesNo ? DB_YesNo : DB_OK, yesNo ? DA_No : DA_OK);
}

bool GridConfirmPropertiesChanges()
{
    const GridShellHooks hooks = Hooks();
    return hooks.confirmPropertiesChanges ? hooks.confirmPropertiesChanges() : false;
}

void GridTrackContextMenu(std::vector<MenuItem>& items, QWidget* window, int x, int y)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.trackContextMenu)
        hooks.trackContextMenu(items, window, x, y);
}

void GridShowLoTView()
{
    const GridShellHooks hooks = Hooks();
    if (hooks.showLoTView)
        hooks.showLoTView();
}

uint32_t GridExportSaveDialog(const FileDialogSettings& settings, std::string* path)
{
    const GridShellHooks hooks = Hooks();
    // Without the hook the caller sees a cancelled dialog, and path is left as it was.
    return hooks.exportSaveDialog ? hooks.exportSaveDialog(settings, path) : 2;
}

void GridSetPreTranslation(bool on)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.setPreTranslation)
        hooks.setPreTranslation(on);
}

void GridSetSelectionSource(QWidget* window, IPropertiesSelectionSource* source, bool notify)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.setSelectionSource)
        hooks.setSelectionSource(window, source, notify);
}

std::optional<bool> GridRequireAccessLevel(int32_t level, int32_t flag, int32_t mode)
{
    const GridShellHooks hooks = Hooks();
    // An empty optional keeps "nobody could ask" apart from false, which is the prompt's refusal;
    // callers must test for a value before reading it.
    if (!hooks.requireAccessLevel)
        return std::nullopt;
    return hooks.requireAccessLevel(level, flag, mode);
}

void GridGetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.getNodeMenuItems)
        hooks.getNodeMenuItems(node, single, items, callerFlag);
}

uint32_t GridTemplateFileDialog(const FileDialogSettings& settings, std::string* path)
{
    const GridShellHooks hooks = Hooks();
    return hooks.templateFileDialog ? hooks.templateFileDialog(settings, path) : 2;
}

bool GridSetPaneTitle(int paneId, const std::string& title)
{
    const GridShellHooks hooks = Hooks();
    return hooks.setPaneTitle ? hooks.setPaneTitle(paneId, title) : false;
}

void GridShowPane(int paneId)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.showPane)
        hooks.showPane(paneId);
}

bool GridShowNetIfaceDialog()
{
    const GridShellHooks hooks = Hooks();
    // The hook returns nothing, so the result tells only whether there was one to call.
    if (!hooks.showNetIfaceDialog)
        return false;
    hooks.showNetIfaceDialog();
    return true;
}

GridTaskDialogAnswer GridShowTaskDialog(const GridTaskDialog& dialog)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.taskDialog)
        return hooks.taskDialog(dialog);
    std::vector<DialogButton> buttons;
    buttons.reserve(dialog.links.size());
    for (const GridTaskDialog::Link& link : dialog.links)
        buttons.push_back({link.text, link.id});
    // The fallback passes on only the text, links and default id; title, icon style, hyperlinks
    // and verification text are not used.
    const std::string text = dialog.instruction.empty() ? dialog.content : dialog.instruction + "\n\n" + dialog.content;
    return {GetUserDialogs().AskButtons(text, buttons, dialog.defaultId), false};
}

bool GridProcessCommand(int32_t commandId)
{
    const GridShellHooks hooks = Hooks();
    return hooks.processCommand ? hooks.processCommand(commandId) : false;
}

bool GridSetPickersSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                             bool intensityOnly)
{
    const GridShellHooks hooks = Hooks();
    if (!hooks.setPickersSelection)
        return false;
    // The hook's int is dropped here: true means it was called, not that it gave a particular
    // answer.
    hooks.setPickersSelection(refs, sceneWord, colourType, intensityOnly);
    return true;
}

bool GridSetPickersLoTAttachment(bool sceneEditMode, int lotSource)
{
    const GridShellHooks hooks = Hooks();
    if (!hooks.setPickersLoTAttachment)
        return false;
    hooks.setPickersLoTAttachment(sceneEditMode, lotSource);
    return true;
}

void GridLoTEntrySelected(CXNode* node)
{
    const GridShellHooks hooks = Hooks();
    if (hooks.lotEntrySelected)
        hooks.lotEntrySelected(node);
}

bool GridShowLoTEntry(CXNode* node)
{
    const GridShellHooks hooks = Hooks();
    if (!hooks.showLoTEntry)
        return false;
    hooks.showLoTEntry(node);
    return true;
}
