#pragma once
// The older version lines that a version line accepts besides its own. Used as
// a multimap: the rows of one key stand together and keep their order.
#include <cstddef>
#include <cstdint>

struct CompatibleVersionRow {
    uint32_t line;     // host order, last two parts 0
    uint32_t accepted; // host order, last two parts 0
};

constexpr size_t kCompatibleVersionCount = 5;

extern const CompatibleVersionRow kCompatibleVersions[kCompatibleVersionCount];
