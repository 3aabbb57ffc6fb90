#pragma once
// One socket per network adapter of the computer, and one datagram sent
// through all of them, so that a broadcast or multicast reaches every attached
// network. The lists belong to the caller (discovery, the diagnostics reader),
// which rebuilds them whenever the adapters change; the functions keep no
// state of their own. The adapters are those of the given network settings,
// the process-wide ones unless a caller names others.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/IPv4.h"

class CMulticastSocket;
class CNetworkSettings;
class CUDPSocket;
struct SelectSet;

class CNIC {
public:
    static constexpr uint16_t kMulticastPort = 60009;

    using MulticastSockets = std::vector<std::unique_ptr<CMulticastSocket>>;
    using UDPSockets = std::vector<std::unique_ptr<CUDPSocket>>;

    // One multicast socket in the group for every adapter that has an
    // address; an adapter whose socket cannot be made is left out. Answers
    // the list's size.
    static size_t GetAllMulticastSockets(MulticastSockets& list, IPv4 group);
    static size_t GetAllMulticastSockets(MulticastSockets& list, IPv4 group, CNetworkSettings& settings);
    // One UDP socket on the port for every adapter that has an address,
    // entered in the set when given. A socket that cannot be made stays in
    // the list but not in the set: sends through it fail and are logged.
    static size_t GetAllUDPSockets(UDPSockets& list, uint16_t port, SelectSet* set);
    static size_t GetAllUDPSockets(UDPSockets& list, uint16_t port, SelectSet* set, CNetworkSettings& settings);
    // Sends the bytes through every socket of the list to the destination
    // (address word in network order, port in host order); a send that falls
    // short is logged and the next socket goes on. Always true.
    template <class Socket>
    static bool SendToAll(const std::vector<std::unique_ptr<Socket>>& list, const uint8_t* bytes, uint16_t length,
                          IPv4 destination, uint16_t port)
    {
        for (const auto& socket : list)
            SendOne(socket.get(), bytes, length, destination, port);
        return true;
    }

private:
    static void SendOne(CUDPSocket* socket, const uint8_t* bytes, uint16_t length, IPv4 destination, uint16_t port);
};
