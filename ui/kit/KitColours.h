#pragma once
// The kit's colour table, read from a palette so that it follows the desktop's
// colour scheme: read it again after a colour change.
#include <QColor>
#include <QPalette>

#include "ui/kit/KitColour.h"

class CKitColours {
public:
    static QColor Get(KitColour colour, const QPalette& palette);
};
