#include "comms/FirewallRule.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Diagnostics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

TEST(FirewallRule, ActiveProfilesAreNamedInTheirOrderWithoutALeadingSeparator)
{
    const struct {
        uint32_t mask;
        const char* text;
        size_t count;
    } cases[] = {
        {0, "", 0},
        {4, "Public", 1},
        {1 | 4, "Domain, Public", 2},
        {7, "Domain, Private, Public", 3},
        {0xF8, "", 0}, // bits beyond the three profiles
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        FirewallRule rule;
        rule.SetProfileMask(c.mask);
        EXPECT_EQ(rule.GetActiveProfilesText(), c.text);
        EXPECT_EQ(rule.CountActiveProfiles(), c.count);
        EXPECT_EQ(rule.IsActiveInAllProfiles(), c.count == 3);
    }
}

TEST(FirewallRule, DescribeSumsTheRuleUpAndKeepsTheSummary)
{
    const struct {
        uint32_t protocol;
        bool enabled;
        uint32_t action;
        const char* text;
    } cases[] = {
        {6, true, 1,
         "'Tessary' is a rule for 'C:\\T.exe' and is ENABLED. The rule ALLOWS communications over TCP protocol. "
         "This rule is active int the following profiles: Private"},
        {17, false, 0,
         "'Tessary' is a rule for 'C:\\T.exe' and is DISABLED. The rule BLOCKS communications over UDP protocol. "
         "This rule is active int the following profiles: Private"},
        {256, true, 1,
         "'Tessary' is a rule for 'C:\\T.exe' and is ENABLED. The rule ALLOWS communications over any protocol. "
         "This rule is active int the following profiles: Private"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        FirewallRule rule;
        rule.name = "Tessary";
        rule.applicationName = "C:\\T.exe";
        rule.protocol = c.protocol;
        rule.enabled = c.enabled;
        rule.action = c.action;
        rule.SetProfileMask(2);
        EXPECT_EQ(rule.Describe(), c.text);
        EXPECT_EQ(rule.summary, c.text);
    }
}

TEST(FirewallRule, DumpLogsEveryField)
{
    CaptureLog();
    LetThrough(DF_INFO, DL_DETAIL);
    FirewallRule rule;
    rule.name = "Tessary";
    rule.applicationName = "C:\\T.exe";
    rule.protocol = 17;
    rule.localPorts = "60000-60009";
    rule.direction = FirewallRule::kDirectionIn;
    rule.action = FirewallRule::kActionAllow;
    rule.enabled = true;
    rule.SetProfileMask(1 | 4);
    rule.AddInterface("Ethernet");
    rule.AddInterface("Wi-Fi");
    EXPECT_EQ(rule.interfaces, "Ethernet, Wi-Fi, ");
    rule.Dump();
    for (const char* line : {"Name:\t\t\tTessary", "Application Name:\tC:\\T.exe", "IP Protocol:\t\tUDP",
                             "Local Ports:\t\t60000-60009", "Profile:\t\tDomain", "Profile:\t\tPublic",
                             "Direction:\t\tIN", "Action:\t\tAllow", "Interfaces:\t\tEthernet, Wi-Fi, ",
                             "Enabled:\t\tTRUE", "Edge Traversal:\tFALSE"})
        EXPECT_EQ(LinesContaining(line).size(), 1u) << line;
    EXPECT_TRUE(LinesContaining("Profile:\t\tPrivate").empty());
}

} // namespace
