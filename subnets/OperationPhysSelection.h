#pragma once
// COperationPhysSelection: the standard physical selection. Entering saves
// every device's level in scene 15 and dims all to a common level so that the
// lamp being worked on can be found; looking asks which device was selected;
// leaving recalls the saved levels.
#include <cstdint>

#include "devices/Operation.h"

class COperationPhysSelection : public COperation {
public:
    static constexpr uint32_t kStateEnter = 1;
    static constexpr uint32_t kStateLook = 2;
    static constexpr uint32_t kStateLeave = 3;

    COperationPhysSelection(IDaliSubnet* subnet, uint32_t startState);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;
};
