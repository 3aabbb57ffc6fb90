/*
 * Time style texts by position: 0 is "Clock", 4 is "After Sunset".
 */
#include "model/TimeStyleNames.h"

#include "model/TableCheck.h"

constexpr const char* kTimeStyleNames[kTimeStyleCount] = TABLE_ROWS(kTimeStyleNames,
    "Clock",
    "Before Sunrise",
    "Before Sunset",
    "After Sunrise",
    "After Sunset",
);
