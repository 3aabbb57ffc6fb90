#pragma once
// What a DALI device asks of the DALI subnet it lives on: the least interface
// of the subnet's line engine that the device classes call. The DALI subnet
// implements it; tests give a recording stand-in in its place.
#include <cstdint>

#include "devices/Operation.h"

class CXNode;
class CBaseDaliDE;

// The 24-byte stored message of the line engine.
struct DaliMessage {
    uint16_t kind = 0;
    uint16_t value = 0;
    uint32_t data = 0;
    uint32_t levelKind = 0;
    uint32_t colour1 = 0;
    uint32_t colour2 = 0;
    uint32_t mode = 5;
};
static_assert(sizeof(DaliMessage) == 24, "the line engine's stored message");

class IDaliSubnet {
public:
    virtual ~IDaliSubnet() = default;

    // Puts a short address (below 65; 64 = an operation without device) into
    // the pending list in descending priority order.
    virtual void QueueDevice(uint8_t shortAddress, uint32_t priority) = 0;
    // Queues one frame (with the enabling frames an extended command needs);
    // the number of frames queued.
    virtual uint32_t SendDaliFrame(uint32_t flags, uint8_t address, uint32_t command) = 0;
    // Starts a discovery of that kind (4 = resolve the address) on the address.
    virtual void DoRefresh(uint32_t kind, uint8_t shortAddress) = 0;
    // Whether the device at the address (255 none) is in its test state.
    virtual bool IsDeviceInState(uint8_t shortAddress) = 0;
    // Writes an event word to the subnet's history.
    virtual void ReportEvent(uint32_t code, uint16_t parameter) = 0;
    // Remembers a device's serial number for its node id.
    virtual void AddSerialNodeId(CXNode* device, uint32_t nodeId) = 0;
    // Stores the device's pending modifier unless a higher-priority one is stored.
    virtual void StoreModifier(uint8_t shortAddress, const DaliMessage& message) = 0;
    // Drops a stored fade acceleration of a group; true when one was dropped.
    virtual bool CancelAcceleration(uint32_t group) = 0;
    virtual bool GetSettingsBit6() const = 0;
    virtual bool GetSettingsBit7() const = 0;
    // Adds a 4-byte DALI frame record to the subnet's history.
    virtual void LogDaliFrame(const uint8_t* record) = 0;
    // The scene panel's colour seen on the line (0 = not known).
    virtual void SetCorvantisColour(uint16_t x, uint16_t y, uint16_t mirek) = 0;
    // The scene panel's colour the subnet recorded last; each part 0 when not
    // known (a subnet that records none answers so).
    virtual void GetCorvantisColour(uint16_t& x, uint16_t& y, uint16_t& mirek) const
    {
        x = 0;
        y = 0;
        mirek = 0;
    }
    // The next pass over the pending devices starts again at the subnet's own entry.
    virtual void RequestRescan() = 0;
    // A new transaction of the line engine for the device; the caller owns
    // it. Null when the engine cannot make it.
    virtual COperation* CreateOperation(const OperationRequest& request, CBaseDaliDE& device) = 0;

    // ---- What the operations ask of their line ----
    // Reply slot n of the transaction just completed (n <= 19); 258 past the last reply.
    virtual uint32_t GetReply(uint32_t index) const = 0;
    // The first of the first n replies that is not data, else the n-th; 258
    // when fewer than n replies came or n is 0.
    virtual uint32_t FindFailedReply(uint32_t count) const = 0;
    // What runs on the line (0 nothing, 1 searching, 2 querying an address, 3 reading device data).
    virtual void SetOperationProgress(uint32_t kind, uint8_t address) = 0;
    // The line's configured number of addresses (1..64).
    virtual uint32_t GetLineSystemSize() const = 0;
    // The line's child at the address; null when there is none.
    virtual CXNode* GetLineChild(uint8_t address) const = 0;
    // The line's node id, for logs (shown plus one).
    virtual uint32_t GetLineId() const = 0;
    // Takes the child at the address off the line (the caller destroys it):
    // the engine forgets the address's pending work. Null when there is none.
    virtual CXNode* RemoveLineChild(uint8_t address) = 0;
    // The physical selection found the device at the short address.
    virtual void PhysicalSelectionFound(uint8_t address) = 0;
    // The model follows a re-addressing on the line: the child at a moves to
    // b and the child at b to c, without touching the devices again.
    virtual void SwapLineChildIds(uint32_t a, uint32_t b, uint32_t c) = 0;
};
