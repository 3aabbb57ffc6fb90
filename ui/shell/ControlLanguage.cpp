/*
 * Sorts a copy of the state's languages by command id and puts a separator first, so ids 3, 1, 2
 * give a separator, then 1, 2, 3.
 */
#include "ui/shell/ControlLanguage.h"

#include <algorithm>
#include <utility>

std::vector<MenuItem> CControlLanguage::Items(const MenuGroupState& state)
{
    std::vector<std::pair<int32_t, std::string>> languages = state.languages;
    // Stable, so entries with equal ids keep the order of the state.
    std::stable_sort(languages.begin(), languages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MenuItem> items{MenuItem::Separator()};
    for (const auto& [commandId, name] : languages)
        items.emplace_back(commandId, name);
    return items;
}
