/*
 * Computes tooltip times and wrap width; a delay of 2000 ms gives a stay of 20000, and a negative
 * one counts as 0.
 */
#include "ui/kit/GdipPictureTooltip.h"

GdipPictureTooltip::Timing GdipPictureTooltip::FromAutomaticDelay(int delay_ms)
{
    if (delay_ms < 0)
        delay_ms = 0;
    return {delay_ms, delay_ms * 10};
}

int GdipPictureTooltip::WrapWidth(int widestLine_px, int maxWidth_px)
{
    if (maxWidth_px <= 0 || widestLine_px <= maxWidth_px)
        return 0;
    return maxWidth_px;
}
