#pragma once
// FirewallLinuxProvider: this platform has no firewall the check can read, so
// every question is answered with "no data" and one log line.
#include "comms/FirewallProvider.h"

class FirewallLinuxProvider : public IFirewallProvider {
public:
    bool IsAvailable() override;
    std::string GetProgramPath() override;
    bool ReadRules(std::vector<FirewallRule>& rules) override;
    bool ReadProfileState(uint32_t profileBit, FirewallProfileState& state) override;
    bool QueryProducts(std::vector<FirewallProductObject>& products) override;
};
