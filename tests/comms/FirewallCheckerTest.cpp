/*
 * Checks how FirewallChecker turns firewall rules, profile states and installed products into a
 * status, user warnings and log lines. A FakeFirewall holds the data, FakeProvider serves it
 * through IFirewallProvider, and the fixture builds a checker on top when a test first asks for
 * one. Because a checker collects its rules once, a test that changes the rules has to reset the
 * checker before it judges them again. The last two tests cover a platform with no firewall data,
 * first with the Linux provider and then with the fake.
 */
#include "comms/FirewallChecker.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comms/FirewallLinuxProvider.h"
#include "foundation/Diagnostics.h"
#include "settings/UserNotification.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

// The provider reports this as the running program, and Rule() uses it by default, so a rule
// counts as the program's own unless a test passes another path.
constexpr const char* kProgram = "C:\\Program Files\\Tessary\\Tessary.exe";

// The firewall as the test sets it up; the provider answers from it.
struct FakeFirewall {
    // Unavailable differs from unreadable: with this false the checker has nothing to judge, while
    // a failed rule read counts as having no rule.
    bool available = true;
    bool rulesRead = true;
    std::vector<FirewallRule> rules;
    bool productsRead = true;
    std::vector<FirewallProductObject> products;
    std::map<uint32_t, FirewallProfileState> profiles; // a profile not here fails its read
    // Counts attempts, including failed ones, so tests can tell whether the checker went back to
    // the provider.
    int ruleReads = 0;
};

class FakeProvider : public IFirewallProvider {
public:
    // Keeps a reference, not a copy: later changes to the fixture's data show up on the next read,
    // and the FakeFirewall must outlive the provider.
    explicit FakeProvider(FakeFirewall& firewall) : m_Firewall(firewall) {}
    bool IsAvailable() override { return m_Firewall.available; }
    std::string GetProgramPath() override { return kProgram; }
    bool ReadRules(std::vector<FirewallRule>& rules) override
    {
        ++m_Firewall.ruleReads;
        // A failed read leaves the caller's list untouched, so only the return value reports the
        // failure.
        if (!m_Firewall.rulesRead)
            return false;
        rules = m_Firewall.rules;
        return true;
    }
    bool ReadProfileState(uint32_t profileBit, FirewallProfileState& state) override
    {
        const auto it = m_Firewall.profiles.find(profileBit);
        // Leaving a profile out of the map is how a test makes that one profile unreadable while
        // others still succeed.
        if (it == m_Firewall.profiles.end())
            return false;
        state = it->second;
        return true;
    }
    bool QueryProducts(std::vector<FirewallProductObject>& products) override
    {
        // The list is filled even when the query reports failure, so a checker that ignored the
        // result would still find a product name here.
        products = m_Firewall.products;
        return m_Firewall.productsRead;
    }

private:
    FakeFirewall& m_Firewall;
};

// The defaults describe an enabled allow rule for this program in all three profiles: mask 7 is
// domain 1, private 2 and public 4 together. Protocols are IP protocol numbers, 6 for TCP and 17
// for UDP, with 256 meaning any protocol.
FirewallRule Rule(const std::string& name, uint32_t protocol, bool enabled = true,
                  uint32_t action = FirewallRule::kActionAllow, uint32_t profileMask = 7,
                  const std::string& application = kProgram)
{
    FirewallRule rule;
    rule.name = name;
    rule.applicationName = application;
    rule.protocol = protocol;
    rule.enabled = enabled;
    rule.action = action;
    rule.SetProfileMask(profileMask);
    return rule;
}

// The kind says whether the name is a value, empty, null or an array; the text matters for a value
// only. The state is always a readable value here, so a test that wants a missing one changes it
// afterwards.
FirewallProductObject Product(FirewallProductObject::Kind nameKind, const std::string& name = "")
{
    FirewallProductObject product;
    product.displayNameKind = nameKind;
    product.displayName = name;
    product.productStateKind = FirewallProductObject::Kind::Value;
    product.productState = 266240;
    return product;
}

// The expected texts are written out in full rather than taken from the checker, so a change of
// wording there must be repeated here.
const std::string kNoRuleWarning = "Windows firewall does not have a firewall rule for Tessary.\n\nThis might cause "
                                   "communications problems where messages aren't allowed through the firewall!";
const std::string kProtocolsWarning = "The available Firewall rule(s) do not have all protocols enabled!\n\nEnsure "
                                      "that TCP and UDP are enabled in the firewall rule(s)";

std::string DisabledWarning(const std::string& rule)
{
    return "Firewall rule '" + rule + "' for '" + kProgram +
           "' is disabled.\n\nThere may be communications issues with Tessary if the firewall is blocking data.";
}

std::string ProductWarning(const std::string& product)
{
    return "There is a third party firewall installed that might block communications on this machine.\n\nEnsure "
           "that '" +
           product + "' allows traffic or disable the firewall if you are having any problems.";
}

// Keeps the order of the list, so a single comparison checks the wording, the number and the
// sequence of warnings.
std::vector<std::string> Messages(const std::vector<UserNotification>& list)
{
    std::vector<std::string> messages;
    for (const UserNotification& record : list)
        messages.push_back(record.Message);
    return messages;
}

class FirewallCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Many expectations count log lines, so capture starts and detailed informational output
        // is enabled before any checker exists.
        CaptureLog();
        LetThrough(DF_INFO, DL_DETAIL);
    }

    // Created on first use, so a test can fill the fake beforehand. After checker.reset() the next
    // call builds a new checker that has collected nothing yet.
    FirewallChecker& Checker()
    {
        if (!checker)
            checker = std::make_unique<FirewallChecker>(std::make_unique<FakeProvider>(firewall));
        return *checker;
    }

    // Also verifies on every use that the count returned by CheckRules matches the list it filled.
    std::vector<UserNotification> Warnings()
    {
        std::vector<UserNotification> list;
        const size_t count = Checker().CheckRules(list);
        EXPECT_EQ(count, list.size());
        return list;
    }

    // Declared before the checker so that it is destroyed after it; the provider inside the
    // checker refers to this object.
    FakeFirewall firewall;
    std::unique_ptr<FirewallChecker> checker;
};

// ---- Rule status and warnings --------------------------------------------------------------

TEST_F(FirewallCheckerTest, StatusAndWarningsJudgeTheProgramsRules)
{
    // Status and warnings are judged separately. A disabled or blocking rule decides the status
    // when it comes first, whereas a disabled rule further down still gets a warning but can leave
    // the status at kRulesFine. Warnings about single rules come before the one about missing
    // protocols, as the case with UDP only in a disabled rule shows.
    const struct {
        const char* name;
        std::vector<FirewallRule> rules;
        int32_t status;
        std::vector<std::string> warnings;
    } cases[] = {
        {"no rule", {}, FirewallChecker::kNoRule, {kNoRuleWarning}},
        {"TCP alone, all profiles", {Rule("tcp", 6)}, FirewallChecker::kProtocolsIncomplete, {kProtocolsWarning}},
        {"any protocol, domain and private",
         {Rule("any", 256, true, 1, 1 | 2)},
         FirewallChecker::kRulesFine,
         {"Firewall rule 'any' must be active for all profiles.\n\nCurrently it's only available for 2"}},
        {"TCP and UDP rules", {Rule("tcp", 6), Rule("udp", 17)}, FirewallChecker::kRulesFine, {}},
        {"fine first, disabled second",
         {Rule("any", 256), Rule("old", 6, false)},
         FirewallChecker::kRulesFine,
         {DisabledWarning("old")}},
        {"disabled first",
         {Rule("off", 256, false), Rule("any", 256)},
         FirewallChecker::kFirstRuleDisabled,
         {DisabledWarning("off")}},
        {"blocking first",
         {Rule("block", 256, true, FirewallRule::kActionBlock)},
         FirewallChecker::kFirstRuleBlocks,
         {"Firewall rule 'block' is blocking all traffic for Tessary.\n\nTessary may not be able to communicate "
          "with the routers"}},
        // A disabled rule lets nothing through, so it does not complete the protocols.
        {"UDP only in a disabled rule",
         {Rule("tcp", 6), Rule("udp", 17, false)},
         FirewallChecker::kProtocolsIncomplete,
         {DisabledWarning("udp"), kProtocolsWarning}},
        // Only rules that name this program count, whatever the letter case of the path.
        {"path in another letter case",
         {Rule("any", 256, true, 1, 7, "c:\\PROGRAM FILES\\tessary\\TESSARY.EXE"),
          Rule("other", 6, false, 1, 7, "C:\\Other\\Other.exe")},
         FirewallChecker::kRulesFine,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a fresh value clears the data of the previous case but keeps the object in
        // place, so references to it stay valid. The checker is dropped as well, since it would
        // otherwise answer from the rules it has already collected.
        firewall = FakeFirewall();
        firewall.rules = c.rules;
        checker.reset();
        EXPECT_EQ(Checker().GetRuleStatus(), c.status);
        const std::vector<UserNotification> warnings = Warnings();
        EXPECT_EQ(Messages(warnings), c.warnings);
        // No case sets up a product, so every warning must carry the rules type.
        for (const UserNotification& warning : warnings) {
            EXPECT_EQ(warning.Type, FirewallChecker::kRulesNotification);
            EXPECT_EQ(warning.Severity, FirewallChecker::kWarningSeverity);
        }
    }
}

TEST_F(FirewallCheckerTest, DisabledFirstRuleIsLoggedAndAFineOneDescribed)
{
    firewall.rules = {Rule("off", 256, false)};
    EXPECT_EQ(Checker().GetRuleStatus(), FirewallChecker::kFirstRuleDisabled);
    EXPECT_EQ(LinesContaining(std::string("Firewall rule 'off' for '") + kProgram +
                              "' is disabled. There may be communications issues with Tessary if the firewall is "
                              "blocking data.")
                  .size(),
              1u);

    firewall.rules = {Rule("fine", 256)};
    // Without this the old checker would go on reporting the disabled rule it has already
    // collected.
    checker.reset();
    EXPECT_EQ(Checker().GetRuleStatus(), FirewallChecker::kRulesFine);
    EXPECT_EQ(LinesContaining("'fine' is a rule for").size(), 1u);
    // Describe() runs on a copy, so the summary found in the checker's own list must have been
    // stored there by the checker itself.
    FirewallRule first = Checker().GetRules().front();
    EXPECT_EQ(Checker().GetRules().front().summary, first.Describe()) << "the summary is kept";
}

TEST_F(FirewallCheckerTest, RulesThatCannotBeReadCountAsNoRule)
{
    // An unreadable rule list gives the same status and warning as an empty one; the user is not
    // told that the read failed.
    firewall.rulesRead = false;
    EXPECT_EQ(Checker().GetRuleStatus(), FirewallChecker::kNoRule);
    EXPECT_EQ(Messages(Warnings()), std::vector<std::string>{kNoRuleWarning});
}

TEST_F(FirewallCheckerTest, EachCheckerCollectsOnce)
{
    firewall.rules = {Rule("tcp", 6)};
    Checker().GetRuleStatus();
    Checker().GetRuleStatus();
    Checker().DumpRules();
    // Three calls that need the rules cause a single read.
    EXPECT_EQ(firewall.ruleReads, 1);
    EXPECT_EQ(Checker().GetRules().size(), 1u);

    // Collecting by hand appends.
    EXPECT_TRUE(Checker().CollectApplicationRules(kProgram));
    // Duplicates are not filtered: the same TCP rule is now listed twice.
    EXPECT_EQ(Checker().GetRules().size(), 2u);
    // The line gives the number of rules in the firewall, not in the checker's list, so it reads 1
    // on both collections although the list has grown to 2.
    EXPECT_EQ(LinesContaining("Number of rules in the Windows Firewall: 1").size(), 2u);
}

TEST_F(FirewallCheckerTest, HasAllProtocolsNeedsEnabledRules)
{
    EXPECT_FALSE(Checker().HasAllProtocols()) << "no rules";
    // TCP and UDP must both be covered by enabled rules, either by one any-protocol rule or by
    // separate ones. Two UDP rules do not make up for missing TCP, and ICMP (1) beside TCP still
    // lacks UDP.
    const struct {
        const char* name;
        std::vector<FirewallRule> rules;
        bool all;
    } cases[] = {
        {"any", {Rule("a", 256)}, true},
        {"disabled any", {Rule("a", 256, false)}, false},
        {"TCP and UDP", {Rule("t", 6), Rule("u", 17)}, true},
        {"UDP alone twice", {Rule("u", 17), Rule("u2", 17)}, false},
        {"other protocol", {Rule("icmp", 1), Rule("t", 6)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        firewall = FakeFirewall();
        firewall.rules = c.rules;
        checker.reset();
        // Collects directly, so the protocol check is tested without going through GetRuleStatus
        // first.
        Checker().CollectApplicationRules(kProgram);
        EXPECT_EQ(Checker().HasAllProtocols(), c.all);
    }
}

// ---- Other firewall products -----------------------------------------------------------------

TEST_F(FirewallCheckerTest, ProductQueryTakesTheLastDisplayNameFound)
{
    using Kind = FirewallProductObject::Kind;
    // Combines two unusual properties in one product, an array as name and a null state, so that
    // both log lines come from the same entry.
    FirewallProductObject array = Product(Kind::Array);
    array.productStateKind = Kind::Null;
    firewall.products = {Product(Kind::Value, "Shield"), Product(Kind::Empty), array, Product(Kind::Null)};
    // Zero means the query worked; the failed query at the end of this test returns 1.
    EXPECT_EQ(Checker().QueryFirewallProducts(), 0);
    EXPECT_EQ(Checker().GetProductName(), "Shield") << "an empty or missing name leaves the one found";
    EXPECT_EQ(LinesContaining("displayName: Shield").size(), 1u);
    EXPECT_EQ(LinesContaining("displayName: EMPTY").size(), 1u);
    EXPECT_EQ(LinesContaining("displayName: NULL").size(), 1u);
    EXPECT_EQ(LinesContaining("displayName: Array types not supported (yet)").size(), 1u);
    // Three of the four products keep the state set by Product(); the array one was changed to
    // null and accounts for the line below.
    EXPECT_EQ(LinesContaining("productState : 266240").size(), 3u);
    EXPECT_EQ(LinesContaining("productState: NULL").size(), 1u);

    // No rule, and another product: its warning comes after the no-rule one.
    Checker().GetRuleStatus();
    const std::vector<UserNotification> warnings = Warnings();
    EXPECT_EQ(Messages(warnings), (std::vector<std::string>{kNoRuleWarning, ProductWarning("Shield")}));
    EXPECT_EQ(warnings[1].Type, FirewallChecker::kProductsNotification);
    EXPECT_EQ(warnings[1].Severity, FirewallChecker::kWarningSeverity);

    // A failed query forgets the name and reports it.
    firewall.productsRead = false;
    // The fake still hands over "Shield" along with the failure, so the empty name shows that the
    // checker goes by the result and also discards the name from the earlier query.
    EXPECT_EQ(Checker().QueryFirewallProducts(), 1);
    EXPECT_EQ(Checker().GetProductName(), "");
}

// ---- Profile states and the console dump -------------------------------------------------------

TEST_F(FirewallCheckerTest, ProfileStatesAreReadAndDumpedInTheirOrder)
{
    FirewallProfileState domain;
    domain.firewallEnabled = true;
    domain.defaultOutboundAllow = true;
    FirewallProfileState pub;
    pub.blockAllInbound = true;
    pub.defaultInboundAllow = true;
    // The provider is asked by profile bit (1, 2, 4), while GetProfileState takes a position (0,
    // 1, 2), so the public profile is bit 4 here and position 2 below.
    firewall.profiles = {{1, domain}, {4, pub}}; // the private profile cannot be read
    Checker().DumpProfileStates();

    EXPECT_TRUE(Checker().GetProfileState(0).firewallEnabled);
    EXPECT_TRUE(Checker().GetProfileState(2).blockAllInbound);
    EXPECT_EQ(LinesContaining("---- Settings for the firewall domain profile:").size(), 1u);
    EXPECT_EQ(LinesContaining("----Settings for the firewall private profile:").size(), 0u);
    EXPECT_EQ(LinesContaining("---- Settings for the firewall public profile:").size(), 1u);
    // One failed profile is logged and skipped; the public profile after it is still read.
    EXPECT_EQ(LinesContaining("Firewall status error! get_FirewallEnabled failed!").size(), 1u);
    // The two readable profiles are opposites in all four settings, so each wording must appear
    // exactly once. A second hit would mean that the unreadable private profile had been dumped
    // with default values.
    for (const char* line : {"Firewall is enabled", "Firewall is disabled", "Block all inbound traffic is enabled",
                             "Block all inbound traffic is disabled", "Default inbound action is Allow",
                             "Default inbound action is Block", "Default outbound action is Allow",
                             "Default outbound action is Block"})
        EXPECT_EQ(LinesContaining(line).size(), 1u) << line;
}

TEST_F(FirewallCheckerTest, DumpLogsEveryRuleOrTheirAbsence)
{
    firewall.rules = {Rule("any", 256), Rule("off", 6, false)};
    // The result is an empty string even though rules exist; the listing itself goes to the log.
    EXPECT_EQ(Checker().DumpRules(), "");
    EXPECT_EQ(LinesContaining(std::string("Number of rules for '") + kProgram + "': 2").size(), 1u);
    EXPECT_EQ(LinesContaining("'any' is a rule for").size(), 1u);
    EXPECT_EQ(LinesContaining("'off' is a rule for").size(), 1u);
    // A disabled rule gets this warning in addition to its ordinary description.
    EXPECT_EQ(LinesContaining("Firewall rule 'off' for").size(), 1u);

    CaptureLog();
    firewall = FakeFirewall();
    // The empty firewall is seen only by a new checker, as the old one keeps its two rules.
    checker.reset();
    Checker().DumpRules();
    EXPECT_EQ(LinesContaining(std::string("There is no firewall rule for '") + kProgram +
                              "'. There may be communications issues with Tessary if the firewall is blocking data.")
                  .size(),
              1u);
}

// ---- This platform ------------------------------------------------------------------------------

// Without a firewall to read there is nothing to judge: no status, no warning,
// no product, and the store raises no firewall notification.
TEST_F(FirewallCheckerTest, PlatformWithoutFirewallDataRaisesNoNotification)
{
    FirewallChecker here(std::make_unique<FirewallLinuxProvider>());
    // Having no data is reported as fine, not as kNoRule, so users are not warned about a firewall
    // that cannot be examined.
    EXPECT_EQ(here.GetRuleStatus(), FirewallChecker::kRulesFine);
    EXPECT_EQ(here.QueryFirewallProducts(), 1);
    // Starts with an old entry to show that CheckRules empties the list even when it has nothing
    // to add.
    std::vector<UserNotification> warnings{UserNotification("stale", 2, 2)};
    EXPECT_EQ(here.CheckRules(warnings), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(here.HasFirewallData());
    EXPECT_EQ(here.DumpRules(), "");
    EXPECT_EQ(LinesContaining("There is no firewall rule").size(), 0u);
    EXPECT_EQ(LinesContaining("get_FirewallEnabled failed").size(), 0u);
    EXPECT_FALSE(LinesContaining("no data on this platform").empty());

    CUserNotification store;
    InstallFirewallCheckHooks(store);
    store.EnableNotifications();
    // The two types return different results, yet neither leaves an entry in the store, so the
    // return value alone does not tell whether a notification was raised.
    EXPECT_EQ(store.Notify(FirewallChecker::kRulesNotification, ""), 0);
    EXPECT_NE(store.Notify(FirewallChecker::kProductsNotification, ""), 0);
    EXPECT_TRUE(store.GetNotifications().empty());
}

// The fake's "no firewall" behaves as this platform does.
TEST_F(FirewallCheckerTest, UnavailableProviderLeavesNothingToJudge)
{
    firewall.available = false;
    // If this rule were read, the status would be kFirstRuleDisabled with a warning. The zero read
    // count below confirms that availability is checked before any rules are requested.
    firewall.rules = {Rule("off", 6, false)};
    EXPECT_EQ(Checker().GetRuleStatus(), FirewallChecker::kRulesFine);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(firewall.ruleReads, 0);
}

} // namespace
