#pragma once
// What the area wizards' pages list, read from the local node each time: its
// groups (by number, group 0 never) and its conditions (by reference number
// plus one, -1 for none), in the order of their containers. A page that finds
// no container reports the assertion with its own source name and lists nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WizardGroup {
    uint32_t number = 0;
    std::string name;
};

// One entry of a list or a drop-down: its text and its value.
struct WizardListEntry {
    std::string text;
    int32_t value = -1;
    bool operator==(const WizardListEntry&) const = default;
};

namespace wizardlists {

// "Hall (17)": the name and the group number.
std::string GroupLabel(const std::string& name, uint32_t number);
// True when the filter is empty or the lower-cased label contains the lower-cased filter.
bool FilterGroupLabel(const std::string& label, const std::string& filter);

// The local node's groups but group 0; nothing (after the assertion) without a groups container.
std::optional<std::vector<WizardGroup>> ReadGroups(const char* module);
// The local node's conditions by name with their reference number plus one;
// nothing (after the assertion) without a conditions container.
std::optional<std::vector<WizardListEntry>> ReadConditions(const char* module);
// The name of a group of the local node; empty when there is none.
std::string GroupName(uint32_t number);

// The groups the filter accepts, by label, with their numbers.
std::vector<WizardListEntry> FilteredGroups(const char* module, const std::string& filter);
// A partition-condition drop-down: "no condition" (text 3273, -1) first, then every condition.
std::vector<WizardListEntry> ConditionChoices(const char* module);

} // namespace wizardlists
