/*
 * Supplies five time style texts by position, so row order matters.
 */
#include "model/tables/TimeStyleNames.h"

#include "model/tables/TableCheck.h"

constexpr const char* kTimeStyleNames[kTimeStyleCount] = TABLE_ROWS(kTimeStyleNames,
    "Clock",
    "Before Sunrise",
    "Before Sunset",
    "After Sunrise",
    "After Sunset",
);
