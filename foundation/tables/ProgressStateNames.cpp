#include "foundation/tables/ProgressStateNames.h"

#include "foundation/tables/TableCheck.h"

constexpr const char* kProgressStateNames[kProgressStateCount] = TABLE_ROWS(kProgressStateNames,
    "Idle", "Start", "Limit Changed", "Increment", "Finish",
);

static_assert(kProgressStateNames[kProgressStateCount - 1] != nullptr, "one name per progress state");
static_assert(PS_Finish + 1 == kProgressStateCount, "the names follow the states");
