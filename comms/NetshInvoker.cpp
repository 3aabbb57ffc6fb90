#include "comms/NetshInvoker.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "comms/NetworkSettings.h"
#include "foundation/CmdLine.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace {

constexpr const char* kModule = "NetshInvoker";

// "a.b.c.d/n" of an address with a contiguous mask.
std::string PrefixText(IPv4 address, IPv4 mask)
{
    return IPv4Text(address) + "/" + std::to_string(std::popcount(mask.Get()));
}

} // namespace

std::vector<std::string> NetshInvoker::BuildAddressCommand(const char* verb, const std::string& friendlyName,
                                                           const IPv4Interface& iface)
{
    // A zero or broken mask would give ip a prefix the adapter never had.
    if (iface.address == IPv4() || iface.netmask == IPv4() || !CNetworkSettings::IsContiguousMask(iface.netmask)) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    return {"ip", "-4", "address", verb, PrefixText(iface.address, iface.netmask), "dev", friendlyName};
}

void NetshInvoker::RunForInterface(const NICInfo& adapter, const IPv4Interface& iface,
                                   const std::vector<std::string>& arguments, const char* progress, const char* title)
{
    if (iface.adapterName != adapter.adapterName)
        ReportAssert(kModule, __LINE__);
    if (arguments.empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::printf("%s interface @ %s ...\n", progress, IPv4Text(iface.address).c_str());
    std::fflush(stdout);
    Run(arguments, title, kWaitMs);
}

void NetshInvoker::AddAddress(const NICInfo& adapter, const IPv4Interface& iface)
{
    RunForInterface(adapter, iface, BuildAddressCommand("add", adapter.friendlyName, iface),
                    "Adding", "Add Alternate IP Address");
}

void NetshInvoker::DeleteAddress(const NICInfo& adapter, const IPv4Interface& iface)
{
    const std::vector<std::string> del = BuildAddressCommand("del", adapter.friendlyName, iface);
    RunForInterface(adapter, iface, del, "Removing", "Remove Alternate IP Address");
    if (del.empty())
        return;
    // The kernel drops a subnet's further addresses with its first one; those
    // of the record that share the subnet are put back (one that survived is
    // refused as present, which does no harm).
    for (const std::unique_ptr<IPv4Interface>& other : adapter.interfaces) {
        if (other->address == iface.address ||
            (other->address.Get() & iface.netmask.Get()) != (iface.address.Get() & iface.netmask.Get()))
            continue;
        const std::vector<std::string> add = BuildAddressCommand("add", adapter.friendlyName, *other);
        if (!add.empty())
            Run(add, "Remove Alternate IP Address", kWaitMs);
    }
}

void NetshInvoker::SetAddress(const NICInfo& adapter, const IPv4Interface& iface)
{
    std::vector<std::string> add = BuildAddressCommand("add", adapter.friendlyName, iface);
    if (iface.adapterName != adapter.adapterName)
        ReportAssert(kModule, __LINE__);
    if (add.empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::printf("%s interface @ %s ...\n", "Setting", IPv4Text(iface.address).c_str());
    std::fflush(stdout);
    // The old addresses go first: removing a subnet's first address takes the
    // others of its subnet with it. When the new one is refused they come back.
    std::vector<std::vector<std::string>> restore;
    for (const std::unique_ptr<IPv4Interface>& old : adapter.interfaces) {
        if (old->address == iface.address)
            continue;
        const std::vector<std::string> del = BuildAddressCommand("del", adapter.friendlyName, *old);
        if (del.empty())
            continue;
        Run(del, "Set IP Address", kWaitMs);
        restore.push_back(BuildAddressCommand("add", adapter.friendlyName, *old));
    }
    if (Run(add, "Set IP Address", kWaitMs) == 0)
        return;
    for (const std::vector<std::string>& back : restore)
        Run(back, "Set IP Address", kWaitMs);
}

bool NetshInvoker::SetSource(const NICInfo& adapter, bool dhcp, IPv4 address)
{
    if (!HasProgram("nmcli")) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Set/Unset dhcp - not supported without nmcli (%s)",
                 adapter.friendlyName.c_str());
        return false;
    }
    std::vector<std::string> arguments = {"nmcli", "device", "modify", adapter.friendlyName, "ipv4.method"};
    if (dhcp) {
        arguments.emplace_back("auto");
    } else {
        if (address == IPv4()) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        arguments.emplace_back("manual");
        arguments.emplace_back("ipv4.addresses");
        arguments.push_back(PrefixText(address, address.GetDefaultSubnetMask()));
    }
    return Run(arguments, "Set/Unset dhcp", kWaitMs) == 0;
}

int NetshInvoker::Run(const std::vector<std::string>& arguments, const char* title, uint32_t timeoutMs)
{
    platform::ProcessHandle process = CCmdLine::RunProgram(arguments, title);
    if (!process)
        return kNoExitCode;
    // A command that does not end in time is left running; the caller's check decides.
    if (!process.Wait(timeoutMs))
        return kNoExitCode;
    int code = kNoExitCode;
    if (!process.GetExitCode(code))
        return kNoExitCode;
    return code;
}

bool NetshInvoker::HasProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::vector<std::string> folders;
    SplitAtChar(path, ':', folders);
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}
