#pragma once
// The commands that change the PC's IPv4 addresses: an alternate address is
// added to or removed from an adapter with "ip -4 address", and an adapter is
// switched between DHCP and a static address through NetworkManager's nmcli
// where the PC has it. Every command is started from its argument vector, never
// through a shell, so an adapter name stays one argument whatever it holds.
// The caller checks the effect by enumerating the adapters again.
#include <cstdint>
#include <string>
#include <vector>

#include "comms/NetTypes.h"

class NetshInvoker {
public:
    // How long a command may run before its caller looks at the outcome.
    static constexpr uint32_t kWaitMs = 5000;
    // The exit code of a command that did not end by itself in time, or never started.
    static constexpr int kNoExitCode = -1;

    virtual ~NetshInvoker() = default;

    // "ip -4 address <verb> <address>/<prefix> dev <name>" with verb "add" or
    // "del"; empty (an assertion report) when the address or the netmask is
    // 0.0.0.0, or when the netmask is not contiguous.
    static std::vector<std::string> BuildAddressCommand(const char* verb, const std::string& friendlyName,
                                                        const IPv4Interface& iface);

    void AddAddress(const NICInfo& adapter, const IPv4Interface& iface);
    // Keeps the other addresses the record lists in the same subnet.
    void DeleteAddress(const NICInfo& adapter, const IPv4Interface& iface);
    // Makes the interface's address the adapter's only one: removes the
    // addresses the record lists and adds it; when the add is refused the old
    // addresses are added back.
    void SetAddress(const NICInfo& adapter, const IPv4Interface& iface);
    // DHCP, or a static address with its class's netmask; true when the command
    // ended with 0 in time. False without nmcli: not supported here.
    bool SetSource(const NICInfo& adapter, bool dhcp, IPv4 address);

protected:
    // Starts the program, waits up to timeoutMs and gives its exit code, or
    // kNoExitCode when it did not start, still runs or was killed.
    virtual int Run(const std::vector<std::string>& arguments, const char* title, uint32_t timeoutMs);
    // Whether an executable of that name lies on the PATH.
    virtual bool HasProgram(const std::string& name);

private:
    // Checks the interface belongs to the adapter, prints the progress line and runs.
    void RunForInterface(const NICInfo& adapter, const IPv4Interface& iface, const std::vector<std::string>& arguments,
                         const char* progressVerb, const char* title);
};
