/*
 * Fills the scratch adapter and interface lists in two passes over one reading of the system's
 * adapters. The first pass decides which adapters are listed and copies their texts; the second
 * finds them again by name and gives them addresses, then gateways. The interface list holds plain
 * pointers to interfaces that the adapter records own. A failed read returns false with both lists
 * empty.
 */
#include "comms/Win32NetworkSettings.h"

#include <cstdio>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "Win32NetworkSettings";

// A text too long for its field is left out rather than cut.
std::string Field(const std::string& text)
{
    if (text.size() > CWin32NetworkSettings::kMaxTextLength) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    return text;
}

} // namespace

// m_pSource takes its value from m_pOwnSource, which works because m_pOwnSource is declared first
// in the class and so is built first.
CWin32NetworkSettings::CWin32NetworkSettings()
    : m_pOwnSource(std::make_unique<platform::NetworkAdapters>()), m_pSource(m_pOwnSource.get())
{
}

CWin32NetworkSettings::CWin32NetworkSettings(platform::NetworkAdapters& source) : m_pSource(&source) {}

CWin32NetworkSettings::~CWin32NetworkSettings() = default;

bool CWin32NetworkSettings::Enumerate()
{
    // What a failed run left behind is no part of this one.
    m_ScratchInterfaces.clear();
    // The adapters own the interfaces that the other list points at, so the pointers are dropped
    // before their targets.
    m_ScratchAdapters.clear();

    std::vector<platform::NetworkAdapter> adapters;
    int error = 0;
    if (!m_pSource->Read(adapters, error)) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CWin32NetworkSettings::Enumerate - reading the adapters failed (%d)", error);
        return false;
    }
    for (const platform::NetworkAdapter& read : adapters) {
        NICInfo adapter;
        adapter.friendlyName = Field(read.friendlyName);
        adapter.description = Field(read.description);
        adapter.adapterName = read.name;
        adapter.dhcpEnabled = read.dhcpEnabled;
        const std::vector<uint8_t>& hardware = read.hardwareAddress;
        if (hardware.empty())
            continue;
        if (hardware.size() != 6) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Six pairs of hex digits, five colons and the closing zero: 12 + 5 + 1 = 18.
        char mac[18];
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", hardware[0], hardware[1], hardware[2],
                      hardware[3], hardware[4], hardware[5]);
        adapter.macText = mac;
        m_ScratchAdapters.push_back(std::move(adapter));
    }
    for (const platform::NetworkAdapter& read : adapters) {
        for (NICInfo& adapter : m_ScratchAdapters) {
            if (adapter.adapterName != read.name)
                continue;
            // Addresses come before gateways, since SetGateways writes into interfaces that exist
            // already.
            AddIPv4Interfaces(adapter, read.addresses);
            SetGateways(adapter, read.gateways);
            break;
        }
    }
    return true;
}

void CWin32NetworkSettings::AddIPv4Interfaces(NICInfo& adapter,
                                              const std::vector<platform::AdapterAddressText>& addresses)
{
    for (const platform::AdapterAddressText& entry : addresses) {
        if (GetAddressFamily(entry.address) != 1)
            continue;
        const IPv4Interface iface(adapter.adapterName, IPv4::Parse(entry.address), IPv4::Parse(entry.mask), IPv4(),
                                  IPv4(0xFFFFFFFFu));
        // A disconnected adapter is listed without interfaces.
        if (iface.address == IPv4())
            continue;
        // The comparison is with the front entry alone: values read as 5, 9, 7 leave 9 in front,
        // but the rest is not sorted.
        const bool higher =
            !adapter.interfaces.empty() && iface.address.Get() > adapter.interfaces.front()->address.Get();
        IPv4Interface& added = higher ? adapter.InsertInterfaceAtFront(iface) : adapter.AddInterface(iface);
        m_ScratchInterfaces.push_back(&added);
    }
}

void CWin32NetworkSettings::SetGateways(NICInfo& adapter, const std::vector<std::string>& gateways)
{
    for (const std::string& text : gateways) {
        if (GetAddressFamily(text) != 1)
            continue;
        const IPv4 gateway = IPv4::Parse(text);
        for (const std::unique_ptr<IPv4Interface>& iface : adapter.interfaces)
            iface->gateway = gateway;
        return;
    }
}
