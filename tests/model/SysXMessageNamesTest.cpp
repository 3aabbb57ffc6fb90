/*
 * Checks that the command enumerators and the identifier texts, which are indexed by command
 * number, stay in step. The shared list macro is expanded into rows; each row must sit at its own
 * number and match the text at that index once the text is brought to the enumerator's spelling.
 */
#include "model/SysXMessageNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(SysXMessageNames, IdentifiersByCommandNumber)
{
    const std::vector<std::pair<size_t, std::string>> cases = {
        {0, "SysXDirectLevelLastTP"}, {6, "SysXUIBrowseSet"},    {15, "_SysXUILogRequest"},
        {35, "SysXNotUsed"},          {118, "SysXBrowseGetVarLenField"},
        {122, "SysXUIBrowseSetGlobalGroupMembers"}, {123, "AttachObserver"}, {125, "Blinds Control"},
    };
    for (const auto& [number, name] : cases)
        EXPECT_EQ(kSysXMessageNames[number], name) << number;
    EXPECT_EQ(std::size(kSysXMessageNames), 126u);
}

TEST(SysXMessageNames, EnumeratorsAndIdentifiersComeFromOneList)
{
    struct Row {
        SysXCommand value;
        const char* enumerator;
    };
    // The rows come from the list itself, so a command added there is compared here too.
    const Row rows[] = {
#define ROW(id, name) {id, #id},
        SYSX_COMMAND_LIST(ROW)
#undef ROW
    };
    std::set<std::string> names;
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(static_cast<size_t>(rows[i].value), i);
        // The enumerator is the identifier without its leading underscore or blank, "SysX" first.
        std::string expected;
        // "_SysXUILogRequest" just loses its underscore, while "Blinds Control" loses its blank
        // and then gains the prefix: SysXBlindsControl.
        for (const char* c = kSysXMessageNames[i]; *c; ++c) {
            if (*c != '_' && *c != ' ')
                expected += *c;
        }
        if (expected.rfind("SysX", 0) != 0)
            expected = "SysX" + expected;
        EXPECT_EQ(rows[i].enumerator, expected);
        names.insert(kSysXMessageNames[i]);
    }
    EXPECT_EQ(names.size(), kSysXCommandCount) << "identifiers are distinct";
    EXPECT_EQ(SysXUIBrowseSet, 6);
    EXPECT_EQ(SysXDisco, 13);
    EXPECT_EQ(SysXBrowseGetVarLenField, 118);
}
