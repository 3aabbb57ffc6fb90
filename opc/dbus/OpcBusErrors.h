#pragma once
// The result codes the address space can answer a bus call with, each with
// the D-Bus error name it goes out as. A code not in the table goes out as the
// generic failure.
#include <cstddef>
#include <cstdint>

struct OpcBusErrorRow {
    uint32_t code;
    const char* name;
};

constexpr size_t kOpcBusErrorCount = 7;
extern const OpcBusErrorRow kOpcBusErrorNames[kOpcBusErrorCount];

// The error name of the code; that of E_FAIL for a code not in the table.
const char* OpcBusErrorName(uint32_t code);
