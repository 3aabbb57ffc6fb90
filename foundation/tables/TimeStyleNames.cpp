#include "foundation/tables/TimeStyleNames.h"

#include "foundation/tables/TableCheck.h"

constexpr const char* kTimeStyleNames[kTimeStyleCount] = TABLE_ROWS(kTimeStyleNames,
    "Clock",
    "Before Sunrise",
    "Before Sunset",
    "After Sunrise",
    "After Sunset",
);
