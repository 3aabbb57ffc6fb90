#pragma once
// The result codes the address space can answer a bus call with, and the
// D-Bus error name each goes out as. A code without a name of its own goes
// out as the generic failure.
#include <cstddef>
#include <cstdint>

struct OpcBusErrorRow {
    uint32_t code;
    const char* name;
};

constexpr uint32_t kOpcUnknownItemId = 0xC0040007; // OPC_E_UNKNOWNITEMID
constexpr uint32_t kOpcInvalidPid = 0xC0040203;    // OPC_E_INVALID_PID
constexpr uint32_t kOpcBadRights = 0xC0040006;     // OPC_E_BADRIGHTS
constexpr uint32_t kOpcBadType = 0xC0040004;       // OPC_E_BADTYPE
constexpr uint32_t kOpcFail = 0x80004005;          // E_FAIL

constexpr size_t kOpcBusErrorCount = 5;
extern const OpcBusErrorRow kOpcBusErrorNames[kOpcBusErrorCount];

// The error name of the code; the name of E_FAIL for a code not in the table.
const char* OpcBusErrorName(uint32_t code);
