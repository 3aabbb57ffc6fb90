#pragma once
// CEthernetOutput: the routing entries' Ethernet outputs while no text-protocol
// server runs (the server sends them itself, from its own sockets and
// connections): one datagram from a socket of its own, or the bytes over a
// TCP connection made for them.
#include <cstddef>
#include <cstdint>

class CEthernetOutput {
public:
    // How long a TCP connection may take before the send gives up.
    static constexpr int kConnectTimeoutMs = 2000;

    // ipv4 and port in host order. True when every byte went out.
    static bool AVSendMsgViaUDP(const uint8_t* bytes, size_t length, uint32_t ipv4, uint16_t port);
    static bool AVSendMsgViaTCP(const uint8_t* bytes, size_t length, uint32_t ipv4, void* replyContext,
                                uint16_t port, bool connect);

    // Which destinations a send may reach (all when none is installed); a
    // refused destination is logged and nothing is sent. Tests allow only loopback.
    using DestinationFilter = bool (*)(uint32_t ipv4);
    static void SetDestinationFilter(DestinationFilter filter);
};
