/*
 * Builds the main window's menu bar and toolbar, and applies and keeps what the user changed about
 * them. Create must come first: it makes the popups, the toolbar and the tip helper, then puts on
 * the default buttons and keys. Popups are filled when they open, from the menu state of that
 * moment, while toolbar buttons are actions of the command registry, so a command's state is
 * shared wherever its action is shown. Changes go round in a loop: Customisation and Keyboard hand
 * out copies of the current layout, and the Apply methods put an edited copy back. RestoreState
 * and SaveState run the same loop against the settings file.
 */
#include "ui/shell/CommandBars.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QKeySequence>
#include <QToolButton>

#include <iterator>

#include "foundation/MnemonicText.h"
#include "foundation/Diagnostics.h"
#include "ui/shell/Accelerators.h"
#include "ui/shell/CommandBarTables.h"
#include "ui/kit/RegMgr.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/ControlMenuBarInsert.h"
#include "ui/shell/MenuBuilder.h"
#include "ui/shell/MenuGroups.h"
#include "ui/shell/QtMenuFiller.h"
#include "ui/shell/ToolbarTips.h"

namespace {
constexpr const char* kModule = "CmdHandler";
constexpr const char* kGroupProperty = "placeholderId";
// The four values below are kept under this key. SaveState writes and RestoreState reads them by
// these names, so a renamed one no longer finds what was kept.
constexpr const char* kStateKey = "CommandBars";
constexpr const char* kToolbarValue = "Toolbar";
constexpr const char* kMenusValue = "Menus";
constexpr const char* kKeyboardValue = "Keyboard";
constexpr const char* kOptionsValue = "Options";

// The few commands that have a fitting picture in every Qt style; the others show their caption.
QIcon StandardIcon(int32_t commandId)
{
    QStyle* style = QApplication::style();
    switch (commandId) {
    case 51501:
        return style->standardIcon(QStyle::SP_FileIcon);
    case 51502:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case 51504:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case 51558:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    case 51815:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case 51506:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    default:
        // A null icon tells AddToolbarButton to leave the command's icon as it is.
        return {};
    }
}
// The user-mode commands, lowest level first, with their captions.
struct LevelCommand {
    int32_t commandId;
    int32_t textId;
};
// The position counts: Create draws index + 1 on the icon, so 51928 gets 1 and 51932 gets 5.
constexpr LevelCommand kLevelCommands[] = {
    {51928, 1968}, {51929, 1964}, {51930, 1966}, {51931, 1967}, {51932, 1965},
};

// A level's picture while the program has none of its own: the level's
// number as its menu entry counts it (1 the lowest), darker for higher levels.
QIcon LevelIcon(int number)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Level 1 gives shade 200 and the colour (40, 170, 190); level 5 gives 60 and (40, 100, 120).
    // From level 7 on the shade would be negative.
    const int shade = 200 - 35 * (number - 1);
    painter.setBrush(QColor(40, 70 + shade / 2, 90 + shade / 2));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, QString::number(number));
    // Painting ends before the icon copies the picture, so that the pixmap is not shared while a
    // painter is still active on it.
    painter.end();
    return QIcon(picture);
}
} // namespace

// Builds nothing yet. Until Create has made the toolbar, ApplyButtons and SetCommandVisible report
// an assert and do nothing.
CCommandBars::CCommandBars(QMainWindow& window, CCommandRegistry& registry, Hooks hooks)
    : m_Window(window), m_Registry(registry), m_Hooks(std::move(hooks))
{
}

bool CCommandBars::Create(bool toolbarVisible)
{
    QMenuBar* bar = m_Window.menuBar();
    if (bar == nullptr)
        return false;
    bar->setObjectName(QStringLiteral("Menu Bar"));
    for (const CommandBarTables::Popup& popup : CommandBarTables::MenuBarPopups()) {
        auto* menu = new QMenu(QString::fromUtf8(popup.fallbackCaption), bar);
        menu->setProperty(kGroupProperty, popup.placeholderId);
        const int32_t placeholder = popup.placeholderId;
        // The menu is filled again at each opening. With the menu as context object, the
        // connection ends when the menu is destroyed.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, placeholder] { FillGroupMenu(*menu, placeholder); });
        // Qt also emits this signal on the menus above a submenu, so one connection serves the
        // entries of nested groups too; ConnectNestedGroups therefore connects only their filling.
        QObject::connect(menu, &QMenu::triggered, menu, [this](QAction* action) {
            // Registry actions dispatch themselves; the groups' own entries are dispatched here.
            const int32_t id = CCommandRegistry::CommandIdOf(*action);
            // Id 0 is an entry without a command, and an entry with a menu only opens it; neither
            // is run.
            if (id != 0 && action->menu() == nullptr && m_Registry.Find(id) != action)
                m_Registry.Run(id);
        });
        // Both lists grow together in table order, so one index means the same popup in
        // m_PopupActions, m_Popups and MenuBarPopups.
        m_PopupActions.emplace_back(bar->addMenu(menu));
        m_Popups.emplace_back(menu);
    }

    m_Toolbar = m_Window.addToolBar(QStringLiteral("Toolbar"));
    m_Toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_Toolbar->setIconSize(QSize(m_Options.IconSize(), m_Options.IconSize()));
    // Must exist before ApplyButtons, which installs it as event filter on the buttons' widgets.
    // The tip text is asked for through TipOf when needed, so changed options or keys need no new
    // helper.
    m_pTips = new CToolbarTips([this](int32_t id, const std::string& caption) { return TipOf(id, caption); }, m_Toolbar);
    // m_bBuilt is still false here, which makes AddToolbarButton hide the buttons that start
    // hidden.
    ApplyButtons(DefaultButtons());
    ApplyKeys(DefaultKeys());
    // The user-mode popup shows the current level's picture (the update pass
    // takes it from the level's command), so every level has one.
    for (size_t i = 0; i < std::size(kLevelCommands); ++i) {
        QAction* level = m_Registry.Action(kLevelCommands[i].commandId);
        // A level that already has a picture keeps it.
        if (level->icon().isNull())
            level->setIcon(LevelIcon(static_cast<int>(i) + 1));
    }
    m_Toolbar->setVisible(toolbarVisible);
    // Upload belongs to the upload pane, which shows it; Dev only for developers at the top level.
    ShowMenuBarPopup(CommandBarTables::kUploadPopupIndex, false);
    ShowMenuBarPopup(CommandBarTables::kDevPopupIndex, false);
    // Comes after the buttons and level commands have their actions, because SetCommandCaption
    // passes over a command the registry does not have yet.
    RefreshTexts();
    return true;
}

QMenu* CCommandBars::Popup(int index) const
{
    if (index < 0 || index >= PopupCount())
        return nullptr;
    return m_Popups[static_cast<size_t>(index)].data();
}

void CCommandBars::ShowMenuBarPopup(int index, bool show)
{
    // A wrong index is a mistake of the caller and is reported, whereas IsMenuBarPopupShown
    // answers false to it without a report.
    if (index < 0 || index >= PopupCount() || m_PopupActions[static_cast<size_t>(index)] == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_PopupActions[static_cast<size_t>(index)]->setVisible(show);
}

bool CCommandBars::IsMenuBarPopupShown(int index) const
{
    if (index < 0 || index >= PopupCount() || m_PopupActions[static_cast<size_t>(index)] == nullptr)
        return false;
    // Tells whether the title is on the menu bar, not whether the menu is open.
    return m_PopupActions[static_cast<size_t>(index)]->isVisible();
}

void CCommandBars::SetMenuBarItemText(int index, const std::string& text)
{
    QMenu* menu = Popup(index);
    if (menu == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    menu->setTitle(QString::fromStdString(text));
}

// Sets the captions anew from the language table and may be called again when the table changes.
// Popups fall back to their built-in caption when the table has none. The names of the user's own
// menus are not touched.
void CCommandBars::RefreshTexts()
{
    const auto& popups = CommandBarTables::MenuBarPopups();
    for (size_t i = 0; i < popups.size(); ++i) {
        const std::string caption = CMenuBuilder::LanguageTitle(popups[i].captionTextId);
        SetMenuBarItemText(static_cast<int>(i), caption.empty() ? popups[i].fallbackCaption : caption);
    }
    for (const CommandBarTables::ToolbarButton& button : CommandBarTables::ToolbarButtons()) {
        if (const auto textId = CommandBarTables::ToolbarCaptionTextId(button.commandId))
            SetCommandCaption(button.commandId, *textId);
    }
    // The user-mode popup's tooltip names the current level by its command's caption.
    for (const LevelCommand& level : kLevelCommands)
        SetCommandCaption(level.commandId, level.textId);
}

void CCommandBars::FillGroupMenu(QMenu& menu, int32_t placeholderId)
{
    // The insert group has a layout of its own and takes neither the list nor the state update
    // below.
    if (placeholderId == CMenuBuilder::kInsertGroup) {
        FillInsertPlaceholder(menu);
        return;
    }
    const MenuGroupState state = m_Hooks.menuState ? m_Hooks.menuState() : MenuGroupState{};
    const std::optional<std::vector<MenuItem>> items = CMenuGroups::Items(placeholderId, state);
    // Without a list for this group the menu keeps the entries it has, and only their state is
    // updated.
    if (items) {
        CQtMenuFiller::Fill(menu, items->empty() ? std::vector<MenuEntry>{} : CMenuBuilder::Build(*items));
        // Comes after Fill, since it needs the nested menus that Fill has put in.
        ConnectNestedGroups(menu);
        // Entries show the icon their command has on the bars (the language
        // flags), and a command the bars hold disabled is disabled here too.
        for (QAction* action : menu.actions())
            if (const QAction* shared = m_Registry.Find(CCommandRegistry::CommandIdOf(*action));
                shared != nullptr && shared != action) {
                if (!shared->icon().isNull())
                    action->setIcon(shared->icon());
                // Works one way only: an enabled shared action does not enable an entry that the
                // list itself made disabled.
                if (!shared->isEnabled())
                    action->setEnabled(false);
            }
    }
    // Runs last, so that it sees the finished entries with their icons and enabled states.
    if (m_Hooks.updateState)
        CCommandRegistry::UpdateActions(menu.actions(), m_Hooks.updateState());
}

void CCommandBars::FillInsertPlaceholder(QMenu& menu)
{
    const bool busy = m_Hooks.menuState ? m_Hooks.menuState().busy : false;
    const std::vector<MenuEntry> entries = CControlMenuBarInsert::Layout(busy);
    CQtMenuFiller::Fill(menu, entries);
    // The nested popup is built when its parent opens, with its category popups.
    for (QAction* action : menu.actions()) {
        QMenu* nested = action->menu();
        // Other entries stay as Layout made them; only the nested insert popup is filled here, and
        // it cannot be opened while busy.
        if (nested == nullptr || CCommandRegistry::CommandIdOf(*action) != CMenuBuilder::kInsertGroup)
            continue;
        action->setEnabled(!busy);
        FillInsertMenu(*nested);
    }
}

void CCommandBars::FillInsertMenu(QMenu& menu)
{
    // Without the hook the menu stays as it is.
    if (m_Hooks.fillInsert)
        m_Hooks.fillInsert(menu);
}

// Each nested menu is filled only when it opens. FillGroupMenu then calls this method again for
// the level below, so the depth follows what the user opens and a group that contains itself does
// not recurse endlessly.
void CCommandBars::ConnectNestedGroups(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        QMenu* nested = action->menu();
        if (nested == nullptr)
            continue;
        const int32_t id = CCommandRegistry::CommandIdOf(*action);
        QObject::connect(nested, &QMenu::aboutToShow, nested, [this, nested, id] { FillGroupMenu(*nested, id); });
    }
}

void CCommandBars::SetCommandVisible(int32_t commandId, bool visible)
{
    if (m_Toolbar == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Registry.SetShown(commandId, visible);
}

void CCommandBars::SetCommandCaption(int32_t commandId, int32_t textId)
{
    // Find rather than Action, so that setting a caption does not create an action for a command
    // nobody shows.
    QAction* action = m_Registry.Find(commandId);
    if (action == nullptr)
        return;
    const std::string caption = CMenuBuilder::LanguageTitle(textId);
    action->setText(QString::fromStdString(caption));
    // The text keeps its mnemonic mark for menus; a tooltip would show the mark as a plain
    // character, so it is taken out.
    action->setToolTip(QString::fromStdString(WithoutMnemonic(caption)));
}

void CCommandBars::AddToolbarButton(const CCommandBarCustomisation::Button& button, const std::string& caption)
{
    // The first button gets no separator even when it begins a group, as 51506 does in the default
    // bar; otherwise the bar would open with a line.
    if (button.beginGroup && !m_Toolbar->actions().isEmpty())
        m_Toolbar->addSeparator();
    // A button that starts hidden is the bar's own, so that the command keeps its keys.
    const bool startsHidden = CommandBarTables::StartsHidden(button.commandId);
    QAction* action = startsHidden ? m_Registry.HideableButton(button.commandId, *m_Toolbar)
                                   : m_Registry.Action(button.commandId);
    // The icon goes to the command's shared action, from which FillGroupMenu copies it to menu
    // entries of the same command.
    const QIcon icon = StandardIcon(button.commandId);
    if (!icon.isNull())
        m_Registry.Action(button.commandId)->setIcon(icon);
    // A menu command put on the bar shows its menu caption.
    if (action->text().isEmpty() && !caption.empty()) {
        action->setText(QString::fromStdString(caption));
        action->setToolTip(QString::fromStdString(caption));
    }
    m_Toolbar->addAction(action);
    // The toolbar makes the button's widget in addAction, so the filter can only be installed
    // after it, and again each time the bar is rebuilt.
    if (QWidget* widget = m_Toolbar->widgetForAction(action))
        widget->installEventFilter(m_pTips);
    if (const auto placeholder = CommandBarTables::SplitMenuPlaceholder(button.commandId)) {
        // The registry's action outlives a rebuild of the bar and keeps its menu; making another
        // one each time would pile up menus under the toolbar.
        if (action->menu() == nullptr) {
            auto* menu = new QMenu(m_Toolbar);
            const int32_t id = *placeholder;
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, id] { FillGroupMenu(*menu, id); });
            QObject::connect(menu, &QMenu::triggered, menu, [this](QAction* entry) {
                const int32_t command = CCommandRegistry::CommandIdOf(*entry);
                if (command != 0 && entry->menu() == nullptr)
                    m_Registry.Run(command);
            });
            action->setMenu(menu);
        }
        // The popup mode belongs to the widget, not the action, so it is set on every rebuild even
        // when the menu was kept. In this mode the button runs its command and the arrow beside it
        // opens the menu.
        if (auto* tool = qobject_cast<QToolButton*>(m_Toolbar->widgetForAction(action)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Hidden once, when the bar is first built; later the program shows or hides it.
    if (startsHidden && !m_bBuilt)
        action->setVisible(false);
}

std::vector<CCommandBarCustomisation::Button> CCommandBars::DefaultButtons()
{
    std::vector<CCommandBarCustomisation::Button> buttons;
    for (const CommandBarTables::ToolbarButton& button : CommandBarTables::ToolbarButtons())
        buttons.push_back({button.commandId, button.beginGroup});
    return buttons;
}

namespace {
// The commands of a menu's list and of the nested lists it opens, with their captions.
void CollectCommands(const std::vector<MenuItem>& items, const MenuGroupState& state, int depth,
                     std::vector<CCommandBarCustomisation::Command>& commands)
{
    // A popup's own list is depth 0 and nested lists are followed down to depth 3. The limit also
    // ends the recursion when groups open each other in a circle.
    constexpr int kDeepest = 3;
    for (const MenuEntry& entry : CMenuBuilder::Build(items)) {
        if (entry.kind == MenuEntry::Kind::NestedGroup) {
            if (depth >= kDeepest)
                continue;
            if (const auto nested = CMenuGroups::Items(entry.commandId, state))
                CollectCommands(*nested, state, depth + 1, commands);
        } else if (entry.commandId != 0 && entry.controlType == MenuItem::kButton) {
            // Separators and other entries without a command or of another control type are passed
            // over. Repeats are not sorted out here; AddCategory does that.
            commands.push_back({entry.commandId, WithoutMnemonic(entry.caption)});
        }
    }
}
} // namespace

// Makes a fresh copy of the current layout together with the commands to choose from. Editing the
// copy changes nothing on the bars until it goes to ApplyCustomisation.
CCommandBarCustomisation CCommandBars::Customisation() const
{
    CCommandBarCustomisation customisation(DefaultButtons());
    // The categories are those the menus would show in the present state, so the choice of
    // commands can differ from one call to the next.
    const MenuGroupState state = m_Hooks.menuState ? m_Hooks.menuState() : MenuGroupState{};
    for (const CommandBarTables::Popup& popup : CommandBarTables::MenuBarPopups()) {
        if (popup.placeholderId == CMenuBuilder::kInsertGroup)
            continue; // the products of the catalogue, not commands of their own
        const auto items = CMenuGroups::Items(popup.placeholderId, state);
        if (!items)
            continue;
        std::vector<CCommandBarCustomisation::Command> commands;
        CollectCommands(*items, state, 0, commands);
        const std::string caption = CMenuBuilder::LanguageTitle(popup.captionTextId);
        customisation.AddCategory(caption.empty() ? popup.fallbackCaption : caption, commands);
    }
    for (const CommandBarTables::ToolbarButton& button : CommandBarTables::ToolbarButtons()) {
        const QAction* action = m_Registry.Find(button.commandId);
        // A command without an action yet is reported with an empty caption.
        const std::string text = action != nullptr ? WithoutMnemonic(action->text().toStdString()) : std::string{};
        customisation.KnowCaption({button.commandId, text});
    }
    customisation.SetMenus(m_Menus);
    customisation.SetButtons(m_Buttons);
    return customisation;
}

// Takes the whole bar down and builds it again from the list. Entries are not checked against
// MayHold here; the list is expected to come from a customisation or from DefaultButtons. m_Menus
// must already hold the menus that the list names.
void CCommandBars::ApplyButtons(const std::vector<CCommandBarCustomisation::Button>& buttons)
{
    if (m_Toolbar == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Supplies captions for commands whose action has no text yet. On the first build there is
    // nothing to ask, and Create sets the toolbar captions afterwards through RefreshTexts.
    const CCommandBarCustomisation known = m_bBuilt ? Customisation() : CCommandBarCustomisation({});
    // actions() returns a list of its own, so taking actions off the toolbar does not disturb the
    // loop.
    for (QAction* action : m_Toolbar->actions()) {
        m_Toolbar->removeAction(action);
        // Separators and the user's menu buttons were made for this one build and go with it. The
        // other actions belong to commands and are used again, so they are only taken off.
        // Deletion waits for the event loop, in case one of them is still handling the event that
        // led here.
        if (action->isSeparator() || CCommandBarCustomisation::IsNewMenu(CCommandRegistry::CommandIdOf(*action)))
            action->deleteLater();
    }
    for (const CCommandBarCustomisation::Button& button : buttons) {
        if (!CCommandBarCustomisation::IsNewMenu(button.commandId)) {
            AddToolbarButton(button, known.CaptionOf(button.commandId));
            continue;
        }
        const auto menu = std::find_if(m_Menus.begin(), m_Menus.end(),
                                       [&button](const CCommandBarCustomisation::Menu& m) { return m.id == button.commandId; });
        // A button whose menu is gone is skipped before its separator is added, so no empty group
        // appears. It still stays in m_Buttons.
        if (menu == m_Menus.end())
            continue;
        if (button.beginGroup && !m_Toolbar->actions().isEmpty())
            m_Toolbar->addSeparator();
        AddMenuButton(*menu, known);
    }
    m_Buttons = buttons;
    // Set only after the loop, since AddToolbarButton reads it to recognise the first build. A
    // later rebuild thus leaves the visibility of such buttons as the program last set it.
    m_bBuilt = true;
}

// Puts one of the user's menus on the bar as a button of its own. Unlike the group popups it is
// filled at once, because its commands are a fixed list.
void CCommandBars::AddMenuButton(const CCommandBarCustomisation::Menu& menu, const CCommandBarCustomisation& known)
{
    auto* action = new QAction(QString::fromStdString(menu.name), m_Toolbar);
    // The id goes with the action, because ApplyButtons picks out the user's menus by id when it
    // clears the bar.
    action->setData(menu.id);
    action->setToolTip(QString::fromStdString(menu.name));
    auto* popup = new QMenu(m_Toolbar);
    // QAction does not own the menu set on it, and this popup is a child of the toolbar. Without
    // this link every rebuild would leave an old popup behind.
    QObject::connect(action, &QObject::destroyed, popup, &QObject::deleteLater);
    for (const int32_t commandId : menu.commands) {
        // The command's own action, so that its state, keys and dispatch are those of the bars.
        QAction* command = m_Registry.Action(commandId);
        if (command->text().isEmpty()) {
            const std::string caption = known.CaptionOf(commandId);
            // With no text and no known caption the entry would be blank, so it is left out; the
            // command stays in m_Menus.
            if (caption.empty())
                continue;
            command->setText(QString::fromStdString(caption));
            command->setToolTip(QString::fromStdString(caption));
        }
        popup->addAction(command);
    }
    action->setMenu(popup);
    m_Toolbar->addAction(action);
    if (auto* tool = qobject_cast<QToolButton*>(m_Toolbar->widgetForAction(action))) {
        // The button has no command to run, so a click anywhere on it opens the menu.
        tool->setPopupMode(QToolButton::InstantPopup);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tool->installEventFilter(m_pTips);
    }
}

void CCommandBars::ApplyCustomisation(const CCommandBarCustomisation& customisation)
{
    // The menus go first, because ApplyButtons looks up in m_Menus the ids that the buttons name.
    m_Menus = customisation.Menus();
    ApplyButtons(customisation.Buttons());
}

std::vector<CKeyboardCustomisation::Assignment> CCommandBars::DefaultKeys()
{
    std::vector<CKeyboardCustomisation::Assignment> keys;
    // The table's keys are brought to the same spelling as the user's, so that the two can be
    // compared as text.
    for (const Accelerator& key : CAccelerators::Table())
        keys.push_back({key.commandId, CanonicalKeys(key.keys)});
    return keys;
}

// Gives one spelling for a key combination, so that "ctrl+s" becomes "Ctrl+S", and empty text for
// what cannot be used. A sequence of two strokes such as "Ctrl+K, Ctrl+C" has count 2 and is
// refused, as is empty text with count 0. The portable form does not depend on the platform or its
// language, which suits kept text.
std::string CCommandBars::CanonicalKeys(const std::string& keys)
{
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || sequence[0].key() == 0)
        return {};
    return sequence.toString(QKeySequence::PortableText).toStdString();
}

CKeyboardCustomisation CCommandBars::Keyboard() const
{
    CKeyboardCustomisation keyboard(DefaultKeys());
    keyboard.SetAssignments(m_Keys);
    return keyboard;
}

// Compares the new assignments with m_Keys and touches only the commands that differ. In Create
// m_Keys is still empty, so the comparison is against no assignments at all.
void CCommandBars::ApplyKeys(const std::vector<CKeyboardCustomisation::Assignment>& keys)
{
    CKeyboardCustomisation next(DefaultKeys());
    next.SetAssignments(keys);
    for (const int32_t commandId : next.ChangedCommands(m_Keys)) {
        // Stays empty for a command that has lost its keys, and is passed on all the same so that
        // the old shortcuts do not remain.
        QList<QKeySequence> sequences;
        for (const std::string& text : next.KeysOf(commandId))
            sequences.append(QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText));
        m_Registry.SetShortcuts(commandId, sequences);
    }
    // Replaced last, since ChangedCommands above needs the previous keys.
    m_Keys = next.Assignments();
}

void CCommandBars::ApplyOptions(const CCommandBarOptions& options)
{
    m_Options = options;
    // Before Create there is no toolbar; the options are kept and Create takes the icon size from
    // them. Tips need no step here, as TipOf reads m_Options each time.
    if (m_Toolbar != nullptr)
        m_Toolbar->setIconSize(QSize(m_Options.IconSize(), m_Options.IconSize()));
}

std::string CCommandBars::TipOf(int32_t commandId, const std::string& caption) const
{
    std::vector<std::string> keys;
    // Reads the shortcuts the action has now, so changed keys show at once. They are written in
    // the platform's own form for the user, not in the portable form that is kept.
    if (const QAction* action = m_Registry.Find(commandId))
        for (const QKeySequence& sequence : action->shortcuts())
            keys.push_back(sequence.toString(QKeySequence::NativeText).toStdString());
    return m_Options.Tip(caption, keys);
}

// Call after Create, as the buttons need the toolbar. Toolbar, keyboard and options are restored
// independently: unusable text for one leaves that part as it was and does not stop the others.
void CCommandBars::RestoreState(const std::string& settingsFile)
{
    CRegMgr store(kStateKey, settingsFile);
    CCommandBarCustomisation customisation = Customisation();
    const std::string menus = store.GetString(kMenusValue);
    // The menus are read before the buttons that name them by id. The result is not tested, since
    // having no menus is usual; menus that were read take effect only when the toolbar text below
    // is read as well.
    customisation.ReadMenus(menus);
    if (customisation.Read(store.GetString(kToolbarValue)))
        ApplyCustomisation(customisation);
    CKeyboardCustomisation keyboard = Keyboard();
    if (keyboard.Read(store.GetString(kKeyboardValue), &CanonicalKeys))
        ApplyKeys(keyboard.Assignments());
    // Works on a copy, so m_Options changes only through ApplyOptions, which also resizes the
    // icons.
    CCommandBarOptions options = m_Options;
    if (options.Read(store.GetString(kOptionsValue)))
        ApplyOptions(options);
}

bool CCommandBars::SaveState(const std::string& settingsFile) const
{
    CRegMgr store(kStateKey, settingsFile);
    const CCommandBarCustomisation customisation = Customisation();
    // Writing stops at the first value that fails. If the toolbar cannot be written, the menus are
    // already new while the keyboard and options keep their earlier values.
    const bool saved = store.SetString(kMenusValue, customisation.StoredMenus()) == 0 &&
                       store.SetString(kToolbarValue, customisation.Stored()) == 0 &&
                       store.SetString(kKeyboardValue, Keyboard().Stored()) == 0 &&
                       store.SetString(kOptionsValue, m_Options.Stored()) == 0;
    if (!saved)
        DIAG_LOG(DF_UI, DL_ERROR, 0, "CCommandBars::SaveState: command bars not kept");
    return saved;
}
