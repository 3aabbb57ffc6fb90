#pragma once
// The system message record: a packed run of 32-bit words, at most 1500 bytes.
// Word 0 is the header; address words, range-end words, the operation word, the
// operation data word and the time-stamp word follow; the rest is payload.
#include <array>
#include <cstddef>
#include <cstdint>

using SysXMsg = uint32_t; // one word of a message; a message is an array of them

constexpr size_t SYSXMSGSIZE_MAX = 1500;
constexpr size_t SYSXMSGSIZE_MIN = 4;
constexpr size_t kSysXMsgMaxWords = SYSXMSGSIZE_MAX / 4;
constexpr size_t kSysXMaxAddressWords = 10;

// A buffer that can hold any message; builders rely on this capacity.
using SysXMsgBuffer = std::array<SysXMsg, kSysXMsgMaxWords>;

// Header word bits.
constexpr uint32_t SYSX_HDR_LENGTH = 0x7FF;             // 0-10: length in bytes, header included
constexpr uint32_t SYSX_HDR_SOURCE_FIELD = 0x7800;      // 11-14: always 15 on messages built or received
constexpr uint32_t SYSX_HDR_WHOLE_FIELDS = 1u << 16;
constexpr uint32_t SYSX_HDR_SEND_BRENIKNET = 1u << 17;  // destination bit 4
constexpr uint32_t SYSX_HDR_HANDLED_COMMAND = 1u << 18;
constexpr uint32_t SYSX_HDR_COMPRESSED = 1u << 19;
constexpr uint32_t SYSX_HDR_HAS_DATA = 1u << 21;
constexpr uint32_t SYSX_HDR_HAS_OPERATION = 1u << 22;
constexpr uint32_t SYSX_HDR_SEND_INTERNAL = 1u << 23;   // destination bit 0
constexpr uint32_t SYSX_HDR_SEND_ROUTERS = 1u << 24;    // destination bit 1
constexpr uint32_t SYSX_HDR_SEND_CLIENTS = 1u << 25;    // destination bit 2
constexpr uint32_t SYSX_HDR_SEND_CLIENT = 1u << 26;     // destination bit 3
constexpr uint32_t SYSX_HDR_GROUP = 1u << 27;
constexpr uint32_t SYSX_HDR_LOCAL_ORIGIN = 1u << 28;
constexpr uint32_t SYSX_HDR_IN_HISTORY = 1u << 29;
constexpr uint32_t SYSX_HDR_HAS_TIMESTAMP = 1u << 30;
constexpr uint32_t SYSX_HDR_ADDRESS_FOLLOWS = 1u << 31;

// Address word bits.
constexpr uint32_t SYSX_ADDR_MORE = 1u << 31;
constexpr uint32_t SYSX_ADDR_RANGE = 1u << 30;
constexpr uint32_t SYSX_ADDR_ROUTER_MASK = 0x00FFFFFF; // level 1
constexpr uint32_t SYSX_ADDR_NODE_MASK = 0x3FFFFFFF;   // levels 2 and deeper

// Values that address every node of a level.
constexpr uint32_t SYSX_BROADCAST = 0xFFFF;
constexpr uint32_t SYSX_BROADCAST_WIDE = 0x3FFFFFFF;

// Level-2 values that address a router's containers instead of a subnet.
enum SysXPseudoSubnet : uint32_t {
    SysXPseudoSubnetGroups = 0xFFFB,
    SysXPseudoSubnetConditions = 0xFFFC,
    SysXPseudoSubnetRoutingEntries = 0xFFFD,
    SysXPseudoSubnetScheduler = 0xFFFE,
};

// The destination set: five bits, stored in header bits 23-26 and 17.
enum SysXDestination : uint32_t {
    Send_NoWhere = 0,
    Send_Internal = 1u << 0,
    Send_Routers = 1u << 1,
    Send_Clients = 1u << 2,
    Send_Client = 1u << 3,
    Send_BrenikNetClients = 1u << 4,
};

constexpr uint32_t SysXMakeOperation(uint32_t cmd, uint32_t parameter)
{
    return (cmd << 16) | (parameter & 0xFFFF);
}
