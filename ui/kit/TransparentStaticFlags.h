#pragma once
// How a static text's style bits become the flags its text is drawn with
// (the static and text-drawing flag values of the dialog templates).
#include <cstdint>

class TransparentStaticFlags {
public:
    // Static styles.
    static constexpr uint32_t SS_CENTER = 0x1;
    static constexpr uint32_t SS_RIGHT = 0x2;
    static constexpr uint32_t SS_NOPREFIX = 0x80;
    static constexpr uint32_t SS_CENTERIMAGE = 0x200;
    static constexpr uint32_t SS_ENDELLIPSIS = 0x4000;
    static constexpr uint32_t SS_PATHELLIPSIS = 0x8000;
    static constexpr uint32_t SS_ELLIPSISMASK = 0xC000;
    // Text-drawing flags.
    static constexpr uint32_t DT_LEFT = 0x0;
    static constexpr uint32_t DT_CENTER = 0x1;
    static constexpr uint32_t DT_RIGHT = 0x2;
    static constexpr uint32_t DT_VCENTER = 0x4;
    static constexpr uint32_t DT_WORDBREAK = 0x10;
    static constexpr uint32_t DT_SINGLELINE = 0x20;
    static constexpr uint32_t DT_NOPREFIX = 0x800;
    static constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
    static constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
    static constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;

    static uint32_t DrawFlags(uint32_t style);
};
