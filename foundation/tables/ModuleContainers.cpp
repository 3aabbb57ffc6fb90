#include "foundation/tables/ModuleContainers.h"

#include <algorithm>
#include <iterator>
#include <utility>

const std::vector<CXNode*> EmptyNodeList;

std::vector<std::string> ErrorReportMailLines;

std::vector<uint32_t> ChangedLogicGroups;
std::vector<uint32_t> RetiredGroups;
std::set<uint32_t> RoutersToReceiveLogic;
std::set<uint32_t> RoutersToPrune;

std::vector<MenuItem> ContextMenuItems;
std::vector<CXNode*> TreeRepaintQueue;
std::vector<CXNode*> PropertiesSelection;
std::map<uint32_t, std::unique_ptr<KeyBitmap>> KeyBitmapCache;
std::map<uint32_t, std::string> BrenikNetCommandNames;

namespace {

// Letter -> byte: the C escapes, and ?, ', " and backslash each standing for itself.
constexpr std::pair<char, char> kEscapePairs[] = {
    {'a', 7},  {'b', 8},  {'f', 12},  {'n', 10},  {'r', 13},   {'t', 9},
    {'v', 11}, {'?', '?'}, {'\'', '\''}, {'"', '"'}, {'\\', '\\'},
};
static_assert(std::size(kEscapePairs) == 11);

std::map<char, char> BuildEscapeMap(bool reversed)
{
    std::map<char, char> map;
    for (const auto& [letter, byte] : kEscapePairs) {
        if (reversed)
            map.emplace(byte, letter);
        else
            map.emplace(letter, byte);
    }
    return map;
}

} // namespace

const std::map<char, char> EscapeLetterToChar = BuildEscapeMap(false);
const std::map<char, char> EscapeCharToLetter = BuildEscapeMap(true);

bool AddGroupNumberOnce(std::vector<uint32_t>& groups, uint32_t group)
{
    if (group == 0 || std::find(groups.begin(), groups.end(), group) != groups.end())
        return false;
    groups.push_back(group);
    return true;
}

std::string GetBrenikNetCommandName(uint32_t command)
{
    // A lookup, not an insert: the map is shared by the server's connections.
    const auto found = BrenikNetCommandNames.find(command);
    return found != BrenikNetCommandNames.end() ? found->second : std::string();
}
