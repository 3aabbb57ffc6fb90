#pragma once
// One record of the diagnostics report: a node and the checks it failed.
// The report keeps a list of them; whoever adds a record ORs the bits of the
// failed checks into it.
#include <cstdint>

class CXNode;

struct DiagnosticsRecord {
    CXNode* node = nullptr;
    uint32_t failedChecks = 0;
};
