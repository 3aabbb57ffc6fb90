#pragma once
// One record of the diagnostics report: a node and the checks it failed.
// The report keeps a list of them; whoever adds a record ORs the bits of the
// failed checks into it (8: the node closes a circle of redirects), and may
// say more in the texts and numbers.
#include <cstdint>
#include <string>
#include <vector>

class CXNode;

struct DiagnosticsRecord {
    DiagnosticsRecord() = default;
    // A record for the node with empty texts and zero numbers.
    explicit DiagnosticsRecord(CXNode* forNode) : node(forNode) {}
    DiagnosticsRecord(CXNode* forNode, uint32_t checks) : node(forNode), failedChecks(checks) {}

    CXNode* node = nullptr;
    uint32_t failedChecks = 0;
    std::string text;
    std::string detail;
    uint32_t value = 0;
    uint32_t count = 0;
    std::vector<uint32_t> values;
    // The other party of the finding (a condition's mismatched source), when there is one.
    CXNode* associated = nullptr;
};
