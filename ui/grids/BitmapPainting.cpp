/*
 * Paints a cell's bitmap by handing over to CBitmapDC's transparent drawing.
 */
#include "ui/grids/BitmapPainting.h"

void CBitmapPainting::Paint(QPainter& target, int x, int y, int width, int height)
{
    DrawTransparent(target, x, y, width, height);
}
