#pragma once
// A colour word of the program's tables (0x00BBGGRR: red in the low byte) as a Qt colour.
#include <QColor>

#include <cstdint>

inline QColor FromColourRef(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}
