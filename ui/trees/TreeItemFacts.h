#pragma once
// What the look of a tree item is built from: a snapshot of its node taken
// under the global system lock. FromNode fills what the node answers; the
// rest (facts the model keeps elsewhere: the remembered router count, the
// router's counters, a condition's present value, a group's cluster entries,
// a device's serial-number clash, an emergency device's test result) the
// caller adds. The look rules read nothing else, so they run on plain values.
#include <cstdint>
#include <string>
#include <vector>

class CXNode;

struct TreeItemFacts {
    // One entry of the local root's cluster map for a group.
    struct ClusterEntry {
        std::string members; // the member values as text
        std::string routers; // the routers' addresses as text
    };

    // ---- From the node -----------------------------------------------------
    std::string fullName;
    std::string typeName;
    uint32_t family = 27;     // "none"
    uint32_t subFamily = 161; // "none"
    uint32_t nodeFlags = 0;
    uint32_t id = 0;
    bool isParent = false;
    bool isLive = false;
    uint32_t childCount = 0;
    uint32_t status = 0;        // the node status word
    uint32_t displayStatus = 0; // the display status bits
    uint32_t matchState = 0;
    bool hasMatchedNode = false;
    // Every ancestor has a partner (a node without parent: the node itself).
    bool ancestorsMatched = false;
    // The node is the application root or stands under it.
    bool inAppRoot = false;
    std::string matchedNodeName;
    // Asked only for the match states whose upload class depends on them.
    bool matchedConfigurationEqual = false;
    bool uploadable = false;
    int32_t imageIndex = 0;
    bool isLoadOrControlDevice = false;
    bool isUngrouped = false; // asked of load and control devices only
    bool hasPendingState = false;
    bool parentIsConditionsContainer = false;
    bool deviceStatusBit30 = false;
    bool isUnsynchronised = false;
    uint32_t emergencyState = 0;
    uint8_t statusFieldByte15 = 0; // byte 15 of the status field, 0 when shorter
    uint32_t originAddress = 0;    // network order, 0 when none
    // A sub-family-1 node that is a system root; a sub-family-3 node that is a router.
    bool isSystemRoot = false;
    bool isRouter = false;
    uint32_t routerDiscoFlags = 0; // host order

    // ---- Added by the caller ------------------------------------------------
    uint32_t rememberedRouterCount = 0; // the workgroup's profile entry; 0 when absent
    uint32_t routerCount = 0;           // the live node's router count
    uint32_t areCount = 0;              // a router's two counters, host order
    uint32_t freCount = 0;
    uint32_t routingEntriesWord = 0;    // word 0 of field 14 of the router's routing entries
    bool conditionMet = false;          // a condition's logic evaluates to 1 now
    int32_t durationTestResult = 0;     // an emergency device's last duration test
    // Filled only when the local root's cluster map is not empty.
    std::vector<ClusterEntry> clusterEntries;
    // The 1-based addresses of the subnet's devices that share this device's
    // serial number; empty when it is unique on its subnet.
    std::string sharedSerialAddresses;

    // The node's own answers. The caller holds the global system lock.
    static TreeItemFacts FromNode(const CXNode& node);
};
