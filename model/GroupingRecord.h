#pragma once
// One record of the grouping report: a node, its kind bits and a list of
// 32-bit values (group numbers, or the input condition types of a control
// device's keys).
#include <cstdint>
#include <vector>

class CXNode;

struct GroupingRecord {
    CXNode* node = nullptr;
    uint32_t kind = 0;
    std::vector<uint32_t> values;
};
