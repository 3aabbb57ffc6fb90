#pragma once
// FirewallChecker: judges the PC's firewall for this program. It takes the
// rules that name the running executable and the installed firewall products
// from its provider, and turns what it finds into user notifications (type 2
// for the rules, type 1 for another firewall product) and log lines. The
// notification store asks it through the hooks InstallFirewallCheckHooks
// sets; the diagnostics console dumps through a checker of its own.
//
// A provider without a firewall (IFirewallProvider::IsAvailable false) leaves
// nothing to judge: no status, no warning. A provider that fails to read the
// rules counts as "no rule".
//
// All calls come from the user-interface thread; the checker has no lock.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/FirewallProfileState.h"
#include "comms/FirewallProvider.h"
#include "comms/FirewallRule.h"
#include "settings/UserNotification.h"

class FirewallChecker {
public:
    // GetRuleStatus.
    static constexpr int32_t kRulesFine = 0;
    static constexpr int32_t kNoRule = 1;
    static constexpr int32_t kFirstRuleDisabled = 2;
    static constexpr int32_t kFirstRuleBlocks = 3;
    static constexpr int32_t kProtocolsIncomplete = 4;
    // The notification types of the warnings.
    static constexpr int32_t kProductsNotification = 1;
    static constexpr int32_t kRulesNotification = 2;
    static constexpr int32_t kWarningSeverity = 2;

    explicit FirewallChecker(std::unique_ptr<IFirewallProvider> provider);

    // Appends the rules whose application is that program (letter case aside);
    // true when the rule list is not empty afterwards.
    bool CollectApplicationRules(const std::string& programPath);
    // For the running program's rules, collected once: 0 fine, 1 no rule,
    // 2 the first rule is disabled, 3 the first rule blocks, 4 the protocols
    // are incomplete.
    int32_t GetRuleStatus();
    // Whether the enabled rules let through every protocol, or both TCP and UDP.
    bool HasAllProtocols() const;
    // Fills the list with the warnings for the user; how many.
    size_t CheckRules(std::vector<UserNotification>& out) const;
    // 0 when the product query ran to its end (the product name is then the
    // last one found), 1 otherwise.
    int32_t QueryFirewallProducts();
    // Logs the rules, the profile states and the products; an empty text.
    std::string DumpRules();
    // Reads and logs the domain, private and public profile states.
    void DumpProfileStates();

    const std::vector<FirewallRule>& GetRules() const { return m_Rules; }
    const std::string& GetProductName() const { return m_ProductName; }
    // Domain, private and public, in this order.
    const FirewallProfileState& GetProfileState(size_t index) const { return m_ProfileStates.at(index); }
    // False once the provider said there is no firewall to read.
    bool HasFirewallData() const { return !m_bNoData; }

private:
    // The running program's rules, once per checker.
    void CollectProgramRulesOnce();

    std::unique_ptr<IFirewallProvider> m_Provider;
    std::vector<FirewallRule> m_Rules;
    std::string m_ProductName;
    std::array<FirewallProfileState, 3> m_ProfileStates;
    bool m_bCollected = false;
    bool m_bNoData = false;
};

// The process-wide checker, built on first use with this platform's provider.
FirewallChecker& GetFirewallChecker();

// One profile's state through the provider; false (logged) when the firewall
// does not say whether it is enabled there.
bool ReadFirewallProfileState(IFirewallProvider& provider, uint32_t profileBit, FirewallProfileState& state);

// Lets the store's firewall notifications ask the process-wide checker.
void InstallFirewallCheckHooks(CUserNotification& store);
