#pragma once
// The main window's menu bar and toolbar. Each menu-bar popup, split-button
// menu and nested group is filled from its command group when it opens, then
// the update rules set its entries; the toolbar shares the registry's actions
// and is brought up to date with them by the frame's idle pass.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/shell/CommandBarCustomisation.h"
#include "ui/shell/CommandBarOptions.h"
#include "ui/shell/KeyboardCustomisation.h"
#include "ui/shell/CommandUpdateRules.h"
#include "ui/shell/MenuGroupState.h"

class CCommandRegistry;
class CToolbarTips;
class QMainWindow;

class CCommandBars {
public:
    struct Hooks {
        std::function<MenuGroupState()> menuState;
        std::function<CommandUpdateState()> updateState;
        // Fills a nested Insert popup for the active pane's selected node.
        std::function<void(QMenu&)> fillInsert;
    };

    CCommandBars(QMainWindow& window, CCommandRegistry& registry, Hooks hooks);

    // The menu bar with its popups and the toolbar with its buttons.
    bool Create(bool toolbarVisible);

    QMenu* Popup(int index) const;
    int PopupCount() const { return static_cast<int>(m_Popups.size()); }
    QToolBar* Toolbar() const { return m_Toolbar.data(); }
    void ShowMenuBarPopup(int index, bool show);
    bool IsMenuBarPopupShown(int index) const;
    void SetMenuBarItemText(int index, const std::string& text);

    // The popups' and the toolbar's captions from the current language table.
    void RefreshTexts();
    // Fills a menu from the command group of that placeholder, keeping the
    // last fill when the group says so.
    void FillGroupMenu(QMenu& menu, int32_t placeholderId);
    // Fills a nested Insert popup (the main menu's and the context menus').
    void FillInsertMenu(QMenu& menu);
    void SetCommandVisible(int32_t commandId, bool visible);
    void SetCommandCaption(int32_t commandId, int32_t textId);

    // The toolbar's buttons as built, before any customisation.
    static std::vector<CCommandBarCustomisation::Button> DefaultButtons();
    // The toolbar as it is now, with every command the menus offer for it.
    CCommandBarCustomisation Customisation() const;
    // Rebuilds the toolbar with these buttons.
    void ApplyButtons(const std::vector<CCommandBarCustomisation::Button>& buttons);
    const std::vector<CCommandBarCustomisation::Button>& Buttons() const { return m_Buttons; }
    // Rebuilds the toolbar with the buttons and the user's own menus.
    void ApplyCustomisation(const CCommandBarCustomisation& customisation);

    // The keys as the program has them.
    static std::vector<CKeyboardCustomisation::Assignment> DefaultKeys();
    // A key text's canonical form; empty when it names no single key combination.
    static std::string CanonicalKeys(const std::string& keys);
    // The keys as they are now.
    CKeyboardCustomisation Keyboard() const;
    // Gives the window's commands these keys.
    void ApplyKeys(const std::vector<CKeyboardCustomisation::Assignment>& keys);

    const CCommandBarOptions& Options() const { return m_Options; }
    void ApplyOptions(const CCommandBarOptions& options);

    // The toolbar, its menus, the keys and the options kept under
    // "CommandBars" of the settings (settingsFile: the store's file, empty
    // for the user's own settings).
    void RestoreState(const std::string& settingsFile);
    bool SaveState(const std::string& settingsFile) const;

private:
    void AddToolbarButton(const CCommandBarCustomisation::Button& button, const std::string& caption);
    void AddMenuButton(const CCommandBarCustomisation::Menu& menu, const CCommandBarCustomisation& known);
    std::string TipOf(int32_t commandId, const std::string& caption) const;
    void ConnectNestedGroups(QMenu& menu);
    void FillInsertPlaceholder(QMenu& menu);

    QMainWindow& m_Window;
    CCommandRegistry& m_Registry;
    Hooks m_Hooks;
    std::vector<QPointer<QMenu>> m_Popups;
    std::vector<QPointer<QAction>> m_PopupActions;
    QPointer<QToolBar> m_Toolbar;
    std::vector<CCommandBarCustomisation::Button> m_Buttons;
    std::vector<CCommandBarCustomisation::Menu> m_Menus;
    std::vector<CKeyboardCustomisation::Assignment> m_Keys;
    CCommandBarOptions m_Options;
    QPointer<CToolbarTips> m_pTips;
    bool m_bBuilt = false;
};
