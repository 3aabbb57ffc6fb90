/*
 * Opens one socket for each IPv4 address the network settings report for the primary adapter,
 * either multicast or plain UDP, and sends single datagrams through such sockets. The shorter
 * overloads use the process-wide settings, the longer ones those passed in. The two list builders
 * treat failure differently: a multicast socket that fails is left out, a UDP socket that fails
 * stays in the list.
 */
#include "comms/NIC.h"

#include "comms/MulticastSocket.h"
#include "comms/NetworkSettings.h"
#include "comms/SelectSet.h"
#include "comms/UDPSocket.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "platform/NetSocket.h"

namespace {

constexpr const char* kModule = "NIC";

std::vector<IPv4> AdapterAddresses(CNetworkSettings& settings)
{
    std::vector<IPv4> addresses;
    settings.GetPrimaryNICIPv4Addresses(addresses);
    return addresses;
}

} // namespace

size_t CNIC::GetAllMulticastSockets(MulticastSockets& list, IPv4 group)
{
    return GetAllMulticastSockets(list, group, NetworkSettings());
}

size_t CNIC::GetAllMulticastSockets(MulticastSockets& list, IPv4 group, CNetworkSettings& settings)
{
    list.clear();
    for (const IPv4 address : AdapterAddresses(settings)) {
        auto socket = std::make_unique<CMulticastSocket>();
        // A failed join counts as a failure too, and its socket is discarded at the end of this
        // pass. The list can therefore be shorter than the address list, or empty. No select set
        // is given, so the caller has to enter the sockets in one if it needs that.
        if (!socket->CreateMulticast(address, kMulticastPort, group, nullptr)) {
            ReportWSAError("CNIC::GetAllMulticastSockets");
            continue;
        }
        list.push_back(std::move(socket));
    }
    return list.size();
}

size_t CNIC::GetAllUDPSockets(UDPSockets& list, uint16_t port, SelectSet* set)
{
    return GetAllUDPSockets(list, port, set, NetworkSettings());
}

size_t CNIC::GetAllUDPSockets(UDPSockets& list, uint16_t port, SelectSet* set, CNetworkSettings& settings)
{
    list.clear();
    for (const IPv4 address : AdapterAddresses(settings)) {
        auto socket = std::make_unique<CUDPSocket>();
        if (!socket->Create(address, port)) {
            std::string text;
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "Failed to create socket %s:%u", IPv4ToString(address.Stored(), text).c_str(),
                     static_cast<unsigned>(port));
            ReportWSAError("CNIC::GetAllUDPSockets");
        } else {
            socket->SetSelectSet(set);
        }
        // Added even when Create failed, so entry i belongs to address i and the returned size is
        // the number of addresses, not of open sockets. Only opened sockets were entered in the
        // set.
        list.push_back(std::move(socket));
    }
    return list.size();
}

void CNIC::SendOne(CUDPSocket* socket, const uint8_t* bytes, uint16_t length, IPv4 destination, uint16_t port)
{
    if (socket == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    platform::NetAddress to;
    to.address = destination.Stored();
    to.port = port;
    const int sent = platform::NetSendTo(socket->GetHandle(), bytes, length, 0, to);
    // The cast keeps the comparison signed, so a negative result counts as a failure just as a
    // short send does. The failure is only logged; the caller isn't told.
    if (sent < static_cast<int>(length)) {
        std::string text;
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "SendToAll (%s:%d) failed with reason %d",
                 IPv4ToString(socket->GetAddress().Stored(), text).c_str(), static_cast<int>(socket->GetPort()),
                 platform::NetLastError());
    }
}
