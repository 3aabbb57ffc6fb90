#pragma once
// IFirewallProvider: what the firewall check reads of the PC's firewall. The
// checker judges; a provider only answers, so each platform brings its own
// and the tests feed rules through a fake one.
#include <cstdint>
#include <string>
#include <vector>

#include "comms/FirewallProfileState.h"
#include "comms/FirewallRule.h"

// One firewall product as the security centre lists it. Each value may be
// missing (null), empty, an array (which the check does not read) or a value.
struct FirewallProductObject {
    enum class Kind { Null, Empty, Array, Value };
    Kind displayNameKind = Kind::Null;
    std::string displayName;
    Kind productStateKind = Kind::Null;
    uint32_t productState = 0;
};

class IFirewallProvider {
public:
    virtual ~IFirewallProvider() = default;

    // Whether this PC has a firewall the provider can read at all; a provider
    // without one says so in the log. Without one there is nothing to judge.
    virtual bool IsAvailable() = 0;
    // The full path of the running program, as rules name it.
    virtual std::string GetProgramPath() = 0;
    // Every rule of the firewall, in the firewall's order; false (with the
    // failure logged) when the rules could not be read.
    virtual bool ReadRules(std::vector<FirewallRule>& rules) = 0;
    // The profile's state (bit 1 domain, 2 private, 4 public); false when the
    // firewall does not say whether it is enabled there. The other flags are
    // filled where the firewall answers.
    virtual bool ReadProfileState(uint32_t profileBit, FirewallProfileState& state) = 0;
    // The installed firewall products; false (with the failure logged) when
    // the query did not run to its end.
    virtual bool QueryProducts(std::vector<FirewallProductObject>& products) = 0;
};
