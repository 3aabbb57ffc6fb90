#pragma once
// The 16 x 16 pictures of the favourites buttons (resources 1900-1903: add,
// delete, move up, move down), drawn in code (sample data, see sample/).
#include <QPixmap>

class CPickerGlyphs {
public:
    static constexpr int kSize = 16;
    // A null pixmap for an id that is no favourites glyph.
    static QPixmap Glyph(int resourceId);
};
