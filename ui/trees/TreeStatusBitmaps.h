#pragma once
// The pictures of the trees' status and upload-comparison marks, by bitmap
// resource, made once for the process and drawn transparently after an
// item's text. Main thread.
#include <QImage>

#include <cstdint>

class QPainter;

class CTreeStatusBitmaps {
public:
    // The picture of the resource; null for none or an unknown one. Makes the
    // pictures on first use.
    static const QImage* Get(uint32_t bitmapId);
    // Draws the picture into the rectangle; nothing for an unknown resource.
    static void DrawTransparent(QPainter& painter, uint32_t bitmapId, int x, int y, int width, int height);
};

// Makes the pictures; the main frame calls it once when it is built. Later calls do nothing.
void LoadTreeStatusBitmaps();
