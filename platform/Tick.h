#pragma once
// Monotonic millisecond ticks. The 32-bit tick wraps after about 49.7 days, as
// the Windows one does: compare two of them only by unsigned difference.
#include <cstdint>

namespace platform {

uint64_t TickCount64();
inline uint32_t TickCount32() { return static_cast<uint32_t>(TickCount64()); }
// Whether the 32-bit tick now is at or past due, across the wrap.
inline bool IsTickDue(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

} // namespace platform
