#include "comms/NetworkSettings.h"

#include <chrono>
#include <thread>

#include "comms/NetshInvoker.h"
#include "comms/Win32NetworkSettings.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"

namespace {

constexpr const char* kModule = "NetworkSettings";

constexpr uint32_t kWarnedNoCompatible = 0x1;

const char* const kSeveralSuitableText =
    "Automatic network interface selection has found more than one network interface on this computer that is "
    "suitable for a router from the selected Workgroup.\n\nIf you experience connection problems then go offline, "
    "manually select the network interface from 'Tools, Options, Network Settings' and ensure that its subnet mask "
    "is valid.";

const char* const kNoneCompatibleText =
    "Automatic network interface selection problem:\n\nNo network interfaces have compatible IP addresses at least "
    "one of the routers in the Workgroup.\n\nIf you experience connection problems, then try \"Test connection\" in "
    "the 'Routers View' then either:\n\n1)  Make sure the IP addresses of this computer's network adapter, and for "
    "the Routers, are correct.\nor\n2)  Manually select the network interface from Tools, Options, Network "
    "Settings.\nor\n3)  Make sure the IP address of your network's gateway (if used) is correctly set in this "
    "computers\n     network interface settings, and the Routers' gateway settings.\n";

// The user only hears about interface choices while an application runs.
bool HasApplicationRoot()
{
    return CXNode::GetAppRoot() != nullptr;
}

} // namespace

CNetworkSettings::CNetworkSettings()
{
    m_Subject.CreateLock("NetworkSettings");
}

CNetworkSettings::~CNetworkSettings()
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::~CNetworkSettings");
    m_Interfaces.clear();
    m_ScratchInterfaces.clear();
    m_Adapters.clear();
    m_ScratchAdapters.clear();
}

bool CNetworkSettings::IsContiguousMask(IPv4 mask)
{
    const uint32_t m = mask.Get();
    return (~m & (0u - m)) == 0;
}

// ---- Enumeration ---------------------------------------------------------------------

bool CNetworkSettings::ReEnumerateAdaptersAndInterfaces()
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::ReEnumerateAdaptersAndInterfaces");
    if (!Enumerate()) {
        m_ScratchInterfaces.clear();
        m_ScratchAdapters.clear();
        return false;
    }
    bool differ = m_ScratchAdapters.size() != m_Adapters.size();
    for (size_t i = 0; !differ && i < m_Adapters.size(); ++i)
        differ = m_ScratchAdapters[i] != m_Adapters[i];
    if (differ) {
        // The interface pointers go first: they point into the adapters.
        m_Interfaces.clear();
        m_Adapters = std::move(m_ScratchAdapters);
        m_Interfaces = std::move(m_ScratchInterfaces);
        m_ScratchAdapters.clear();
        m_ScratchInterfaces.clear();
        m_Subject.NotifyObservers(ONT_NetworkAdaptersChanged, 0, nullptr);
    } else {
        m_ScratchInterfaces.clear();
        m_ScratchAdapters.clear();
    }
    return true;
}

// ---- Lookups -------------------------------------------------------------------------

const NICInfo* CNetworkSettings::FindNIC(const std::string& adapterName) const
{
    for (const NICInfo& adapter : m_Adapters) {
        if (adapter.adapterName == adapterName)
            return &adapter;
    }
    return nullptr;
}

const IPv4Interface* CNetworkSettings::FindInterface(IPv4 address) const
{
    for (const IPv4Interface* iface : m_Interfaces) {
        if (iface->address == address)
            return iface;
    }
    return nullptr;
}

bool CNetworkSettings::LookupNIC(const std::string& adapterName, NICInfo* out)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::LookupNIC");
    const NICInfo* found = FindNIC(adapterName);
    if (found == nullptr)
        return false;
    if (out != nullptr)
        *out = *found;
    return true;
}

bool CNetworkSettings::LookupNICForInterface(const IPv4Interface& iface, NICInfo* out)
{
    return LookupNIC(iface.adapterName, out);
}

std::vector<NICInfo> CNetworkSettings::GetAdapters()
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::GetAdapters");
    return std::vector<NICInfo>(m_Adapters.begin(), m_Adapters.end());
}

bool CNetworkSettings::LookupInterface(IPv4 address, IPv4Interface& out)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::LookupInterface");
    const IPv4Interface* found = FindInterface(address);
    if (found == nullptr)
        return false;
    out = *found;
    return true;
}

bool CNetworkSettings::HasInterfaceFor(IPv4 address)
{
    IPv4Interface ignored;
    return LookupInterface(address, ignored);
}

bool CNetworkSettings::IsAddressLocal(IPv4 address)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::IsAddressLocal");
    return FindInterface(address) != nullptr;
}

bool CNetworkSettings::IsPresent(const IPv4Interface& iface) const
{
    for (const IPv4Interface* known : m_Interfaces) {
        if (*known == iface)
            return true;
    }
    return false;
}

bool CNetworkSettings::DoesInterfaceExist(const IPv4Interface& iface, bool exactOnly)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::DoesInterfaceExist");
    for (const IPv4Interface* known : m_Interfaces) {
        if (*known == iface)
            return true;
        if (!exactOnly && known->adapterName == iface.adapterName && known->address == iface.address)
            return true;
    }
    return false;
}

uint16_t CNetworkSettings::GetInterfaceCount()
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::GetInterfaceCount");
    return static_cast<uint16_t>(m_Interfaces.size());
}

IPv4Interface CNetworkSettings::GetInterface(uint16_t index)
{
    // Under the lock all the same: a re-enumeration on another thread frees
    // the interfaces the list points to.
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::GetInterface");
    if (index >= m_Interfaces.size()) {
        ReportAssert(kModule, __LINE__);
        return IPv4Interface();
    }
    return *m_Interfaces[index];
}

void CNetworkSettings::GetPrimaryNICIPv4Addresses(std::vector<IPv4>& addresses)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::GetPrimaryNICIPv4Addresses");
    for (const NICInfo& adapter : m_Adapters) {
        if (!adapter.interfaces.empty() && adapter.interfaces.front()->address != IPv4())
            addresses.push_back(adapter.interfaces.front()->address);
    }
}

bool CNetworkSettings::isIPv4AddressInNetIfacesSubnet(IPv4 address, IPv4 interfaceAddress)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::isIPv4AddressInNetIfacesSubnet");
    IPv4Interface iface;
    if (const IPv4Interface* found = FindInterface(interfaceAddress))
        iface = *found;
    else
        ReportAssert(kModule, __LINE__);
    return MaskAddress(address, iface.netmask) == MaskAddress(iface.address, iface.netmask);
}

// ---- Choosing the interface ------------------------------------------------------------

NetIfaceSelection CNetworkSettings::GetNetIfaceSel(IPv4 address)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::GetNetIfaceSel");
    uint16_t counter = 0;
    for (const IPv4Interface* iface : m_Interfaces) {
        if (FindNIC(iface->adapterName) == nullptr)
            ReportAssert(kModule, __LINE__);
        if (iface->address == address) {
            NetIfaceSelection selection(*iface);
            selection.index = counter;
            return selection;
        }
        ++counter;
    }
    return NetIfaceSelection();
}

NetIfaceSelection CNetworkSettings::SelectCompatibleInterface(bool forceAutomatic)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::SelectCompatibleInterface");
    CUserProfile& profile = GetUserProfile();
    const std::string storedMac = profile.GetString(kMacAddressKey, "");
    const IPv4 storedAddress(profile.GetUInt(kIPAddressKey, 0));

    NetIfaceSelection result;
    const bool stored = !storedMac.empty() && storedAddress != IPv4();
    result.automatic = !stored;
    if (!stored || forceAutomatic) {
        // Of the interfaces with an address, the last one: no address range is
        // preferred over another.
        result.SetStatus(NIS_NONE_USABLE);
        for (const IPv4Interface* iface : m_Interfaces) {
            if (iface->address != IPv4()) {
                result.iface = *iface;
                result.status = NIS_SELECTED;
            }
        }
    } else if (m_Interfaces.empty()) {
        result.SetStatus(NIS_ADAPTER_MISSING);
    } else {
        bool adapterSeen = false;
        for (const IPv4Interface* iface : m_Interfaces) {
            const NICInfo* adapter = FindNIC(iface->adapterName);
            if (adapter == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            if (adapter->macText != storedMac)
                continue;
            adapterSeen = true;
            if (iface->address == storedAddress) {
                result.iface = *iface;
                result.status = NIS_SELECTED;
                break;
            }
        }
        if (result.status != NIS_SELECTED)
            result.SetStatus(adapterSeen ? NIS_ADDRESS_MISSING : NIS_ADAPTER_MISSING);
    }
    result.index = NetIfaceSelection::kNoIndex;
    m_CurrentSelection = result;
    return result;
}

void CNetworkSettings::WriteNetworkInterfaceSelectionToRegistry(const NetIfaceSelection& selection)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::WriteNetworkInterfaceSelectionToRegistry");
    if (selection.status == NIS_UNSET)
        return;
    std::string mac;
    IPv4 address;
    if (!selection.automatic) {
        if (const NICInfo* adapter = FindNIC(selection.iface.adapterName))
            mac = adapter->macText;
        else
            ReportAssert(kModule, __LINE__);
        address = selection.iface.address;
    }
    CUserProfile& profile = GetUserProfile();
    profile.SetString(kMacAddressKey, mac);
    profile.SetUInt(kIPAddressKey, address.Get(), false);
}

bool CNetworkSettings::GetNetIfaceAddressForRouterIPv4Address(IPv4 routerAddress, IPv4& localAddress)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::GetNetIfaceAddressForRouterIPv4Address");
    localAddress = IPv4();
    if (routerAddress == IPv4())
        return false;
    bool ambiguous = false;
    for (const IPv4Interface* iface : m_Interfaces) {
        if (iface->netmask == IPv4() || iface->address == IPv4())
            continue;
        if (MaskAddress(iface->address, iface->netmask) != MaskAddress(routerAddress, iface->netmask))
            continue;
        if (localAddress == IPv4())
            localAddress = iface->address;
        else
            ambiguous = true;
    }
    if (ambiguous && HasApplicationRoot())
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", kSeveralSuitableText);
    if (localAddress == IPv4() && (m_WarnedOnce & kWarnedNoCompatible) == 0) {
        m_WarnedOnce |= kWarnedNoCompatible;
        if (HasApplicationRoot())
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", kNoneCompatibleText);
    }
    return localAddress != IPv4();
}

bool CNetworkSettings::SelectInterfaceForWorkgroup(CWorkgroup* workgroup)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::SelectInterfaceForWorkgroup");
    if (workgroup == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CDiscoMsg first;
    if (!workgroup->GetFirstMemberDisco(first))
        return false;
    const IPv4 routerAddress = first.GetIPv4Address();
    // The router's masks, not the interfaces': its cluster first, then its subnet.
    for (const IPv4 mask : {first.GetClusterMask(), first.GetSubnetMask()}) {
        for (const IPv4Interface* iface : m_Interfaces) {
            if (MaskAddress(iface->address, mask) == MaskAddress(routerAddress, mask) &&
                !workgroup->HasMemberWithAddress(iface->address)) {
                workgroup->SetInterface(*iface);
                return true;
            }
        }
    }
    if (!m_Interfaces.empty())
        workgroup->SetInterface(*m_Interfaces.front());
    return true;
}

// ---- Alternate addresses ---------------------------------------------------------------

void CNetworkSettings::SetNetshInvoker(NetshInvoker* invoker)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::SetNetshInvoker");
    m_pInvoker = invoker;
}

NetshInvoker& CNetworkSettings::Invoker()
{
    static NetshInvoker system;
    return m_pInvoker != nullptr ? *m_pInvoker : system;
}

AltAddrResult CNetworkSettings::Failed(int line)
{
    ReportAssert(kModule, line);
    return AAR_FAILED;
}

size_t CNetworkSettings::CountAdapterInterfaces(const std::string& adapterName) const
{
    size_t count = 0;
    for (const IPv4Interface* iface : m_Interfaces) {
        if (iface->adapterName == adapterName)
            ++count;
    }
    return count;
}

void CNetworkSettings::AddAdapterInterfaces(NICInfo& adapter) const
{
    for (const IPv4Interface* iface : m_Interfaces) {
        if (iface->adapterName == adapter.adapterName)
            adapter.AddInterface(*iface);
    }
}

AltAddrResult CNetworkSettings::AddAlternateIPv4Address(const IPv4Interface& iface)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::AddAlternateIPv4Address");
    if (!ReEnumerateAdaptersAndInterfaces())
        return Failed(__LINE__);
    if (DoesInterfaceExist(iface, false))
        return AAR_ALREADY_PRESENT;
    if (!IsContiguousMask(iface.netmask))
        return AAR_BAD_MASK;
    if (!iface.address.IsValidHostForMask(iface.netmask))
        return AAR_BAD_HOST;
    NICInfo adapter;
    if (!LookupNIC(iface.adapterName, &adapter)) {
        ReportAssert(kModule, __LINE__);
        adapter.adapterName = iface.adapterName;
    }
    Invoker().AddAddress(adapter, iface);
    if (m_AddSettleMs != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_AddSettleMs));
    if (!ReEnumerateAdaptersAndInterfaces())
        return Failed(__LINE__);
    // The adapter's own gateway replaces whatever the caller gave the new
    // address, so the gateway is no part of finding it.
    IPv4Interface added;
    if (LookupInterface(iface.address, added) && added.adapterName == iface.adapterName &&
        added.netmask == iface.netmask)
        return AAR_DONE;
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "Is the interface were we want to add this address enabled?");
    return Failed(__LINE__);
}

AltAddrResult CNetworkSettings::RemoveAlternateIPv4Address(const IPv4Interface& iface)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::RemoveAlternateIPv4Address");
    if (!ReEnumerateAdaptersAndInterfaces())
        return Failed(__LINE__);
    NICInfo adapter;
    if (!LookupNIC(iface.adapterName, &adapter))
        adapter.adapterName = iface.adapterName;
    if (CountAdapterInterfaces(adapter.adapterName) < 2)
        return AAR_LAST_ADDRESS;
    AddAdapterInterfaces(adapter);
    if (!IsPresent(iface))
        ReportAssert(kModule, __LINE__);
    Invoker().DeleteAddress(adapter, iface);
    if (!ReEnumerateAdaptersAndInterfaces())
        return Failed(__LINE__);
    if (IsPresent(iface))
        return Failed(__LINE__);
    return AAR_DONE;
}

AltAddrResult CNetworkSettings::EditAlternateIPv4Address(const IPv4Interface& oldIface, const IPv4Interface& newIface)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::EditAlternateIPv4Address");
    if (!ReEnumerateAdaptersAndInterfaces())
        return Failed(__LINE__);
    if (newIface == oldIface)
        return AAR_UNCHANGED;
    if (IsPresent(newIface))
        return AAR_NEW_PRESENT;
    if (!IsPresent(oldIface))
        return AAR_OLD_MISSING;
    if (!IsContiguousMask(newIface.netmask))
        return AAR_BAD_MASK;
    if (!newIface.address.IsValidHostForMask(newIface.netmask))
        return AAR_BAD_HOST;
    NICInfo adapter;
    if (!LookupNIC(oldIface.adapterName, &adapter)) {
        ReportAssert(kModule, __LINE__);
        adapter.adapterName = oldIface.adapterName;
    }
    // The commands need the addresses they may have to keep or replace.
    AddAdapterInterfaces(adapter);
    NetshInvoker& invoker = Invoker();
    if (CountAdapterInterfaces(adapter.adapterName) >= 2) {
        invoker.DeleteAddress(adapter, oldIface);
        if (!ReEnumerateAdaptersAndInterfaces())
            return Failed(__LINE__);
        if (IsPresent(oldIface))
            return Failed(__LINE__);
        invoker.AddAddress(adapter, newIface);
        if (!ReEnumerateAdaptersAndInterfaces())
            return Failed(__LINE__);
        if (IsPresent(newIface) && !IsPresent(oldIface))
            return AAR_DONE;
        // The adapter keeps the address it had.
        invoker.AddAddress(adapter, oldIface);
        if (!ReEnumerateAdaptersAndInterfaces())
            return Failed(__LINE__);
        if (!IsPresent(oldIface))
            ReportAssert(kModule, __LINE__);
        return Failed(__LINE__);
    }
    invoker.SetAddress(adapter, newIface);
    if (!ReEnumerateAdaptersAndInterfaces())
        return Failed(__LINE__);
    if (IsPresent(newIface) && !IsPresent(oldIface))
        return AAR_DONE;
    return Failed(__LINE__);
}

bool CNetworkSettings::NetshInvoke(const NICInfo& adapter, bool dhcp, IPv4 address)
{
    CCSLockGuard guard(&m_csNICs, "CNetworkSettings::NetshInvoke");
    return Invoker().SetSource(adapter, dhcp, address);
}

// ---- The process-wide object -----------------------------------------------------------

CNetworkSettings& NetworkSettings()
{
    static CWin32NetworkSettings settings;
    return settings;
}
