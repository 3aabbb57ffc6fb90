/*
 * Converts a UdpPrefix between host-order words and its 16 wire bytes, swapping words 0 and 1
 * only.
 */
#include "system/UdpPrefix.h"

#include <cstring>

#include <arpa/inet.h>

void UdpPrefixToNetwork(UdpPrefix& prefix)
{
    prefix.words[0] = htonl(prefix.words[0]);
    prefix.words[1] = htonl(prefix.words[1]);
}

void UdpPrefixToHost(UdpPrefix& prefix)
{
    prefix.words[0] = ntohl(prefix.words[0]);
    prefix.words[1] = ntohl(prefix.words[1]);
}

void UdpPrefix::ToWire(uint8_t* bytes) const
{
    // The swap runs on a copy, so the caller's prefix stays in host order.
    UdpPrefix wire = *this;
    UdpPrefixToNetwork(wire);
    std::memcpy(bytes, wire.words, kSize);
}

UdpPrefix UdpPrefix::FromWire(const uint8_t* bytes)
{
    UdpPrefix prefix;
    std::memcpy(prefix.words, bytes, kSize);
    UdpPrefixToHost(prefix);
    return prefix;
}
