#pragma once
// One group's links in a routing-entry or schedule container: a conditional
// entry's action group and the groups its condition refers to. The root
// walks them to make routers members of those groups.
#include <cstdint>
#include <vector>

struct GroupLinkRecord {
    uint32_t group = 0;
    std::vector<uint32_t> linked;
};
