/*
 * Turns one firewall rule into text: field by field into the log through Dump, or as a single
 * sentence through Describe. Both read the profile flags that SetProfileMask derives from the
 * firewall's bit mask, so the mask has to be set first or the rule appears active in no profile.
 */
#include "comms/FirewallRule.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

// GetActiveProfilesText and Dump name the profiles in this order. The bits must match those of the
// mask passed to SetProfileMask.
FirewallRule::FirewallRule() : profiles{{{1, "Domain", false}, {2, "Private", false}, {4, "Public", false}}} {}

void FirewallRule::SetProfileMask(uint32_t mask)
{
    // Each flag is rewritten, so nothing of an earlier mask remains. Mask 5 makes Domain (1) and
    // Public (4) active and Private (2) inactive; bits above 4 are ignored.
    for (Profile& profile : profiles)
        profile.active = (mask & profile.bit) != 0;
}

void FirewallRule::AddInterface(const std::string& interfaceName)
{
    // Adding "a" and then "b" gives "a, b, ": the ending separator stays, unlike in
    // GetActiveProfilesText.
    interfaces.append(interfaceName).append(", ");
}

std::string FirewallRule::Describe()
{
    // Only 6 and 17 get a name here; 256 and other numbers, the initial 0 included, read as "any".
    const char* protocolText = protocol == kProtocolTCP ? "TCP" : protocol == kProtocolUDP ? "UDP" : "any";
    // The summary member is overwritten and a copy returned, so it reflects the fields as of the
    // last call. Allows() takes every action other than 0 as ALLOWS.
    FormatString(summary,
                 "'%s' is a rule for '%s' and is %s. The rule %s communications over %s protocol. This rule is "
                 "active int the following profiles: %s",
                 name.c_str(), applicationName.c_str(), enabled ? "ENABLED" : "DISABLED", Allows() ? "ALLOWS" : "BLOCKS",
                 protocolText, GetActiveProfilesText().c_str());
    return summary;
}

std::string FirewallRule::GetActiveProfilesText() const
{
    std::string text;
    for (const Profile& profile : profiles) {
        if (!profile.active)
            continue;
        // The separator goes in front of second and later names only: mask 6 gives "Private,
        // Public", mask 0 an empty text.
        if (!text.empty())
            text.append(", ");
        text.append(profile.name);
    }
    return text;
}

size_t FirewallRule::CountActiveProfiles() const
{
    return static_cast<size_t>(
        std::count_if(profiles.begin(), profiles.end(), [](const Profile& profile) { return profile.active; }));
}

void FirewallRule::Dump() const
{
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "---------------------------------------------\n");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Name:\t\t\t%s\n", name.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Description:\t\t%s\n", description.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Application Name:\t%s\n", applicationName.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Service Name:\t%s\n", serviceName.c_str());
    // Protocol, direction and action are logged for the known values only. Any other number leaves
    // its line out, where Describe would still say "any" or ALLOWS.
    if (protocol == kProtocolTCP)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "IP Protocol:\t\tTCP");
    else if (protocol == kProtocolUDP)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "IP Protocol:\t\tUDP");
    else if (protocol == kProtocolAny)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "IP Protocol:\t\tANY");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Local Ports:\t\t%s\n", localPorts.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Remote Ports:\t%s\n", remotePorts.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "ICMP TypeCode:\t%s\n", icmpTypesAndCodes.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "LocalAddresses:\t%s\n", localAddresses.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "RemoteAddresses:\t%s\n", remoteAddresses.c_str());
    for (const Profile& profile : profiles) {
        if (profile.active)
            DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Profile:\t\t%s\n", profile.name);
    }
    if (direction == kDirectionIn)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Direction:\t\tIN\n");
    else if (direction == kDirectionOut)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Direction:\t\tOUT\n");
    if (action == kActionBlock)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Action:\t\tBlock\n");
    else if (action == kActionAllow)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Action:\t\tAllow\n");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Interfaces:\t\t%s\n", interfaces.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Interface Types:\t%s\n", interfaceTypes.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Enabled:\t\t%s\n", enabled ? "TRUE" : "FALSE");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Grouping:\t\t%s\n", grouping.c_str());
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Edge Traversal:\t%s\n", edgeTraversal ? "TRUE" : "FALSE");
}
