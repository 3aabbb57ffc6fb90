#pragma once
// FirewallProfileState: how the firewall stands in one of its profiles.

class FirewallProfileState {
public:
    // The heading first when given, then one line per flag.
    void Dump(const char* heading = nullptr) const;

    bool firewallEnabled = false;
    bool blockAllInbound = false;
    bool defaultInboundAllow = false;
    bool defaultOutboundAllow = false;
};
