#pragma once
// Answers that the node core needs of subsystems built later: each is
// installed by its subsystem when it exists (tests install stand-ins) and has
// a neutral answer until then.
#include <cstdint>

class CXMsg;
class CXNode;

// The local node's IPv4 address word: the sender word of every sent message;
// 0 until installed.
using LocalNodeAddressQuery = uint32_t (*)();
void SetLocalNodeAddressQuery(LocalNodeAddressQuery query);
uint32_t GetLocalNodeAddress();

// The grid views' edit state: set while an offline scene edit is under way;
// scene calls with fixed or constant light are not sent meanwhile.
bool IsOfflineSceneEditActive();
void SetOfflineSceneEditActive(bool on);

// What a node asks of its system root, which stands on a floor above the node
// core; the root's floor installs these at start-up. Until then nothing is
// queued and no router is reachable.
struct NodeRootServices {
    // Queues the message on the root's own queue.
    void (*queueMessage)(CXNode* root, const CXMsg& msg) = nullptr;
    // The first router of the root that can be reached; null when none can.
    CXNode* (*firstReachableRouter)(CXNode* root) = nullptr;
};
void SetNodeRootServices(const NodeRootServices& services);
const NodeRootServices& GetNodeRootServices();
