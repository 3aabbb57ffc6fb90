#pragma once
// What the groups list allows, apart from the window: the nodes it lists,
// the checks of a typed name and number, what Delete asks and does, and the
// states of its own toolbar commands.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CGroupsListRules {
public:
    // Toolbar commands of the groups list.
    static constexpr uint32_t kNewGroup = 52911;
    static constexpr uint32_t kRefresh = 52920;
    static constexpr uint32_t kShowKeys = 52921;
    static constexpr uint32_t kChangeCluster = 52922;
    static constexpr uint32_t kWizards = 52923;
    static constexpr uint32_t kGroupsSubFamily = 11;
    static constexpr uint32_t kGroupSubFamily = 12;
    static constexpr uint32_t kUngroupedSubFamily = 13;
    static constexpr uint32_t kBroadcastSubFamily = 14;
    static constexpr uint32_t kBroadcastNumber = 0xFFFF;

    // Only a groups container (11) or a group (12) is shown.
    static bool AcceptsSourceFamily(uint32_t family);

    // What decides whether a node is a row inside a group.
    struct MemberFacts {
        uint32_t family = 0;
        bool showKeys = false;
        // For a key (family 24): whether it is a CLumivexKey, its node field
        // 3 word 27 and bit 0 of its status word.
        bool isLumivexKey = false;
        uint32_t keyWord27 = 0;
        bool keyStatusBit0 = false;
    };
    enum class Acceptance { Accepted, Refused, RefusedAssert };
    static Acceptance AcceptsMember(const MemberFacts& facts);

    // The typed name without blanks, form feeds, line feeds, carriage returns
    // and tabs at either end.
    static std::string TrimmedName(const std::string& text);

    // The checks of a typed group number, in the order they are made.
    enum class NumberCheck { Accepted, NoParent, HasMembers, NotDigits, NoAddress, InvalidNumber, Occupied };
    struct NumberFacts {
        bool hasParent = true;
        size_t memberCount = 0;
        uint32_t maxChildren = 0xFFFF;
        // Whether the container holds a child at the number.
        std::function<bool(uint32_t number)> occupied;
    };
    // The verdict; number is the typed number once it has been read.
    static NumberCheck CheckNumber(const std::string& text, const NumberFacts& facts, uint32_t& number);
    // The log line of a refusal ("" when none is logged).
    static std::string RefusalLine(NumberCheck check, uint32_t groupNumber, const std::string& text, uint32_t number);
    static std::string NameInUseLine(const std::string& name);

    // What Delete does for the shown node.
    enum class DeleteStep {
        NothingShown,
        FromUngrouped,
        NothingSelected,
        Undeletable,
        DeleteGroups,
        RemoveMembers,
        Nothing
    };
    struct DeleteFacts {
        bool shownAlive = false;
        uint32_t shownSubFamily = 0;
        size_t selectedCount = 0;
        // Only read with one selected item at the root.
        bool singleAlive = true;
        bool singleDeletable = true;
    };
    static DeleteStep PlanDelete(const DeleteFacts& facts);
    // The question's language ids for the step (0 for none).
    static uint32_t QuestionTitle(DeleteStep step);
    static uint32_t QuestionContent(DeleteStep step);

    struct CommandFacts {
        int32_t liveApplicationMode = 0;
        bool shownAlive = false;
        uint32_t shownSubFamily = 0;
        uint32_t shownFamily = 0;
        bool pathFirstAlive = false;
        bool showKeys = false;
        uint32_t userMode = 0;
    };
    struct CommandState {
        bool enabled = false;
        bool checked = false;
        bool operator==(const CommandState&) const = default;
    };
    static bool IsOwnCommand(uint32_t command);
    static CommandState StateOf(uint32_t command, const CommandFacts& facts);
    // The show-keys button is visible only while a group is shown.
    static bool ShowsKeysButton(bool shownAlive, uint32_t shownFamily)
    {
        return shownAlive && shownFamily == kGroupSubFamily;
    }

    // The insert-menu commands that make routing entries between the selected groups.
    static bool IsInsertCommand(uint32_t command);
};
