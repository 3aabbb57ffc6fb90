#pragma once
// The network-interface dialog's decisions without the window: the entries
// of its adapter and address lists, the message of an address operation's
// result and which controls fixed addressing enables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comms/NetTypes.h"

class CNetworkSettings;

class CDlgNetIfaceEditState {
public:
    static constexpr uint32_t kNoAddressText = 1310;

    struct Entry {
        std::string text;
        // The adapter's index in the settings, or the address (host order).
        uint32_t data = 0;
    };
    // "description - MAC" per adapter, in the settings' order.
    static std::vector<Entry> AdapterEntries(CNetworkSettings& settings);
    // The addresses of the adapter with that identifier; text 1310 with 0.0.0.0 when it has none.
    static std::vector<Entry> AddressEntries(CNetworkSettings& settings, const std::string& adapterName);
    // The entry to select: the last holding the address, else the first.
    static size_t SelectedAddress(const std::vector<Entry>& entries, uint32_t address);
    // The text of an address operation's result; none for done (9).
    static std::optional<uint32_t> ResultText(uint32_t result);
    // The address controls and the add, edit and remove buttons work only with fixed addressing.
    static bool AddressControlsEnabled(bool dhcp) { return !dhcp; }
    // The record an add makes: gateway 0.0.0.0, broadcast 255.255.255.255.
    static IPv4Interface NewInterface(const std::string& adapterName, IPv4 address, IPv4 mask);
};
