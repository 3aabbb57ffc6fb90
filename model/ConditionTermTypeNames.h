#pragma once
// Names of the condition-term type codes, the type code that a condition term
// carries in version 4.2x design files. The codes and the node kinds of the terms
// are two numberings: code 0 is the condition reference, node kind 28.
#include <cstddef>
#include <cstdint>

struct ConditionTermTypeRow {
    const char* name;
    int32_t termKind; // sub-family number of the term's node kind
};

constexpr size_t kConditionTermTypeCount = 10;

// Row n names type code n.
extern const ConditionTermTypeRow kConditionTermTypeNames[kConditionTermTypeCount];
