#include "ui/shell/DlgNetIfaceEditState.h"

#include "comms/NetworkSettings.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

std::vector<CDlgNetIfaceEditState::Entry> CDlgNetIfaceEditState::AdapterEntries(CNetworkSettings& settings)
{
    std::vector<Entry> entries;
    const std::vector<NICInfo> adapters = settings.GetAdapters();
    for (size_t i = 0; i < adapters.size(); ++i)
        entries.push_back({adapters[i].description + " - " + adapters[i].macText, static_cast<uint32_t>(i)});
    return entries;
}

std::vector<CDlgNetIfaceEditState::Entry> CDlgNetIfaceEditState::AddressEntries(CNetworkSettings& settings,
                                                                               const std::string& adapterName)
{
    std::vector<Entry> entries;
    const uint16_t count = settings.GetInterfaceCount();
    for (uint16_t i = 0; i < count; ++i) {
        const IPv4Interface iface = settings.GetInterface(i);
        NICInfo adapter;
        if (settings.LookupNICForInterface(iface, &adapter) && adapter.adapterName == adapterName)
            entries.push_back({IPv4Text(iface.address), iface.address.Get()});
    }
    if (entries.empty())
        entries.push_back({GetLang().GetText(kNoAddressText), 0});
    return entries;
}

size_t CDlgNetIfaceEditState::SelectedAddress(const std::vector<Entry>& entries, uint32_t address)
{
    for (size_t i = entries.size(); i > 0; --i) {
        if (entries[i - 1].data == address)
            return i - 1;
    }
    return 0;
}

std::optional<uint32_t> CDlgNetIfaceEditState::ResultText(uint32_t result)
{
    switch (result) {
    case AAR_FAILED:
        ReportAssert("DlgNetIfaceEdit", __LINE__);
        return 1299;
    case AAR_UNCHANGED: return 1300;
    case AAR_ALREADY_PRESENT: return 1303;
    case AAR_OLD_MISSING: return 1302;
    case AAR_NEW_PRESENT: return 1301;
    case AAR_LAST_ADDRESS: return 1298;
    case AAR_BAD_MASK: return 1305;
    case AAR_BAD_HOST: return 1304;
    case AAR_DONE: return std::nullopt;
    default: return 1299;
    }
}

IPv4Interface CDlgNetIfaceEditState::NewInterface(const std::string& adapterName, IPv4 address, IPv4 mask)
{
    return IPv4Interface(adapterName, address, mask, IPv4(), IPv4(NetU32::FromOctets(255, 255, 255, 255)));
}
