#pragma once
// The colour-key rule of the glyph bitmaps without alpha: every pixel of the
// key colour RGB(0, 128, 128) is transparent, every other pixel opaque.
#include <cstdint>

#include "ui/kit/PictureList.h"

class BitmapDCRules {
public:
    // As a COLORREF (0x00BBGGRR).
    static constexpr uint32_t kTransparentColourRef = 0x808000;
    static constexpr uint32_t kTransparentRgb = 0x008080; // 0x00RRGGBB

    static bool IsTransparent(uint32_t argb) { return (argb & 0xFFFFFF) == kTransparentRgb; }
    // Key-coloured pixels become fully transparent, the others fully opaque.
    static void ApplyColourKey(Picture& picture);
};
