#pragma once
// The names of a router's ping status values. No window shows them; they fix
// the numbering of the statuses that a router node keeps.
#include <cstddef>
#include <cstdint>

// The status of a router's last ping result, 0 to 8 (1 echoed, 4 timed out, 5 failed).
using PingStatus = uint32_t;

constexpr size_t kPingStatusCount = 9;

// Entry s names status s; a status above 8 has no name.
extern const char* const kPingStatusNames[kPingStatusCount];
