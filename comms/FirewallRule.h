#pragma once
// FirewallRule: one rule of the PC's firewall as the firewall describes it.
// Texts are UTF-8; a field the firewall could not answer keeps its initial
// value (empty, 0 or false).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class FirewallRule {
public:
    static constexpr uint32_t kProtocolTCP = 6;
    static constexpr uint32_t kProtocolUDP = 17;
    static constexpr uint32_t kProtocolAny = 256;
    static constexpr uint32_t kDirectionIn = 1;
    static constexpr uint32_t kDirectionOut = 2;
    static constexpr uint32_t kActionBlock = 0;
    static constexpr uint32_t kActionAllow = 1;

    // One of the firewall's three profiles and whether the rule applies in it.
    struct Profile {
        uint32_t bit;
        const char* name;
        bool active;
    };
    static constexpr size_t kProfileCount = 3;

    // Every profile entry set up and inactive.
    FirewallRule();

    // The active flags from the rule's profile mask (bit 1 Domain, 2 Private, 4 Public).
    void SetProfileMask(uint32_t mask);
    // Interface names are kept each followed by ", ".
    void AddInterface(const std::string& name);

    // The summary line, also kept as the rule's summary.
    std::string Describe();
    // The names of the active profiles, joined by ", ".
    std::string GetActiveProfilesText() const;
    size_t CountActiveProfiles() const;
    bool IsActiveInAllProfiles() const { return CountActiveProfiles() == kProfileCount; }
    bool Allows() const { return action != kActionBlock; }
    // Every field, one log line each.
    void Dump() const;

    std::string name;
    std::string description;
    std::string applicationName; // the full path of the program the rule applies to
    std::string serviceName;
    uint32_t protocol = 0;
    std::string localPorts;
    std::string remotePorts;
    std::string icmpTypesAndCodes;
    std::string localAddresses;
    std::string remoteAddresses;
    std::array<Profile, kProfileCount> profiles;
    uint32_t direction = 0;
    uint32_t action = kActionBlock;
    std::string interfaces;
    std::string interfaceTypes;
    bool enabled = false;
    std::string grouping;
    bool edgeTraversal = false;
    std::string summary;
};
