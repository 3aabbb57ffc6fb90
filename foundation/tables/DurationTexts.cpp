#include "foundation/tables/DurationTexts.h"

#include "foundation/tables/TableCheck.h"

constexpr const char* kDurationUnitSuffixes[kDurationFieldCount] = TABLE_ROWS(kDurationUnitSuffixes, " h", " min", " s", " h");
constexpr const char* kDurationFieldSeparators[kDurationFieldCount] = TABLE_ROWS(kDurationFieldSeparators, ":", ":", ".", "");

static_assert(kDurationUnitSuffixes[kDurationFieldCount - 1] != nullptr, "one suffix per field");
static_assert(kDurationFieldSeparators[kDurationFieldCount - 1] != nullptr, "one separator per field");
