#include "ui/kit/BitmapDCRules.h"

void BitmapDCRules::ApplyColourKey(Picture& picture)
{
    for (uint32_t& pixel : picture.pixels)
        pixel = IsTransparent(pixel) ? 0u : (pixel | 0xFF000000u);
}
