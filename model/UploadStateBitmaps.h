#pragma once
// The upload-state pictures of the project trees: the bitmap resource loaded into
// each slot when the main frame is built. Slot n shows upload state n, apart from
// the substitutions the trees make; slot 5 also serves the routers view's frame.
#include <cstddef>
#include <cstdint>

constexpr size_t kUploadStateBitmapCount = 12;

// Every slot is loaded.
extern const uint32_t UploadStateBitmaps[kUploadStateBitmapCount];
