#pragma once
// What the user may do to the main toolbar in the customisation dialog: which
// commands it may hold, their order and group starts, and the text the
// buttons are kept as between runs. Bad stored text is logged and leaves the
// bar as it was, entry by entry where it can. The user's own menus ("New
// Menu") are buttons of the bar that open a named list of commands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCommandBarCustomisation {
public:
    struct Button {
        int32_t commandId = 0;
        bool beginGroup = false;
        bool operator==(const Button&) const = default;
    };
    struct Command {
        int32_t commandId = 0;
        std::string caption; // UTF-8, without the mnemonic mark
        bool operator==(const Command&) const = default;
    };
    struct Category {
        std::string name;
        std::vector<Command> commands;
    };
    // A menu of the user's own on the bar: its button's id, name and commands.
    struct Menu {
        int32_t id = 0;
        std::string name; // UTF-8
        std::vector<int32_t> commands;
        bool operator==(const Menu&) const = default;
    };
    // The ids the user's menus take; no command of the program has them.
    static constexpr int32_t kFirstNewMenu = 35100;
    static constexpr int32_t kLastNewMenu = 35163;
    static constexpr size_t kMaxMenuName = 100;
    static constexpr size_t kMaxMenuCommands = 100;
    static bool IsNewMenu(int32_t id) { return id >= kFirstNewMenu && id <= kLastNewMenu; }

    // defaults: the bar as the program builds it; its commands may always be held.
    explicit CCommandBarCustomisation(std::vector<Button> defaults);

    // A menu's commands become a category; a command that cannot go on a bar
    // (a separator, a menu of its own, a recent-file entry, an entry saying
    // the menu has nothing to offer, one without a caption) is left out, and a repeated one listed once.
    void AddCategory(const std::string& name, const std::vector<Command>& commands);
    const std::vector<Category>& Categories() const { return m_Categories; }
    // The caption of a command that sits in no category (a button of the bar's own).
    void KnowCaption(const Command& command);
    // Every command of every category once, by caption.
    std::vector<Command> AllCommands() const;
    bool MayHold(int32_t commandId) const;
    // The caption of a command the bar may hold; empty when none is known.
    std::string CaptionOf(int32_t commandId) const;

    const std::vector<Button>& Buttons() const { return m_Buttons; }
    const std::vector<Button>& Defaults() const { return m_Defaults; }
    bool Holds(int32_t commandId) const;
    // False, changing nothing, for a command the bar may not hold or holds already;
    // a position past the end appends.
    bool Add(int32_t commandId, size_t position);
    bool Remove(size_t index);
    bool Move(size_t from, size_t to);
    bool SetBeginGroup(size_t index, bool beginGroup);
    void SetButtons(std::vector<Button> buttons) { m_Buttons = std::move(buttons); }
    // Back to the program's bar, without menus of the user's own.
    void Reset()
    {
        m_Buttons = m_Defaults;
        m_Menus.clear();
    }

    // A new empty menu of that name as a button at the position (past the
    // end appends); its id, 0 when the name is empty or every id is taken.
    int32_t AddNewMenu(const std::string& name, size_t position);
    const std::vector<Menu>& Menus() const { return m_Menus; }
    void SetMenus(std::vector<Menu> menus) { m_Menus = std::move(menus); }
    const Menu* FindMenu(int32_t id) const;
    // False for no such menu or an empty name.
    bool RenameMenu(int32_t id, const std::string& name);
    // A command the bar may hold (not a menu) goes at the end of the menu,
    // once; false, changing nothing, otherwise.
    bool AddToMenu(int32_t menuId, int32_t commandId);
    bool RemoveFromMenu(int32_t menuId, size_t index);
    bool MoveInMenu(int32_t menuId, size_t from, size_t to);

    // The kept form: a version, then the buttons in order, '*' before a group start.
    std::string Stored() const;
    // Takes the buttons of a kept form. Empty text (nothing kept) and unusable
    // text (logged) give false and change nothing; a bad entry among good ones
    // is logged and skipped.
    bool Read(const std::string& text);

    // The user's menus' kept form: a version, then id=name:command/command
    // per menu. Read it before the buttons, which name the menus by id.
    std::string StoredMenus() const;
    // As Read, for the menus; a bad menu, or a bad command of a menu, is
    // logged and skipped.
    bool ReadMenus(const std::string& text);

    // A kept form longer than this is not read.
    static constexpr size_t kMaxStoredLength = 16384;

private:
    bool IsPlaceable(const Command& command) const;
    Menu* MenuOf(int32_t id);

    std::vector<Button> m_Defaults;
    std::vector<Button> m_Buttons;
    std::vector<Category> m_Categories;
    std::vector<Command> m_Captions;
    std::vector<Menu> m_Menus;
};
