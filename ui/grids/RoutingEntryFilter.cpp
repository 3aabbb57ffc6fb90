/*
 * Parse turns the entered text into a mode and the values that mode compares, and Keeps tests an
 * entry's record against them. KeepsNode puts a read of the live node in front of Keeps, so the
 * matching rules themselves never touch a node.
 */
#include "ui/grids/RoutingEntryFilter.h"

#include <cstdlib>
#include <vector>

#include "ui/grids/RoutingEntryRecord.h"

namespace {

// A number as the dialog's text gives it: leading blanks and a sign, then
// digits; no digits read 0.
int32_t NumberOf(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::vector<std::string> SplitAtColons(const std::string& text)
{
    // There is always at least one part: "3:7" gives "3" and "7", and "3:" gives "3" and an empty
    // part, which reads as 0.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

} // namespace

void RoutingEntryFilter::Reset()
{
    text.clear();
    lowGroup = 0;
    highGroup = 0;
    conditionRef = 0;
    mode = kNone;
}

void RoutingEntryFilter::Parse(const std::string& entered)
{
    Reset();
    const std::string rest = entered.size() > 2 ? entered.substr(2) : std::string();
    // The group mark is looked for first, so a text with both marks is a group range.
    if (entered.find("G:") != std::string::npos) {
        mode = kGroupRange;
        const std::vector<std::string> parts = SplitAtColons(rest);
        if (parts.size() == 1) {
            lowGroup = NumberOf(parts[0]);
            highGroup = lowGroup;
        } else if (parts.size() == 2) {
            lowGroup = NumberOf(parts[0]);
            highGroup = NumberOf(parts[1]);
        }
    } else if (entered.find("C:") != std::string::npos) {
        mode = kConditionRef;
        conditionRef = NumberOf(rest);
    } else {
        mode = kNameText;
        text = entered;
    }
}

bool RoutingEntryFilter::Keeps(const RoutingEntryRecord& entry) const
{
    // A low end above the high end matches no group; 0 to 0 matches a group of 0.
    auto inRange = [this](uint16_t group) { return group >= lowGroup && group <= highGroup; };
    switch (mode) {
    case kNone:
        return true;
    case kGroupRange:
        return inRange(entry.ActionGroup()) || inRange(entry.TriggerGroup());
    case kConditionRef:
        return static_cast<int32_t>(entry.conditionRef) == conditionRef;
    case kNameText:
        return entry.name.find(text) != std::string::npos;
    default:
        return false;
    }
}

bool RoutingEntryFilter::KeepsNode(const CXNode* node) const
{
    // Answered before the node is looked at, so without a filter even a gone node is kept.
    if (mode == kNone)
        return true;
    RoutingEntryRecord entry;
    return RoutingEntryRecord::Read(node, entry) && Keeps(entry);
}
