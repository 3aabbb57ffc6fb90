#include "ui/kit/TransparentStaticFlags.h"

uint32_t TransparentStaticFlags::DrawFlags(uint32_t style)
{
    uint32_t flags = DT_LEFT;
    if (style & SS_CENTER)
        flags |= DT_CENTER;
    else if (style & SS_RIGHT)
        flags |= DT_RIGHT;
    if (style & SS_CENTERIMAGE)
        flags |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    if (style & SS_ELLIPSISMASK) {
        flags |= DT_WORD_ELLIPSIS;
        if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
            flags |= DT_END_ELLIPSIS;
        if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS)
            flags |= DT_PATH_ELLIPSIS;
    }
    // Ellipsis bits, centred image and the style-type bits 0x4 and 0x8 all keep a line whole.
    if ((style & 0xC20C) == 0)
        flags |= DT_WORDBREAK;
    return flags;
}
