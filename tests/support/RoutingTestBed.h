#pragma once
// The fixture of the routing tests: root (a capturing root) -> a design local
// domain (a CXDomain with the Design flag, the root's local domain) at a
// settable IPv4 address -> its routing-entry container (a CXEvents at 0xFFFD,
// no thread started: every message is handled at once on the caller's thread).
// The root keeps every message the container and its entries send or queue.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "model/WfmAction.h"
#include "tests/support/StandInNodes.h"

class CNodeFactory;
class CXDomain;
class CXEvent;
class CXEvents;

namespace routingtest {

// One captured message taken apart.
struct DecodedMessage {
    bool hasOperation = false;
    uint16_t command = 0;
    uint16_t parameter = 0;
    bool group = false;              // a group-addressed message
    uint32_t groupNumber = 0;        // its group
    std::vector<uint32_t> address;   // the address words (host order)
    bool hasData = false;
    uint32_t data = 0;               // the Operation data word
    std::vector<uint8_t> payload;
    uint32_t destinations = 0;
};
// False when the message does not parse.
bool Decode(const standin::CapturedMessage& message, DecodedMessage& out);

// One queued message with its action record read back.
struct Sent {
    DecodedMessage message;
    WfmAction record;
};

// Adds the routing container's and the entry kinds' product records beside
// the stand-in products already there, and registers the logic classes.
void AddRoutingKinds(CNodeFactory& factory);

// The scene word of a group, block, scene and action code.
uint32_t Word(uint16_t group, uint8_t block, uint8_t scene, uint8_t code);

// The last scene each group and block recalled, as a test has the groups
// answer through the last-scene query; 0xFFFF for none.
std::map<std::pair<uint16_t, uint8_t>, uint16_t>& LastScenes();
uint16_t LastSceneStandIn(CXNode* groups, uint16_t group, uint8_t block);

class RoutingBed {
public:
    static constexpr uint32_t kDefaultAddress = 0xC0A80114; // 192.168.1.20
    // AddEntry's options argument that keeps the options SetDefaults gave.
    static constexpr uint32_t kDefaultOptions = 0xFFFFFFFF;

    // designFlag: the container carries node flag bit 2 (this program runs the router).
    explicit RoutingBed(bool designFlag = true, uint32_t ipv4 = kDefaultAddress);
    ~RoutingBed();
    RoutingBed(const RoutingBed&) = delete;
    RoutingBed& operator=(const RoutingBed&) = delete;

    // A routing entry of the kind made by the node factory, its defaults set,
    // then the words given, added to the container (null when it was refused).
    CXEvent* AddEntry(uint32_t kind, uint32_t id, uint32_t trigger, uint32_t action,
                      uint32_t options = kDefaultOptions);

    // AddEntry at the next free id of the bed's own count (from 2, after the
    // built-in entries); null when it was refused.
    CXEvent* NextEntry(uint32_t kind, uint32_t trigger, uint32_t action, uint32_t options = kDefaultOptions);
    // A SysXAction message (parameter as given) addressed to the container,
    // carrying the record, handed to the container's MessageFromQ.
    void Route(const WfmAction& record, uint16_t parameter = 14);
    // The same with any payload and Operation (none when withOperation is false).
    void Deliver(const void* payload, uint16_t size, uint16_t command, uint16_t parameter,
                 bool withOperation = true);

    // A record with the scene word (group, block, scene, action code) and the routable bit.
    static WfmAction Action(uint16_t group, uint8_t block, uint8_t scene, uint8_t code, bool routable = true);

    // The messages queued into the root's queue, in order.
    std::vector<standin::CapturedMessage> Queued() const;
    std::vector<DecodedMessage> QueuedDecoded() const;
    // The queued messages of the command, each with the action record its payload holds.
    std::vector<Sent> QueuedWithCommand(uint16_t command) const;
    std::vector<Sent> QueuedActions() const;
    void ClearSent() { tree.Sent().clear(); }

    bool registered;
    standin::StandInTree tree;
    CXDomain* design = nullptr;
    CXEvents* events = nullptr;

private:
    uint32_t m_NextId = 2;
};

} // namespace routingtest
