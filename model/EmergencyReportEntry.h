#pragma once
// One line of an emergency report: the emergency unit and the code of what
// matched, with the bits of the report's option word: one outcome bit (1
// passed, 2 failed, 4 in progress, 0x2000 no result), the test bit (8 function
// test, 0x10 duration test) and at most one age-window bit.
#include <cstdint>

class CXNode;

struct EmergencyReportEntry {
    CXNode* device = nullptr;
    uint32_t code = 0;
};
