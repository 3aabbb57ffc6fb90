#pragma once
// COperationPollLux: one QUERY ACTUAL LEVEL of a panel's light sensor; the
// device keeps the answer.
#include <cstdint>

#include "devices/Operation.h"

class COperationPollLux : public COperation {
public:
    static constexpr uint32_t kStateQuery = 1;

    COperationPollLux(CBaseDaliDE* device, IDaliSubnet* subnet);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;
};
