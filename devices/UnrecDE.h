#pragma once
// CUnrecDE: a DALI device that the system does not recognise. It keeps its
// identity and a small device image so that it is shown and saved, but it
// follows no frames and writes no default image.
#include <cstddef>
#include <cstdint>

#include "devices/BaseDaliDE.h"

class CUnrecDE : public CBaseDaliDE {
public:
    CUnrecDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    size_t GetMemorySize() const override;
    uint32_t DaliRx(uint32_t /*argument*/) override { return 0; }
    void SetE2Defaults() override {}
};
