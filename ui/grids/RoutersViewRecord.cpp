/*
 * Copies a router's discovery record and node values into a plain row, so that sorting and
 * formatting need not read the live node. Of starts from a default row, lets ReadFrom fill the
 * record's part and then adds the node's part. Most fields come through accessors, the others from
 * fixed byte offsets.
 */
#include "ui/grids/RoutersViewRecord.h"

#include <cstring>

#include "comms/DiscoMsg.h"
#include "system/XDomain.h"

namespace {

uint32_t WordAt(const uint8_t* bytes, size_t offset)
{
    // Builds the word most significant byte first, whatever the host's order: 05 01 00 02 gives
    // 0x05010002. The casts keep a high first byte from being shifted into an int's sign bit.
    return static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

// A text that ends at its terminator or, without one, at its field's end.
std::string TextAt(const uint8_t* bytes, size_t offset, size_t size)
{
    const auto* start = reinterpret_cast<const char*>(bytes + offset);
    // The search stops after size bytes, so an unterminated text cannot run into the next field.
    const void* end = std::memchr(start, 0, size);
    return std::string(start, end ? static_cast<const char*>(end) - start : size);
}

} // namespace

void RoutersViewRecord::ReadFrom(const CDiscoMsg& record)
{
    const uint8_t* bytes = record.Bytes();
    discoFlags = record.GetDiscoFlags().Get();
    appVersion = record.GetAppVersion().Get();
    time = record.GetTime();
    serialNumber = record.GetSerialNumber();
    address = record.GetIPv4Address().Get();
    subnetMask = record.GetSubnetMask().Get();
    clusterMask = record.GetClusterMask().Get();
    std::memcpy(mac.data(), bytes + 72, mac.size());
    gateway = record.GetGateway().Get();
    broadcast = record.GetBroadcastAddress().Get();
    multicast = record.GetMulticastAddress().Get();
    primaryMaster = record.GetPrimaryMasterAddress().Get();
    secondaryMaster = record.GetSecondaryMasterAddress().Get();
    timeStamp = WordAt(bytes, 212);
    buildTime = record.GetBuildTime();
    marker = record.GetMarkerByte();
    clusterCommsPort = record.GetClusterCommsPort();
    warnings = record.GetWarnings().Get();
    routerId = record.GetRouterId();
    name = TextAt(bytes, 320, CDiscoMsg::kWorkgroupNameSize);
    hostName = TextAt(bytes, 384, CDiscoMsg::kRouterNameSize);
}

RoutersViewRecord RoutersViewRecord::Of(const CXDomain& router)
{
    RoutersViewRecord row;
    row.ReadFrom(router.GetDiscoMsg());
    row.integrity = router.GetIntegrity();
    row.uniqueId = router.GetUniqueID();
    row.firmwareField = router.GetSoftwareVersion();
    // A plain pointer, not ownership: the node may die while the row lives on.
    row.node = &router;
    return row;
}
