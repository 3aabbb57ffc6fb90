#pragma once
// Turns a menu's item list into the entries a menu window shows: separators
// become group starts of the next entry (so a leading, trailing or doubled
// separator gives clean groups), captions come from the language table by id,
// and the check mark and enabled state are those of the list, decided when it
// was built. The five reserved ids of nested command groups become nested
// groups captioned by their own text; their builders fill them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/MenuItem.h"

struct MenuEntry {
    enum class Kind { Item, NestedGroup };
    Kind kind = Kind::Item;
    int32_t commandId = 0;
    int32_t textId = MenuItem::kLiteralText; // kept for the hover text
    std::string caption;                     // UTF-8
    // Shown in the status bar while the pointer rests on the entry; empty for a literal caption.
    std::string statusText;
    int32_t controlType = MenuItem::kButton;
    bool checked = false;
    bool enabled = true;
    bool beginGroup = false;

    bool operator==(const MenuEntry&) const = default;
};

class CMenuBuilder {
public:
    // The caption part of a language text (the text before the first backslash).
    using TitleSource = std::function<std::string(int32_t textId)>;
    // The detail part of a language text (after the first backslash, its first "&" removed).
    using DetailSource = std::function<std::string(int32_t textId)>;

    static constexpr int32_t kDevelopmentGroup = 51529;
    static constexpr int32_t kGroupsGroup = 51519;
    static constexpr int32_t kInsertGroup = 51517;
    static constexpr int32_t kLogicGroup = 51545;
    static constexpr int32_t kSimulateGroup = 51560;

    // The caption text id of a nested command group, none for any other id.
    static std::optional<int32_t> NestedGroupTextId(int32_t commandId);

    // An empty list is an assertion report and gives no entry.
    static std::vector<MenuEntry> Build(const std::vector<MenuItem>& items, const TitleSource& titles,
                                        const DetailSource& details = {});
    // Captions from the current language table.
    static std::vector<MenuEntry> Build(const std::vector<MenuItem>& items);

    // The common guard of the nested command groups' builders: while a long
    // operation runs or the live mode is 1, the one disabled entry they show
    // instead of their commands; none when they go on.
    static std::optional<MenuItem> BuilderGuard(bool busy, int32_t liveApplicationMode);

    static std::string LanguageTitle(int32_t textId);
    static std::string LanguageDetail(int32_t textId);
};
