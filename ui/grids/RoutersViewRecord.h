#pragma once
// What the routers view shows of one discovered router: the fields of its
// discovery record it uses, in host order, with the node's own values beside
// them. The view reads it under the global system lock; the rules that make
// texts, colours and the sort order work on it alone.
#include <array>
#include <cstdint>
#include <string>

class CDiscoMsg;
class CXDomain;

struct RoutersViewRecord {
    // DiscoFlags bits the view reads.
    static constexpr unsigned kClusterMasterBit = 0;
    static constexpr unsigned kClientBit = 1; // another PC running this application
    static constexpr unsigned kWarningBit = 6;

    uint32_t discoFlags = 0;
    uint32_t appVersion = 0; // a.b.c.d, a in the most significant byte
    uint32_t time = 0;       // the router's clock
    uint32_t serialNumber = 0;
    uint32_t address = 0; // IPv4 words, the first octet most significant
    uint32_t subnetMask = 0;
    uint32_t clusterMask = 0;
    std::array<uint8_t, 6> mac{};
    uint32_t gateway = 0;
    uint32_t broadcast = 0;
    uint32_t multicast = 0;
    uint32_t primaryMaster = 0;
    uint32_t secondaryMaster = 0;
    uint32_t timeStamp = 0; // 0: none
    uint32_t buildTime = 0;
    uint8_t marker = 0;
    uint16_t clusterCommsPort = 0;
    uint32_t warnings = 0;
    uint32_t routerId = 0;
    std::string name;
    std::string hostName;

    // Of the router node, not of its record.
    int32_t integrity = 0;
    uint64_t uniqueId = 0;
    uint32_t firmwareField = 0; // the node's field 7
    const void* node = nullptr; // the router node; orders the stored-layout sort

    bool HasFlag(unsigned bit) const { return (discoFlags >> bit & 1u) != 0; }

    // The fields of a discovery record; the node's values stay as they are.
    void ReadFrom(const CDiscoMsg& record);
    // The router node's record and values; the caller holds the global
    // system lock and has checked that the node is alive.
    static RoutersViewRecord Of(const CXDomain& router);
};
