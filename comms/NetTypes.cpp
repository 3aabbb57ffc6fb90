#include "comms/NetTypes.h"

#include <cctype>
#include <cstdio>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "NetTypes";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

} // namespace

// ---- IPv4Interface ---------------------------------------------------------------------

IPv4Interface::IPv4Interface(std::string adapter, IPv4 interfaceAddress, IPv4 mask, IPv4 defaultGateway,
                             IPv4 broadcastAddress)
    : address(interfaceAddress), netmask(mask), gateway(defaultGateway), broadcast(broadcastAddress),
      adapterName(std::move(adapter))
{
}

bool IPv4Interface::operator==(const IPv4Interface& other) const
{
    return address == other.address && netmask == other.netmask && gateway == other.gateway &&
           adapterName == other.adapterName;
}

IPv4Interface::IPv4Interface(const NetIfaceSelection& selection) : IPv4Interface(selection.iface) {}

// ---- NetIfaceSelection -----------------------------------------------------------------

void NetIfaceSelection::SetStatus(uint32_t code)
{
    status = code;
    iface = IPv4Interface();
}

IPv4Interface NetIfaceSelection::GetInterface() const
{
    if (status != NIS_SELECTED && iface.address != IPv4())
        ReportAssert(kModule, __LINE__);
    return iface;
}

// ---- NICInfo ---------------------------------------------------------------------------

NICInfo::NICInfo(const NICInfo& other)
    : macText(other.macText), friendlyName(other.friendlyName), adapterName(other.adapterName),
      description(other.description), dhcpEnabled(other.dhcpEnabled)
{
}

NICInfo& NICInfo::operator=(const NICInfo& other)
{
    if (this != &other) {
        macText = other.macText;
        friendlyName = other.friendlyName;
        adapterName = other.adapterName;
        description = other.description;
        dhcpEnabled = other.dhcpEnabled;
    }
    return *this;
}

bool NICInfo::operator==(const NICInfo& other) const
{
    if (interfaces.size() != other.interfaces.size())
        return false;
    for (size_t i = 0; i < interfaces.size(); ++i) {
        if (*interfaces[i] != *other.interfaces[i])
            return false;
    }
    return macText == other.macText && friendlyName == other.friendlyName && adapterName == other.adapterName &&
           description == other.description && dhcpEnabled == other.dhcpEnabled;
}

IPv4Interface& NICInfo::AddInterface(const IPv4Interface& added)
{
    interfaces.push_back(std::make_unique<IPv4Interface>(added));
    return *interfaces.back();
}

IPv4Interface& NICInfo::InsertInterfaceAtFront(const IPv4Interface& added)
{
    interfaces.insert(interfaces.begin(), std::make_unique<IPv4Interface>(added));
    return *interfaces.front();
}

// ---- MACAddress ------------------------------------------------------------------------

MACAddress::MACAddress(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length != kLength) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (size_t i = 0; i < kLength; ++i)
        m_Bytes[i] = bytes[i];
}

MACAddress::MACAddress(const std::string& text)
{
    if (text.size() != kTextLength) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::array<uint8_t, kLength> bytes{};
    for (size_t i = 0; i < kLength; ++i) {
        const size_t at = i * 3;
        const int high = HexDigit(text[at]);
        const int low = HexDigit(text[at + 1]);
        if (high < 0 || low < 0 || (i + 1 < kLength && text[at + 2] != ':')) {
            // A malformed text gives no half-read address.
            ReportAssert(kModule, __LINE__);
            return;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    m_Bytes = bytes;
}

std::string MACAddress::Format() const
{
    char text[kTextLength + 1];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m_Bytes[0], m_Bytes[1], m_Bytes[2], m_Bytes[3],
                  m_Bytes[4], m_Bytes[5]);
    return text;
}

void MACAddress::Log(const char* caption) const
{
    DIAG_LOG(DF_DISCO, DL_DETAIL, 0, "%s %s", caption != nullptr ? caption : "", Format().c_str());
}

// ---- Address family --------------------------------------------------------------------

int GetAddressFamily(const std::string& text)
{
    if (text.find('.') != std::string::npos)
        return 1;
    if (text.find(':') != std::string::npos)
        return 2;
    return 0;
}
