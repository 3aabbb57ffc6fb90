#include "ui/trees/GroupsListRules.h"

#include <string>

namespace {

constexpr uint32_t kGroupsRootFamily = 11;
constexpr uint32_t kGroupFamily = 12;
constexpr uint32_t kKeyFamily = 24;
// A key whose word 27 is one of these is a group's own key, hidden unless its status says otherwise.
constexpr uint32_t kHiddenKeyWords[] = {11, 12};
constexpr uint32_t kHighestGroupNumber = 0xFFFE;
constexpr uint32_t kChangeClusterUserMode = 0x4000000;
constexpr uint32_t kDeletingTitle = 921;
constexpr uint32_t kDeletingContent = 918;
constexpr uint32_t kRemovingTitle = 922;
constexpr uint32_t kRemovingContent = 919;


} // namespace

bool CGroupsListRules::AcceptsSourceFamily(uint32_t family)
{
    return family == kGroupsRootFamily || family == kGroupFamily;
}

CGroupsListRules::Acceptance CGroupsListRules::AcceptsMember(const MemberFacts& facts)
{
    switch (facts.family) {
    case 2:
    case 5:
    case 10:
    case 12:
    case 14:
    case 20:
    case 21:
    case 22:
    case 25:
        return Acceptance::Accepted;
    case kKeyFamily: {
        if (!facts.showKeys)
            return Acceptance::Refused;
        if (!facts.isLumivexKey)
            return Acceptance::RefusedAssert;
        const bool groupKey = facts.keyWord27 == kHiddenKeyWords[0] || facts.keyWord27 == kHiddenKeyWords[1];
        return !groupKey || !facts.keyStatusBit0 ? Acceptance::Accepted : Acceptance::Refused;
    }
    default:
        return Acceptance::Refused;
    }
}

std::string CGroupsListRules::TrimmedName(const std::string& text)
{
    static constexpr const char* kBlanks = " \f\n\r\t\v";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

CGroupsListRules::NumberCheck CGroupsListRules::CheckNumber(const std::string& text, const NumberFacts& facts,
                                                            uint32_t& number)
{
    number = 0;
    if (!facts.hasParent)
        return NumberCheck::NoParent;
    if (facts.memberCount != 0)
        return NumberCheck::HasMembers;
    for (char c : text)
        if (c < '0' || c > '9')
            return NumberCheck::NotDigits;
    if (text.empty() || text.size() > std::to_string(facts.maxChildren).size())
        return NumberCheck::NoAddress;
    // At most ten digits by the check above for any 32-bit maximum; read wide.
    const unsigned long long read = std::stoull(text);
    number = read > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(read);
    if (number > kHighestGroupNumber)
        return NumberCheck::InvalidNumber;
    if (facts.occupied && facts.occupied(number))
        return NumberCheck::Occupied;
    return NumberCheck::Accepted;
}

std::string CGroupsListRules::RefusalLine(NumberCheck check, uint32_t groupNumber, const std::string& text,
                                          uint32_t number)
{
    switch (check) {
    case NumberCheck::HasMembers:
        return "Groups view - Can't change the address of Group " + std::to_string(groupNumber) +
               "as it already has members!";
    case NumberCheck::NotDigits:
        return "Groups view - " + text + " is not a valid address!";
    case NumberCheck::NoAddress:
        return "Groups view - No address specified!";
    case NumberCheck::Occupied:
        return "Groups view - The address " + std::to_string(number) + " is already occupied, choose another!";
    default:
        return std::string();
    }
}

std::string CGroupsListRules::NameInUseLine(const std::string& name)
{
    return "Groups view - The name \"" + name + "\" is being used by another group! Choose another description.";
}

CGroupsListRules::DeleteStep CGroupsListRules::PlanDelete(const DeleteFacts& facts)
{
    if (!facts.shownAlive)
        return DeleteStep::NothingShown;
    if (facts.shownSubFamily == kUngroupedSubFamily)
        return DeleteStep::FromUngrouped;
    if (facts.selectedCount == 0)
        return DeleteStep::NothingSelected;
    if (facts.shownSubFamily == kGroupsSubFamily) {
        if (facts.selectedCount == 1 && facts.singleAlive && !facts.singleDeletable)
            return DeleteStep::Undeletable;
        return DeleteStep::DeleteGroups;
    }
    if (facts.shownSubFamily == kGroupSubFamily)
        return DeleteStep::RemoveMembers;
    return DeleteStep::Nothing;
}

uint32_t CGroupsListRules::QuestionTitle(DeleteStep step)
{
    return step == DeleteStep::DeleteGroups ? kDeletingTitle : (step == DeleteStep::RemoveMembers ? kRemovingTitle : 0);
}

uint32_t CGroupsListRules::QuestionContent(DeleteStep step)
{
    return step == DeleteStep::DeleteGroups ? kDeletingContent
                                            : (step == DeleteStep::RemoveMembers ? kRemovingContent : 0);
}

bool CGroupsListRules::IsOwnCommand(uint32_t command)
{
    return command == kNewGroup || (command >= kRefresh && command <= kWizards);
}

CGroupsListRules::CommandState CGroupsListRules::StateOf(uint32_t command, const CommandFacts& facts)
{
    CommandState state;
    switch (command) {
    case kNewGroup:
        state.enabled = facts.liveApplicationMode != 1 && facts.shownAlive && facts.shownSubFamily == kGroupsSubFamily;
        break;
    case kRefresh:
        state.enabled = facts.pathFirstAlive;
        break;
    case kShowKeys:
        state.enabled = facts.shownAlive && facts.shownFamily == kGroupFamily;
        state.checked = facts.showKeys;
        break;
    case kChangeCluster:
        state.enabled = facts.liveApplicationMode != 1 && facts.userMode >= kChangeClusterUserMode;
        break;
    case kWizards:
        state.enabled = true;
        break;
    default:
        break;
    }
    return state;
}

bool CGroupsListRules::IsInsertCommand(uint32_t command)
{
    return command == 51607 || command == 51612 || (command >= 51617 && command <= 51619) ||
           (command >= 51623 && command <= 51630) || command == 51638 || command == 51639 ||
           (command >= 51644 && command <= 51654) || command == 51882 || command == 51883;
}
