#pragma once
// One file or folder left out of the error-report package, kept in the user
// profile's entry "Error reporting excluded items" as {"type": number, "name": text}.
#include <cstdint>
#include <string>

struct ExclusionItem {
    uint32_t type = 0; // 0 for the two default items
    std::string name;  // relative to the folders inside the repository
};
