#pragma once
// The fixed address words, and the byte-order helpers that every address and
// version word goes through. Address and version words are kept in network byte
// order (most significant byte first in memory), as the model keeps every
// address and version field; equality and masks work on the stored form, but
// an ordering comparison must convert both words to host order first.
#include <bit>
#include <compare>
#include <cstdint>

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "words are either stored as they are or byte-swapped");

// A host-order number in its stored (network-order) form.
constexpr uint32_t ToNetworkWord(uint32_t host)
{
    if constexpr (std::endian::native == std::endian::big)
        return host;
    return (host >> 24) | ((host >> 8) & 0x0000FF00u) | ((host << 8) & 0x00FF0000u) | (host << 24);
}

// A stored (network-order) word as the host-order number.
constexpr uint32_t ToHostWord(uint32_t network) { return ToNetworkWord(network); }

// Orders two stored address or version words by their numeric value. Comparing
// the stored words themselves would order them by their last byte on a
// little-endian host.
constexpr std::strong_ordering CompareNetworkWords(uint32_t a, uint32_t b)
{
    return ToHostWord(a) <=> ToHostWord(b);
}

// Address words, stored form.
inline constexpr uint32_t kIPv4Any = ToNetworkWord(0x00000000);                // 0.0.0.0, also "unset"
inline constexpr uint32_t kIPv4Broadcast = ToNetworkWord(0xFFFFFFFF);          // 255.255.255.255
inline constexpr uint32_t kIPv4Loopback = ToNetworkWord(0x7F000001);           // 127.0.0.1
inline constexpr uint32_t kDefaultMulticastGroup = ToNetworkWord(0xEF000001);  // 239.0.0.1
inline constexpr uint32_t kClassCSubnetMask = ToNetworkWord(0xFFFFFF00);       // 255.255.255.0
inline constexpr uint32_t kDefaultRouterIPv4 = ToNetworkWord(0x0AFE0001);      // 10.254.0.1, a router not yet given one
inline constexpr uint32_t kDefaultRouterSubnetMask = ToNetworkWord(0xFF000000); // 255.0.0.0
inline constexpr uint32_t kRouterIdMask = ToNetworkWord(0x00FFFFFF);           // cuts the first octet off

// The 24-bit identity of a router (host order): its address without the first octet.
constexpr uint32_t GetRouterId(uint32_t ipv4) { return ToHostWord(ipv4) & ToHostWord(kRouterIdMask); }
