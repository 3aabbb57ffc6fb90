#pragma once
// The values with which the PC describes its own side of the network: one
// IPv4 interface, the outcome of choosing one, one adapter with its
// interfaces, and the six-byte hardware address. All are plain copyable
// values without locks; addresses are network-order words, 0.0.0.0 meaning
// "no address".
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IPv4.h"

struct NetIfaceSelection;

// One IPv4 interface of the PC; every address is 0.0.0.0 when unset.
struct IPv4Interface {
    IPv4Interface() = default;
    IPv4Interface(std::string adapter, IPv4 interfaceAddress, IPv4 mask, IPv4 defaultGateway, IPv4 broadcastAddress);
    // The interface part of a selection, whatever its status.
    explicit IPv4Interface(const NetIfaceSelection& selection);

    // The broadcast address is not compared.
    bool operator==(const IPv4Interface& other) const;
    bool operator!=(const IPv4Interface& other) const { return !(*this == other); }

    IPv4 address;
    IPv4 netmask;
    IPv4 gateway;
    IPv4 broadcast;
    // Links the interface to its adapter.
    std::string adapterName;
};

// The status codes of a selection.
constexpr uint32_t NIS_SELECTED = 4091;
// The stored adapter is there but no longer has the stored address.
constexpr uint32_t NIS_ADDRESS_MISSING = 4092;
// An automatic choice found no interface with an address.
constexpr uint32_t NIS_NONE_USABLE = 4093;
// The stored adapter is not there, or the PC has no interface at all.
constexpr uint32_t NIS_ADAPTER_MISSING = 4094;
constexpr uint32_t NIS_UNSET = 4095;

// The outcome of choosing the interface for router communication.
struct NetIfaceSelection {
    static constexpr uint16_t kNoIndex = 4095;

    NetIfaceSelection() = default;
    // The interface, selected.
    explicit NetIfaceSelection(const IPv4Interface& selected) : iface(selected), status(NIS_SELECTED) {}

    // Any status but selected leaves no interface behind; automatic and index stay.
    void SetStatus(uint32_t code);
    uint32_t GetStatus() const { return status; }
    // An address under a status other than selected is an assertion report; the
    // part is returned all the same.
    IPv4Interface GetInterface() const;

    IPv4Interface iface;
    uint32_t status = NIS_UNSET;
    // Chosen automatically because no choice had been stored.
    bool automatic = false;
    // Position in the settings' interface list, where known.
    uint16_t index = kNoIndex;
};

// One network adapter of the PC with its IPv4 interfaces.
struct NICInfo {
    NICInfo() = default;
    // A copy carries the texts and the DHCP flag only: the interfaces belong to
    // the enumeration that found them, and assignment keeps the target's own.
    NICInfo(const NICInfo& other);
    NICInfo& operator=(const NICInfo& other);
    NICInfo(NICInfo&&) noexcept = default;
    NICInfo& operator=(NICInfo&&) noexcept = default;
    ~NICInfo() = default;

    // Same interfaces in the same order, same texts and DHCP flag: this decides
    // whether a new enumeration changed anything.
    bool operator==(const NICInfo& other) const;
    bool operator!=(const NICInfo& other) const { return !(*this == other); }

    // Held by pointer so that references into them survive moves of the record.
    IPv4Interface& AddInterface(const IPv4Interface& added);
    IPv4Interface& InsertInterfaceAtFront(const IPv4Interface& added);

    // Six two-digit lower-case hexadecimal numbers separated by colons.
    std::string macText;
    // The name the address commands know the adapter by.
    std::string friendlyName;
    // The adapter's identifier, matched against its interfaces' adapter name.
    std::string adapterName;
    std::string description;
    bool dhcpEnabled = false;
    // The first one holds the adapter's highest address.
    std::vector<std::unique_ptr<IPv4Interface>> interfaces;
};

// A six-byte hardware address.
class MACAddress {
public:
    static constexpr size_t kLength = 6;
    static constexpr size_t kTextLength = 17;

    MACAddress() = default;
    // Any length but six is an assertion report and gives the all-zero address.
    MACAddress(const uint8_t* bytes, size_t length);
    // "xx:xx:xx:xx:xx:xx" in either letter case; any other length is an
    // assertion report and gives the all-zero address, as does a part that is no
    // hexadecimal number.
    explicit MACAddress(const std::string& text);

    const std::array<uint8_t, kLength>& Bytes() const { return m_Bytes; }
    // Upper case, unlike the text of an adapter record.
    std::string Format() const;
    // "caption address" at the discovery feature's detail level.
    void Log(const char* caption) const;

    bool operator==(const MACAddress&) const = default;

private:
    std::array<uint8_t, kLength> m_Bytes{};
};

// 1 for a text with a '.', else 2 for one with a ':', else 0; an IPv4-mapped
// IPv6 text counts as IPv4.
int GetAddressFamily(const std::string& text);
