#pragma once
// C617DE: the maker's LCD panel. The node keeps the panel's identity and its
// 256-byte memory image; the panel has no firmware model in the application,
// so it follows no frames of its line.
#include <cstddef>
#include <cstdint>

#include "devices/BaseDaliDE.h"

class CNodeFactory;

class C617DE : public CBaseDaliDE {
public:
    C617DE(uint32_t subFamily, uint32_t id, const CEntity* info);

    uint32_t DaliRx(uint32_t /*argument*/) override { return 0; }
    void SetE2Defaults() override;
    size_t GetMemorySize() const override;
};

// Registers C617DE for the sub-families whose node class it is.
void RegisterC617DENodeClass(CNodeFactory& factory);
