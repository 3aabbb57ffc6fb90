#include "comms/FirewallChecker.h"

#include <cctype>
#include <utility>

#include "comms/FirewallLinuxProvider.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace {
constexpr const char* kModule = "FirewallChecker";

// Letter by letter with the C library, as rule paths are compared.
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct ProfileHeading {
    uint32_t bit;
    const char* heading;
};
constexpr ProfileHeading kProfileHeadings[] = {
    {1, "---- Settings for the firewall domain profile:"},
    {2, "----Settings for the firewall private profile:"},
    {4, "---- Settings for the firewall public profile:"},
};

void LogDisabledRule(const FirewallRule& rule)
{
    DIAG_LOG(DF_INFO, DL_ERROR, 0,
             "Firewall rule '%s' for '%s' is disabled. There may be communications issues with Tessary if the firewall "
             "is blocking data.",
             rule.name.c_str(), rule.applicationName.c_str());
}

UserNotification Warning(const std::string& message, int32_t type)
{
    return UserNotification(message, type, FirewallChecker::kWarningSeverity);
}
} // namespace

FirewallChecker::FirewallChecker(std::unique_ptr<IFirewallProvider> provider) : m_Provider(std::move(provider))
{
    if (m_Provider == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_Provider = std::make_unique<FirewallLinuxProvider>();
    }
}

bool FirewallChecker::CollectApplicationRules(const std::string& programPath)
{
    if (!m_Provider->IsAvailable()) {
        m_bNoData = true;
        return !m_Rules.empty();
    }
    std::vector<FirewallRule> all;
    if (!m_Provider->ReadRules(all))
        return !m_Rules.empty();
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Number of rules in the Windows Firewall: %d\n", static_cast<int>(all.size()));
    const std::string program = Lowered(programPath);
    for (FirewallRule& rule : all) {
        if (Lowered(rule.applicationName) == program)
            m_Rules.push_back(std::move(rule));
    }
    return !m_Rules.empty();
}

void FirewallChecker::CollectProgramRulesOnce()
{
    if (m_bCollected)
        return;
    m_bCollected = true;
    CollectApplicationRules(m_Provider->GetProgramPath());
}

int32_t FirewallChecker::GetRuleStatus()
{
    CollectProgramRulesOnce();
    if (m_bNoData)
        return kRulesFine;
    if (m_Rules.empty())
        return kNoRule;
    FirewallRule& first = m_Rules.front();
    if (!first.enabled) {
        LogDisabledRule(first);
        return kFirstRuleDisabled;
    }
    if (!first.Allows())
        return kFirstRuleBlocks;
    if (!HasAllProtocols())
        return kProtocolsIncomplete;
    const std::string summary = first.Describe();
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "%s", summary.c_str());
    return kRulesFine;
}

bool FirewallChecker::HasAllProtocols() const
{
    bool tcp = false;
    bool udp = false;
    for (const FirewallRule& rule : m_Rules) {
        if (!rule.enabled)
            continue;
        if (rule.protocol == FirewallRule::kProtocolAny)
            return true;
        tcp = tcp || rule.protocol == FirewallRule::kProtocolTCP;
        udp = udp || rule.protocol == FirewallRule::kProtocolUDP;
    }
    return tcp && udp;
}

size_t FirewallChecker::CheckRules(std::vector<UserNotification>& out) const
{
    out.clear();
    std::string message;
    if (!m_bNoData) {
        for (const FirewallRule& rule : m_Rules) {
            if (!rule.enabled) {
                FormatString(message,
                             "Firewall rule '%s' for '%s' is disabled.\n\nThere may be communications issues with "
                             "Tessary if the firewall is blocking data.",
                             rule.name.c_str(), rule.applicationName.c_str());
            } else if (!rule.Allows()) {
                FormatString(message,
                             "Firewall rule '%s' is blocking all traffic for Tessary.\n\nTessary may not be able to "
                             "communicate with the routers",
                             rule.name.c_str());
            } else if (!rule.IsActiveInAllProfiles()) {
                FormatString(message,
                             "Firewall rule '%s' must be active for all profiles.\n\nCurrently it's only available for "
                             "%d",
                             rule.name.c_str(), static_cast<int>(rule.CountActiveProfiles()));
            } else {
                continue;
            }
            out.push_back(Warning(message, kRulesNotification));
        }
        if (!m_Rules.empty() && !HasAllProtocols())
            out.push_back(Warning("The available Firewall rule(s) do not have all protocols enabled!\n\nEnsure that "
                                  "TCP and UDP are enabled in the firewall rule(s)",
                                  kRulesNotification));
        if (m_Rules.empty())
            out.push_back(Warning("Windows firewall does not have a firewall rule for Tessary.\n\nThis might cause "
                                  "communications problems where messages aren't allowed through the firewall!",
                                  kRulesNotification));
    }
    if (!m_ProductName.empty()) {
        FormatString(message,
                     "There is a third party firewall installed that might block communications on this "
                     "machine.\n\nEnsure that '%s' allows traffic or disable the firewall if you are having any "
                     "problems.",
                     m_ProductName.c_str());
        out.push_back(Warning(message, kProductsNotification));
    }
    return out.size();
}

int32_t FirewallChecker::QueryFirewallProducts()
{
    using Kind = FirewallProductObject::Kind;
    m_ProductName.clear();
    if (!m_Provider->IsAvailable()) {
        m_bNoData = true;
        return 1;
    }
    std::vector<FirewallProductObject> products;
    if (!m_Provider->QueryProducts(products))
        return 1;
    for (const FirewallProductObject& product : products) {
        switch (product.displayNameKind) {
        case Kind::Null: DIAG_LOG(DF_INFO, DL_DETAIL, 0, "displayName: %s", "NULL"); break;
        case Kind::Empty: DIAG_LOG(DF_INFO, DL_DETAIL, 0, "displayName: %s", "EMPTY"); break;
        case Kind::Array: DIAG_LOG(DF_INFO, DL_DETAIL, 0, "displayName: Array types not supported (yet)"); break;
        case Kind::Value:
            m_ProductName = product.displayName;
            DIAG_LOG(DF_INFO, DL_DETAIL, 0, "displayName: %s", product.displayName.c_str());
            break;
        }
        switch (product.productStateKind) {
        case Kind::Null: DIAG_LOG(DF_INFO, DL_DETAIL, 0, "productState: %s", "NULL"); break;
        case Kind::Empty: DIAG_LOG(DF_INFO, DL_DETAIL, 0, "productState: %s", "EMPTY"); break;
        case Kind::Array: DIAG_LOG(DF_INFO, DL_DETAIL, 0, "productState: Array types not supported (yet)"); break;
        case Kind::Value:
            DIAG_LOG(DF_INFO, DL_DETAIL, 0, "productState : %u", static_cast<unsigned>(product.productState));
            break;
        }
    }
    return 0;
}

std::string FirewallChecker::DumpRules()
{
    CollectProgramRulesOnce();
    const std::string path = m_Provider->GetProgramPath();
    if (!m_Rules.empty()) {
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Number of rules for '%s': %d", path.c_str(), static_cast<int>(m_Rules.size()));
        for (FirewallRule& rule : m_Rules) {
            if (!rule.enabled)
                LogDisabledRule(rule);
            const std::string summary = rule.Describe();
            DIAG_LOG(DF_INFO, DL_DETAIL, 0, "%s", summary.c_str());
        }
    } else if (!m_bNoData) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "There is no firewall rule for '%s'. There may be communications issues with Tessary if the "
                 "firewall is blocking data.",
                 path.c_str());
    }
    DumpProfileStates();
    QueryFirewallProducts();
    return std::string();
}

void FirewallChecker::DumpProfileStates()
{
    if (!m_Provider->IsAvailable()) {
        m_bNoData = true;
        return;
    }
    for (size_t i = 0; i < m_ProfileStates.size(); ++i) {
        if (ReadFirewallProfileState(*m_Provider, kProfileHeadings[i].bit, m_ProfileStates[i]))
            m_ProfileStates[i].Dump(kProfileHeadings[i].heading);
    }
}

bool ReadFirewallProfileState(IFirewallProvider& provider, uint32_t profileBit, FirewallProfileState& state)
{
    if (!provider.ReadProfileState(profileBit, state)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Firewall status error! get_FirewallEnabled failed!");
        return false;
    }
    return true;
}

FirewallChecker& GetFirewallChecker()
{
    static FirewallChecker checker(std::make_unique<FirewallLinuxProvider>());
    return checker;
}

void InstallFirewallCheckHooks(CUserNotification& store)
{
    FirewallCheckHooks hooks;
    hooks.QueryFirewallProducts = [] { return GetFirewallChecker().QueryFirewallProducts(); };
    hooks.WarnDisabledRules = [] { return GetFirewallChecker().GetRuleStatus(); };
    hooks.CheckRules = [](std::vector<UserNotification>& out) { GetFirewallChecker().CheckRules(out); };
    store.SetFirewallCheckHooks(hooks);
}
