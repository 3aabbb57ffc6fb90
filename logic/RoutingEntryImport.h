#pragma once
// What one read of a routing document applies to every entry it adds: a group
// offset, the groups that keep their number under it, and a text put before
// every name. It lives only while the document is read.
#include <cstdint>
#include <string>
#include <vector>

class RoutingEntryImport {
public:
    // Added to trigger and action groups; 0 moves nothing.
    uint32_t offset = 0;
    // Put before every imported entry's name, with one blank between.
    std::string namePrefix;
    // Groups the offset leaves alone.
    std::vector<uint32_t> exclusions;

    bool IsExcluded(uint32_t group) const;
};
