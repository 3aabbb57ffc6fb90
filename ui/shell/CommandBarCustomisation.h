#pragma once
// What the user may do to the main toolbar in the customisation dialog: which
// commands it may hold, their order and group starts, and the text the
// buttons are kept as between runs. Bad stored text is logged and leaves the
// bar as it was, entry by entry where it can.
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
    void Reset() { m_Buttons = m_Defaults; }

    // The kept form: a version, then the buttons in order, '*' before a group start.
    std::string Stored() const;
    // Takes the buttons of a kept form. Empty text (nothing kept) and unusable
    // text (logged) give false and change nothing; a bad entry among good ones
    // is logged and skipped.
    bool Read(const std::string& text);

    // A kept form longer than this is not read.
    static constexpr size_t kMaxStoredLength = 16384;

private:
    bool IsPlaceable(const Command& command) const;

    std::vector<Button> m_Defaults;
    std::vector<Button> m_Buttons;
    std::vector<Category> m_Categories;
    std::vector<Command> m_Captions;
};
