#pragma once
// The platform half of the network settings: reads the PC's adapters and
// their IPv4 addresses into the scratch lists. Adapters without a hardware
// address (loopback, tunnels) are not listed; an adapter's first interface
// holds its highest address, while the interface list keeps the order in
// which the addresses were read.
#include <memory>
#include <string>
#include <vector>

#include "comms/NetworkSettings.h"
#include "platform/NetworkAdapters.h"

class CWin32NetworkSettings : public CNetworkSettings {
public:
    // The longest adapter text kept; a longer one is left empty.
    static constexpr size_t kMaxTextLength = 256;

    // Reads the system's adapters.
    CWin32NetworkSettings();
    // Reads the adapters from the given reader, which must outlive the object.
    explicit CWin32NetworkSettings(platform::NetworkAdapters& source);
    ~CWin32NetworkSettings() override;

    bool Enumerate() override;

    // Adds the adapter's IPv4 addresses to it and to the scratch interface list.
    void AddIPv4Interfaces(NICInfo& adapter, const std::vector<platform::AdapterAddressText>& addresses);
    // Gives every interface of the adapter the first IPv4 gateway of the list.
    static void SetGateways(NICInfo& adapter, const std::vector<std::string>& gateways);

private:
    std::unique_ptr<platform::NetworkAdapters> m_pOwnSource;
    platform::NetworkAdapters* m_pSource;
};
