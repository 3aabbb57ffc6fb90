#pragma once
// The main window's keyboard accelerators: the key combinations and the
// command each one issues.
#include <cstdint>
#include <vector>

struct Accelerator {
    const char* keys; // a portable key-sequence text, one key combination
    int32_t commandId;
};

class CAccelerators {
public:
    // One row per key combination; a command reached by two keys has two rows.
    static const std::vector<Accelerator>& Table();
};
