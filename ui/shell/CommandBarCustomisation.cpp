/*
 * Holds the user's arrangement of a toolbar: an ordered list of buttons, the menus the user has
 * made, and the commands on offer for both. Categories and single captions are registered first,
 * because the editing and reading methods ask MayHold, which accepts a default button, a command
 * with a known caption or a menu that exists. Stored and StoredMenus turn the state into two short
 * texts. To restore them, ReadMenus has to run before Read: Read skips a button whose menu is not
 * yet known, and then drops the menus that have no button.
 */
#include "ui/shell/CommandBarCustomisation.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

#include "foundation/Diagnostics.h"
#include "ui/shell/KeptText.h"
#include "ui/shell/MenuBuilder.h"
#include "ui/shell/MenuGroups.h"

namespace {
// Both kept texts start with this, and both readers ignore a text with another version as a whole,
// so a changed layout needs a new value here.
constexpr const char* kVersion = "1";
constexpr char kVersionEnd = ';';
constexpr char kSeparator = ',';
constexpr char kGroupMark = '*';
constexpr char kPairMark = '=';
constexpr char kNameEnd = ':';
// Divides the commands inside one menu. It has to differ from kSeparator, which already divides
// one menu from the next.
constexpr char kCommandSeparator = '/';
// The recent-file entries change with every file opened.
constexpr int32_t kFirstRecentFile = 57616;
constexpr int32_t kLastRecentFile = 57632;
// The entries that only say that a menu has nothing to offer now.
constexpr int32_t kFirstNothingEntry = 51802;
constexpr int32_t kLastNothingEntry = 51805;

// Accepts only a text that is a positive number from start to end: "12a" fails because parsing
// stops before the end, and an empty or overflowing text fails with an error code. On failure id
// may still have been changed ("-5" leaves -5 in it), so callers must test the result first.
bool ParseId(const std::string& text, int32_t& id)
{
    const char* end = text.data() + text.size();
    const auto [used, error] = std::from_chars(text.data(), end, id);
    return error == std::errc{} && used == end && id > 0;
}
} // namespace

// m_Buttons is copied from m_Defaults because the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so m_Defaults has to stay declared ahead of
// m_Buttons.
CCommandBarCustomisation::CCommandBarCustomisation(std::vector<Button> defaults)
    : m_Defaults(std::move(defaults)), m_Buttons(m_Defaults)
{
}

// Filters what AddCategory and KnowCaption take in. MayHold does not ask it, so a default button
// is accepted even if its command would be refused here.
bool CCommandBarCustomisation::IsPlaceable(const Command& command) const
{
    const int32_t id = command.commandId;
    if (id <= 0 || command.caption.empty())
        return false;
    // Both ranges include their ends: 57632 is refused here, 57633 is not.
    if ((id >= kFirstRecentFile && id <= kLastRecentFile) || (id >= kFirstNothingEntry && id <= kLastNothingEntry))
        return false;
    return !CMenuGroups::IsPlaceholder(id) && id != CMenuBuilder::kInsertGroup;
}

// Repeats are dropped only within the one category; the same command may stand in several. A
// category is kept even if none of its commands passes the filter.
void CCommandBarCustomisation::AddCategory(const std::string& name, const std::vector<Command>& commands)
{
    Category category{name, {}};
    for (const Command& command : commands) {
        if (!IsPlaceable(command))
            continue;
        const bool listed = std::any_of(category.commands.begin(), category.commands.end(),
                                        [&command](const Command& c) { return c.commandId == command.commandId; });
        if (!listed)
            category.commands.push_back(command);
    }
    m_Categories.push_back(std::move(category));
}

// A command listed in several categories appears once, with the caption from the earliest of them.
// The sort is stable, so equal captions keep category order, and it compares plain character
// values, which puts "Zoom" ahead of "align".
std::vector<CCommandBarCustomisation::Command> CCommandBarCustomisation::AllCommands() const
{
    std::vector<Command> all;
    for (const Category& category : m_Categories)
        for (const Command& command : category.commands)
            if (std::none_of(all.begin(), all.end(), [&command](const Command& c) { return c.commandId == command.commandId; }))
                all.push_back(command);
    std::stable_sort(all.begin(), all.end(), [](const Command& a, const Command& b) { return a.caption < b.caption; });
    return all;
}

bool CCommandBarCustomisation::MayHold(int32_t commandId) const
{
    if (commandId <= 0)
        return false;
    // An id from the range for new menus counts only while its menu exists, so this is decided
    // before the defaults and captions are looked at.
    if (IsNewMenu(commandId))
        return FindMenu(commandId) != nullptr;
    if (std::any_of(m_Defaults.begin(), m_Defaults.end(), [commandId](const Button& b) { return b.commandId == commandId; }))
        return true;
    return !CaptionOf(commandId).empty();
}

// Gives a caption to a command that no category lists, which also makes MayHold accept it. The
// first caption wins here, but a category added later takes precedence, as CaptionOf searches the
// categories first.
void CCommandBarCustomisation::KnowCaption(const Command& command)
{
    if (IsPlaceable(command) && CaptionOf(command.commandId).empty())
        m_Captions.push_back(command);
}

std::string CCommandBarCustomisation::CaptionOf(int32_t commandId) const
{
    if (const Menu* menu = IsNewMenu(commandId) ? FindMenu(commandId) : nullptr)
        return menu->name;
    for (const Category& category : m_Categories)
        for (const Command& command : category.commands)
            if (command.commandId == commandId)
                return command.caption;
    for (const Command& command : m_Captions)
        if (command.commandId == commandId)
            return command.caption;
    return {};
}

bool CCommandBarCustomisation::Holds(int32_t commandId) const
{
    return std::any_of(m_Buttons.begin(), m_Buttons.end(), [commandId](const Button& b) { return b.commandId == commandId; });
}

// A command can be on the bar only once. A position past the end appends.
bool CCommandBarCustomisation::Add(int32_t commandId, size_t position)
{
    if (!MayHold(commandId) || Holds(commandId))
        return false;
    const size_t at = std::min(position, m_Buttons.size());
    m_Buttons.insert(m_Buttons.begin() + static_cast<std::ptrdiff_t>(at), Button{commandId, false});
    return true;
}

bool CCommandBarCustomisation::Remove(size_t index)
{
    if (index >= m_Buttons.size())
        return false;
    // The id is copied before the erase, since the menu clean-up below still needs it.
    const int32_t id = m_Buttons[index].commandId;
    m_Buttons.erase(m_Buttons.begin() + static_cast<std::ptrdiff_t>(index));
    // A menu of the user's own lives only on the bar.
    std::erase_if(m_Menus, [id](const Menu& menu) { return menu.id == id; });
    return true;
}

bool CCommandBarCustomisation::Move(size_t from, size_t to)
{
    if (from >= m_Buttons.size() || to >= m_Buttons.size() || from == to)
        return false;
    // The target is the final index, counted after the removal: moving 0 to 2 in A B C D leaves B
    // C D, then gives B C A D. A target of the last index is then equal to the shortened size,
    // which insert accepts as the end.
    const Button moved = m_Buttons[from];
    m_Buttons.erase(m_Buttons.begin() + static_cast<std::ptrdiff_t>(from));
    m_Buttons.insert(m_Buttons.begin() + static_cast<std::ptrdiff_t>(to), moved);
    return true;
}

bool CCommandBarCustomisation::SetBeginGroup(size_t index, bool beginGroup)
{
    if (index >= m_Buttons.size())
        return false;
    m_Buttons[index].beginGroup = beginGroup;
    return true;
}

// Gives for example "1;100,*200": button 100, then button 200 starting a group. An empty bar gives
// "1;", which Read accepts as a bar without buttons, unlike an empty text.
std::string CCommandBarCustomisation::Stored() const
{
    std::string text = std::string(kVersion) + kVersionEnd;
    for (size_t i = 0; i < m_Buttons.size(); ++i) {
        if (i != 0)
            text += kSeparator;
        if (m_Buttons[i].beginGroup)
            text += kGroupMark;
        text += std::to_string(m_Buttons[i].commandId);
    }
    return text;
}

// A false result leaves the present bar and menus untouched. Once the version fits, the result is
// true even if entries were skipped, and the bar is replaced.
bool CCommandBarCustomisation::Read(const std::string& text)
{
    if (text.empty())
        return false;
    if (text.size() > kMaxStoredLength) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::Read: kept toolbar of %u characters ignored",
                 static_cast<unsigned>(text.size()));
        return false;
    }
    const size_t versionEnd = text.find(kVersionEnd);
    // The whole part before the mark is compared, so "10;" does not pass as version 1.
    if (versionEnd == std::string::npos || text.compare(0, versionEnd, kVersion) != 0) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::Read: kept toolbar of an unknown form ignored");
        return false;
    }
    std::vector<Button> buttons;
    std::istringstream in(text.substr(versionEnd + 1));
    std::string item;
    while (std::getline(in, item, kSeparator)) {
        Button button;
        std::string number = item;
        if (!number.empty() && number.front() == kGroupMark) {
            button.beginGroup = true;
            number.erase(0, 1);
        }
        const bool parsed = ParseId(number, button.commandId);
        // Checked against the list being built, not m_Buttons, which still holds the old bar at
        // this point.
        const bool repeated = parsed && std::any_of(buttons.begin(), buttons.end(), [&button](const Button& b) {
                                  return b.commandId == button.commandId;
                              });
        if (!parsed || repeated || !MayHold(button.commandId)) {
            DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::Read: toolbar entry '%s' skipped",
                     item.substr(0, 40).c_str());
            continue;
        }
        buttons.push_back(button);
    }
    // Replaced only after the loop, and ahead of the clean-up, because Holds looks at m_Buttons.
    m_Buttons = std::move(buttons);
    std::erase_if(m_Menus, [this](const Menu& menu) { return !Holds(menu.id); });
    return true;
}

// Takes the lowest free id of the range, so the id of a removed menu is used again. Returns 0 if
// the name is empty or the range is used up.
int32_t CCommandBarCustomisation::AddNewMenu(const std::string& name, size_t position)
{
    if (name.empty())
        return 0;
    for (int32_t id = kFirstNewMenu; id <= kLastNewMenu; ++id) {
        // The bar can hold an id without a menu behind it, since ReadMenus replaces the menus and
        // leaves the buttons alone. Such an id is passed over to keep button ids unique.
        if (FindMenu(id) != nullptr || Holds(id))
            continue;
        m_Menus.push_back({id, name.substr(0, kMaxMenuName), {}});
        const size_t at = std::min(position, m_Buttons.size());
        m_Buttons.insert(m_Buttons.begin() + static_cast<std::ptrdiff_t>(at), Button{id, false});
        return id;
    }
    return 0;
}

// The pointer leads into m_Menus, so it must not be kept across calls that add, remove or read
// menus.
const CCommandBarCustomisation::Menu* CCommandBarCustomisation::FindMenu(int32_t id) const
{
    const auto found = std::find_if(m_Menus.begin(), m_Menus.end(), [id](const Menu& menu) { return menu.id == id; });
    return found != m_Menus.end() ? &*found : nullptr;
}

CCommandBarCustomisation::Menu* CCommandBarCustomisation::MenuOf(int32_t id)
{
    const auto found = std::find_if(m_Menus.begin(), m_Menus.end(), [id](const Menu& menu) { return menu.id == id; });
    return found != m_Menus.end() ? &*found : nullptr;
}

bool CCommandBarCustomisation::RenameMenu(int32_t id, const std::string& name)
{
    Menu* menu = MenuOf(id);
    if (menu == nullptr || name.empty())
        return false;
    menu->name = name.substr(0, kMaxMenuName);
    return true;
}

// Menus do not nest, so an id from the new-menu range is refused. A command may be in a menu and
// on the bar at once, but only once in the same menu.
bool CCommandBarCustomisation::AddToMenu(int32_t menuId, int32_t commandId)
{
    Menu* menu = MenuOf(menuId);
    if (menu == nullptr || IsNewMenu(commandId) || !MayHold(commandId) || menu->commands.size() >= kMaxMenuCommands ||
        std::find(menu->commands.begin(), menu->commands.end(), commandId) != menu->commands.end())
        return false;
    menu->commands.push_back(commandId);
    return true;
}

bool CCommandBarCustomisation::RemoveFromMenu(int32_t menuId, size_t index)
{
    Menu* menu = MenuOf(menuId);
    if (menu == nullptr || index >= menu->commands.size())
        return false;
    menu->commands.erase(menu->commands.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool CCommandBarCustomisation::MoveInMenu(int32_t menuId, size_t from, size_t to)
{
    Menu* menu = MenuOf(menuId);
    if (menu == nullptr || from >= menu->commands.size() || to >= menu->commands.size() || from == to)
        return false;
    const int32_t moved = menu->commands[from];
    menu->commands.erase(menu->commands.begin() + static_cast<std::ptrdiff_t>(from));
    menu->commands.insert(menu->commands.begin() + static_cast<std::ptrdiff_t>(to), moved);
    return true;
}

// Writes each menu as id, name and commands, such as "7=Tools:100/200" for an id of 7. ReadMenus
// splits at the first of each mark, so the name has to go through Escaped to keep a mark typed by
// the user from being taken for a divider.
std::string CCommandBarCustomisation::StoredMenus() const
{
    std::string text = std::string(kVersion) + kVersionEnd;
    for (size_t i = 0; i < m_Menus.size(); ++i) {
        if (i != 0)
            text += kSeparator;
        text += std::to_string(m_Menus[i].id) + kPairMark + KeptText::Escaped(m_Menus[i].name) + kNameEnd;
        for (size_t c = 0; c < m_Menus[i].commands.size(); ++c) {
            if (c != 0)
                text += kCommandSeparator;
            text += std::to_string(m_Menus[i].commands[c]);
        }
    }
    return text;
}

// Replaces the menus but not the buttons, and a false result changes nothing. The commands are
// checked with MayHold, so categories and captions have to be registered beforehand.
bool CCommandBarCustomisation::ReadMenus(const std::string& text)
{
    if (text.empty())
        return false;
    if (text.size() > kMaxStoredLength) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::ReadMenus: kept menus of %u characters ignored",
                 static_cast<unsigned>(text.size()));
        return false;
    }
    const size_t versionEnd = text.find(kVersionEnd);
    if (versionEnd == std::string::npos || text.compare(0, versionEnd, kVersion) != 0) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::ReadMenus: kept menus of an unknown form ignored");
        return false;
    }
    std::vector<Menu> menus;
    std::istringstream in(text.substr(versionEnd + 1));
    std::string item;
    while (std::getline(in, item, kSeparator)) {
        const size_t pair = item.find(kPairMark);
        const size_t nameEnd = item.find(kNameEnd);
        Menu menu;
        std::string name;
        // The order of the tests matters: pair < nameEnd keeps the unsigned length nameEnd - pair
        // - 1 from wrapping round, and menu.id has to be parsed before its range and uniqueness
        // are tested.
        const bool good = pair != std::string::npos && nameEnd != std::string::npos && pair < nameEnd &&
                          ParseId(item.substr(0, pair), menu.id) && IsNewMenu(menu.id) &&
                          std::none_of(menus.begin(), menus.end(), [&menu](const Menu& m) { return m.id == menu.id; }) &&
                          KeptText::Unescaped(item.substr(pair + 1, nameEnd - pair - 1), name) && !name.empty() &&
                          name.size() <= kMaxMenuName;
        if (!good) {
            DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::ReadMenus: menu '%s' skipped",
                     item.substr(0, 40).c_str());
            continue;
        }
        menu.name = name;
        std::istringstream commands(item.substr(nameEnd + 1));
        std::string number;
        while (std::getline(commands, number, kCommandSeparator)) {
            int32_t id = 0;
            // A bad command costs only itself; the menu stays, even if it ends up empty. Commands
            // beyond kMaxMenuCommands are skipped the same way, so the earliest ones are kept.
            if (!ParseId(number, id) || IsNewMenu(id) || !MayHold(id) || menu.commands.size() >= kMaxMenuCommands ||
                std::find(menu.commands.begin(), menu.commands.end(), id) != menu.commands.end()) {
                DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarCustomisation::ReadMenus: menu entry '%s' skipped",
                         number.substr(0, 40).c_str());
                continue;
            }
            menu.commands.push_back(id);
        }
        menus.push_back(std::move(menu));
    }
    m_Menus = std::move(menus);
    return true;
}
