#pragma once
// CDaliGenericDE: a DALI load without data of its own beyond the gear's
// standard variables (fluorescent and HID ballasts, LED drivers, converters,
// relays, blind controllers).
#include <cstddef>
#include <cstdint>

#include "devices/LoadIntDE.h"

class CNodeFactory;

class CDaliGenericDE : public CLoadIntDE {
public:
    CDaliGenericDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    size_t GetMemorySize() const override;
};

// Registers the DALI load classes (generic, dimmer, ballast) and the
// unrecognised DALI device with the node factory, for the sub-families whose
// node class they are.
void RegisterDaliLoadNodeClasses(CNodeFactory& factory);
