// The groups list's decisions apart from the window: the members it lists,
// the checks of typed names and numbers, Delete's plan and the states of its
// toolbar commands.
#include "ui/trees/GroupsListRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Rules = CGroupsListRules;
using Acceptance = Rules::Acceptance;

TEST(GroupsListRulesTest, OnlyGroupsContainersAndGroupsAreShown)
{
    // The sweep covers the families 0 to 39, so a family let in by mistake within that range fails
    // with its number.
    for (uint32_t family = 0; family < 40; ++family)
        EXPECT_EQ(Rules::AcceptsSourceFamily(family), family == 11 || family == 12) << family;
}

TEST(GroupsListRulesTest, AGroupListsItsMembersAndKeysOnlyWithShowKeys)
{
    // These families are accepted without further facts. Family 24, the keys, is left out of the
    // sweep because its answer depends on the key facts, which the table below varies.
    const std::set<uint32_t> always = {2, 5, 10, 12, 14, 20, 21, 22, 25};
    for (uint32_t family = 0; family < 40; ++family) {
        if (family == 24)
            continue;
        Rules::MemberFacts facts;
        facts.family = family;
        // Show keys is on for the sweep, so no refusal here can be put down to hidden keys.
        facts.showKeys = true;
        EXPECT_EQ(Rules::AcceptsMember(facts), always.count(family) != 0 ? Acceptance::Accepted : Acceptance::Refused)
            << family;
    }

    struct Case {
        bool showKeys;
        bool lumivex;
        uint32_t word27;
        bool statusBit0;
        Acceptance expected;
    };
    // Hidden keys are refused before the type is looked at: with showKeys off an object that is
    // not a CLumivexKey gives the plain Refused, with it on RefusedAssert. For a real key, word 11
    // or 12 and the set status bit must come together to refuse it.
    const Case cases[] = {
        {false, true, 0, false, Acceptance::Refused},       // keys hidden
        {true, true, 0, false, Acceptance::Accepted},       // an ordinary key
        {true, true, 11, true, Acceptance::Refused},        // a group's own key, its status bit set
        {true, true, 12, true, Acceptance::Refused},
        {true, true, 11, false, Acceptance::Accepted},      // its status bit clear
        {true, true, 13, true, Acceptance::Accepted},       // another word: shown whatever the status
        {true, false, 0, false, Acceptance::RefusedAssert}, // not a CLumivexKey
        {false, false, 0, false, Acceptance::Refused},
    };
    for (const Case& c : cases) {
        Rules::MemberFacts facts;
        facts.family = 24;
        facts.showKeys = c.showKeys;
        facts.isLumivexKey = c.lumivex;
        facts.keyWord27 = c.word27;
        facts.keyStatusBit0 = c.statusBit0;
        EXPECT_EQ(Rules::AcceptsMember(facts), c.expected)
            << c.showKeys << c.lumivex << " word " << c.word27 << " bit " << c.statusBit0;
    }
}

TEST(GroupsListRulesTest, ATypedNameLosesItsBlanksAtBothEnds)
{
    // Tab, return, line feed, form feed and vertical tab count as blanks as well as the space.
    // Blanks inside the name stay, as the double one in "a  b" shows, and a name of blanks alone
    // becomes empty.
    EXPECT_EQ(Rules::TrimmedName(" \t\r\n\f\vSample offices \t\v"), "Sample offices");
    EXPECT_EQ(Rules::TrimmedName("a  b"), "a  b");
    EXPECT_EQ(Rules::TrimmedName(" \t "), "");
    EXPECT_EQ(Rules::NameInUseLine("Hall"),
              "Groups view - The name \"Hall\" is being used by another group! Choose another description.");
}

// The refusals come in their order: a group with members is refused before
// its text is read, a letter before the length, and so on.
TEST(GroupsListRulesTest, ATypedNumberIsCheckedInOrderAndEachRefusalHasItsLine)
{
    using Check = Rules::NumberCheck;
    struct Case {
        const char* text;
        bool hasParent;
        size_t members;
        Check expected;
        const char* line;
    };
    // The length is counted in characters, not by value: "000009" has six and is refused although
    // it means 9, while "00042" has five and passes. An empty text holds no wrong character, so it
    // passes the digit check and ends as NoAddress. With 0xFFFF as the limit, 65534 is the highest
    // number accepted; 65535 and 99999 fit in five characters but are refused as InvalidNumber,
    // before occupation is asked.
    const Case cases[] = {
        {"7", false, 0, Check::NoParent, ""},
        {"x", true, 3, Check::HasMembers,
         "Groups view - Can't change the address of Group 5as it already has members!"},
        {"7a", true, 0, Check::NotDigits, "Groups view - 7a is not a valid address!"},
        {" 7", true, 0, Check::NotDigits, "Groups view - " " 7 is not a valid address!"},
        {"-1", true, 0, Check::NotDigits, "Groups view - -1 is not a valid address!"},
        {"", true, 0, Check::NoAddress, "Groups view - No address specified!"},
        {"000009", true, 0, Check::NoAddress, "Groups view - No address specified!"},
        {"100000", true, 0, Check::NoAddress, "Groups view - No address specified!"},
        {"65535", true, 0, Check::InvalidNumber, ""},
        {"99999", true, 0, Check::InvalidNumber, ""},
        {"2", true, 0, Check::Occupied, "Groups view - The address 2 is already occupied, choose another!"},
        {"0", true, 0, Check::Occupied, "Groups view - The address 0 is already occupied, choose another!"},
        {"65534", true, 0, Check::Accepted, ""},
        {"00042", true, 0, Check::Accepted, ""},
    };
    // 0 is taken here, so typing "0" is refused as occupied and not as a malformed number.
    const std::set<uint32_t> taken = {0, 1, 2, 5};
    for (const Case& c : cases) {
        Rules::NumberFacts facts;
        facts.hasParent = c.hasParent;
        facts.memberCount = c.members;
        facts.maxChildren = 0xFFFF;
        // The lambda refers to the set, so the set must outlive the facts; it stands outside the
        // loop for that.
        facts.occupied = [&taken](uint32_t number) { return taken.count(number) != 0; };
        uint32_t number = 0;
        const Check check = Rules::CheckNumber(c.text, facts, number);
        EXPECT_EQ(check, c.expected) << '"' << c.text << '"';
        // RefusalLine takes the group's present number, 5, for the refusal about members, and the
        // typed text or the parsed number for the others. NoParent, InvalidNumber and Accepted
        // give an empty line.
        EXPECT_EQ(Rules::RefusalLine(check, 5, c.text, number), c.line) << '"' << c.text << '"';
    }
    uint32_t number = 0;
    Rules::NumberFacts facts;
    // Only the occupied test is set here. The other facts keep their defaults, which must stand
    // for a group with a parent, no members and a limit above 42, or the number would not be
    // accepted.
    facts.occupied = [](uint32_t) { return false; };
    ASSERT_EQ(Rules::CheckNumber("00042", facts, number), Check::Accepted);
    // Leading zeros do not make the number octal: 00042 is 42, not 34.
    EXPECT_EQ(number, 42u);
}

TEST(GroupsListRulesTest, DeleteAsksOnceForGroupsAtTheRootAndForMembersInAGroup)
{
    using Step = Rules::DeleteStep;
    struct Case {
        bool shownAlive;
        uint32_t shownSubFamily;
        size_t selected;
        bool singleDeletable;
        Step expected;
        uint32_t title;
        uint32_t content;
    };
    // The rows follow the order of the checks. Ungrouped, sub-family 13, is refused before the
    // selection is counted, so it gives the same step with none selected. singleDeletable counts
    // only for a selection of exactly one: with two selected, false still leads to DeleteGroups.
    const Case cases[] = {
        {false, 11, 1, true, Step::NothingShown, 0, 0},
        {true, 13, 1, true, Step::FromUngrouped, 0, 0},
        {true, 13, 0, true, Step::FromUngrouped, 0, 0},
        {true, 11, 0, true, Step::NothingSelected, 0, 0},
        {true, 11, 1, false, Step::Undeletable, 0, 0},
        {true, 11, 1, true, Step::DeleteGroups, 921, 918},
        {true, 11, 2, false, Step::DeleteGroups, 921, 918}, // several: each is checked as it goes
        {true, 12, 3, true, Step::RemoveMembers, 922, 919},
        {true, 14, 1, true, Step::Nothing, 0, 0},
    };
    for (const Case& c : cases) {
        Rules::DeleteFacts facts;
        facts.shownAlive = c.shownAlive;
        facts.shownSubFamily = c.shownSubFamily;
        facts.selectedCount = c.selected;
        facts.singleDeletable = c.singleDeletable;
        const Step step = Rules::PlanDelete(facts);
        EXPECT_EQ(step, c.expected) << c.shownSubFamily << " " << c.selected;
        // Steps that ask nothing have 0 as title and content; only DeleteGroups and RemoveMembers
        // carry text ids.
        EXPECT_EQ(Rules::QuestionTitle(step), c.title);
        EXPECT_EQ(Rules::QuestionContent(step), c.content);
    }
}

TEST(GroupsListRulesTest, TheToolbarCommandsAreEnabledByModeWhatIsShownAndTheUserMode)
{
    struct Case {
        uint32_t command;
        int32_t liveMode;
        bool shownAlive;
        uint32_t family;
        uint32_t subFamily;
        bool firstAlive;
        bool showKeys;
        uint32_t userMode;
        Rules::CommandState expected;
    };
    // Enabled and checked are separate answers: 52921 at the root is disabled yet still checked
    // while Show keys is on. 52920 looks only at the first node of the path, so it is enabled even
    // with nothing shown. 52911 and 52922 are both off in application mode 1, and 52922 needs user
    // mode 0x4000000 besides.
    const Case cases[] = {
        {52911, 0, true, 11, 11, true, false, 0, {true, false}},
        {52911, 1, true, 11, 11, true, false, 0, {false, false}},         // application mode 1
        {52911, 2, true, 11, 11, true, false, 0, {true, false}},
        {52911, 0, true, 12, 12, true, false, 0, {false, false}},         // inside a group
        {52911, 0, false, 11, 11, true, false, 0, {false, false}},        // nothing shown
        {52920, 1, false, 0, 0, true, false, 0, {true, false}},           // the root is there
        {52920, 0, true, 11, 11, false, false, 0, {false, false}},
        {52921, 0, true, 12, 12, true, false, 0, {true, false}},
        {52921, 0, true, 12, 12, true, true, 0, {true, true}},            // checked while on
        {52921, 0, true, 11, 11, true, true, 0, {false, true}},           // at the root
        {52922, 0, true, 11, 11, true, false, 0x4000000, {true, false}},
        {52922, 0, true, 11, 11, true, false, 0x3FFFFFF, {false, false}}, // below the user mode
        {52922, 1, true, 11, 11, true, false, 0x4000000, {false, false}},
        {52923, 1, false, 0, 0, false, false, 0, {true, false}},          // always
    };
    for (const Case& c : cases) {
        Rules::CommandFacts facts;
        facts.liveApplicationMode = c.liveMode;
        facts.shownAlive = c.shownAlive;
        facts.shownFamily = c.family;
        facts.shownSubFamily = c.subFamily;
        facts.pathFirstAlive = c.firstAlive;
        facts.showKeys = c.showKeys;
        facts.userMode = c.userMode;
        const Rules::CommandState state = Rules::StateOf(c.command, facts);
        EXPECT_EQ(state.enabled, c.expected.enabled) << c.command << " mode " << c.liveMode;
        EXPECT_EQ(state.checked, c.expected.checked) << c.command;
    }
    // The numbers 52912 to 52919 lie between the list's own commands without belonging to them, so
    // a plain test from the lowest to the highest would fail here. 52914, which changes the view,
    // is one of them.
    for (uint32_t command = 52911; command <= 52929; ++command)
        EXPECT_EQ(Rules::IsOwnCommand(command), command == 52911 || (command >= 52920 && command <= 52923)) << command;
    // The button needs both a living node and sub-family 12; each of the other two calls takes one
    // of them away.
    EXPECT_TRUE(Rules::ShowsKeysButton(true, 12));
    EXPECT_FALSE(Rules::ShowsKeysButton(true, 11));
    EXPECT_FALSE(Rules::ShowsKeysButton(false, 12));
}

TEST(GroupsListRulesTest, TheInsertMenuCommandsAreTheAccelerators)
{
    // The numbers have gaps, so the rule has to name them and cannot use one range. Only short
    // runs such as 51617 to 51619 follow each other.
    const std::vector<uint32_t> accelerators = {51607, 51612, 51617, 51618, 51619, 51623, 51630, 51638,
                                                51639, 51644, 51650, 51654, 51882, 51883};
    for (uint32_t command : accelerators)
        EXPECT_TRUE(Rules::IsInsertCommand(command)) << command;
    // Mostly the direct neighbours of accepted numbers, such as 51606 and 51608 around 51607, to
    // catch a range drawn one too wide.
    for (uint32_t command : {51606u, 51608u, 51611u, 51613u, 51620u, 51622u, 51631u, 51640u, 51655u, 51881u, 51884u})
        EXPECT_FALSE(Rules::IsInsertCommand(command)) << command;
}

} // namespace
