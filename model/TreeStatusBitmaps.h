#pragma once
// The status pictures that the project trees draw beside their items: the bitmap
// resource loaded into each slot when the main frame is built. The trees pick a
// slot by the node's state flags.
#include <cstddef>
#include <cstdint>

// A slot with this resource is never loaded nor drawn.
constexpr uint32_t kNoBitmapResource = 0;

constexpr size_t kTreeStatusBitmapCount = 16;

// Slots 0, 2 and 7 stay empty.
extern const uint32_t TreeStatusBitmaps[kTreeStatusBitmapCount];
