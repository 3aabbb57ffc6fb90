#pragma once
// A cell picture of a grid view: a bitmap the view loads once and keeps, drawn
// transparently so the cell's fill shows through its key-coloured pixels.
#include <cstdint>
#include <string>

#include "ui/kit/BitmapDC.h"

class CBitmapPainting : public CBitmapDC {
public:
    CBitmapPainting() = default;
    explicit CBitmapPainting(uint32_t resourceId) : CBitmapDC(resourceId) {}
    explicit CBitmapPainting(const std::string& resourceName) : CBitmapDC(resourceName) {}

    // The picture's top-left width x height part at (x, y), transparently.
    void Paint(QPainter& target, int x, int y, int width, int height);
};
