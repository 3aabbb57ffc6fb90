#pragma once
// One record of the grouping report: a node, its kind bits, a list of 32-bit
// values (group numbers, or the input condition types of a control device's
// keys), a group number and a text. Routing entries give their trigger or
// action group in group, no values, and say which of the two it is in text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CXNode;

struct GroupingRecord {
    GroupingRecord() = default;
    // A record for the node with zero kind and group, no values and an empty text.
    explicit GroupingRecord(CXNode* forNode) : node(forNode) {}
    GroupingRecord(CXNode* forNode, uint32_t kindBits, std::vector<uint32_t> valueList)
        : node(forNode), kind(kindBits), values(std::move(valueList))
    {
    }

    CXNode* node = nullptr;
    uint32_t kind = 0;
    std::vector<uint32_t> values;
    uint32_t group = 0;
    std::string text;
};
