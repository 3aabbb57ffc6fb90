#pragma once
// COperationDeleteAction: a device's configuration leaves the line. The
// device loses its short address (an EnOcean switch is reset instead) and its
// node is taken off the line.
#include <cstdint>

#include "devices/Operation.h"

class COperationDeleteAction : public COperation {
public:
    static constexpr uint32_t kStateReset = 1;
    static constexpr uint32_t kStateRemoveAddress = 2;

    COperationDeleteAction(CBaseDaliDE* device, IDaliSubnet* subnet);

    // May destroy the device that owns the operation, and then the operation
    // itself: the caller must not use the operation after the call.
    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;
};
