#pragma once
// The routing and scheduler views' ten-second tick: the live data of the
// entries on screen is asked for, a live router's entry from its own router,
// a design entry through a "friend" router that holds the entry's group.
// Qt-free; the view calls it under the global system lock, the application
// root's lock and its observer lock.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/DiagnosticsTypes.h"

class CXEventBase;
class CXNode;

class RoutingEntryTimer {
public:
    static constexpr uint32_t kRequestOperation = 0x70800;
    static constexpr uint32_t kReplyOperation = 0x90800;
    // A design entry looks for no more friends once it has this many.
    static constexpr size_t kMaxFriends = 4;
    static constexpr DiagnosticsFeatureWord kTimerLog = 0x400000A;
    static constexpr DiagnosticsFeatureWord kFriendSearchLog = 10;

    // Where a tick's requests go. The default asks the entry itself
    // (CXNode::RequestData); a test records them.
    class Requests {
    public:
        virtual ~Requests() = default;
        // viaRouter: the friend router a design entry asks, none for a live
        // entry, which asks its own router.
        virtual void Request(CXEventBase& entry, CXNode* viaRouter) = 0;
    };

    struct Tick {
        // A build that simulates the routers: every entry only tells its
        // observers that it changed.
        bool simulated = false;
        // None: CXNode::RequestData.
        Requests* requests = nullptr;
        // The generator the friend rotation draws from; none: the process's
        // own, seeded once.
        std::mt19937* generator = nullptr;
    };

    static void ServeTick(const std::vector<CXNode*>& watched, CXNode* appRoot);
    static void ServeTick(const std::vector<CXNode*>& watched, CXNode* appRoot, const Tick& tick);

    // Whether the tick asks for an entry of this action code.
    static bool IsServedAction(uint8_t actionCode);
    // The group a design entry's friends must hold: the action's group for
    // the actions that act on a group by themselves, else the trigger's.
    static uint16_t FriendGroup(const CXEventBase& entry);
    // One fair bit: whether the first friend moves to the end. Any bit of a
    // Mersenne twister's output is even; a test against half of RAND_MAX
    // would not be, as glibc's rand reaches 2^31 - 1.
    static bool DrawRotation(std::mt19937& generator) { return (generator() & 1u) != 0; }

private:
    static void ServeDesignEntry(CXEventBase& entry, CXNode& appRoot, const Tick& tick, std::mt19937& generator);
};
