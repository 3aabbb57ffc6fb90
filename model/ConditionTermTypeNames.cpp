#include "model/ConditionTermTypeNames.h"

#include "foundation/tables/TableCheck.h"

constexpr ConditionTermTypeRow kConditionTermTypeNames[kConditionTermTypeCount] = TABLE_ROWS(kConditionTermTypeNames,
    {"Condition Reference", 28},  // 0, Term_ConditionRef
    {"Time Range", 21},           // 1, Term_TimeRange
    {"Days of the Week", 22},     // 2, Term_DaysOfTheWeek
    {"Day & Month", 23},          // 3, Term_DayAndMonth
    {"Yearly Date Range", 24},    // 4, Term_DateRangeYearly
    {"Date Range", 25},           // 5, Term_DateRange
    {"Analogue Input", 26},       // 6, Term_Analog
    {"Switch Input", 27},         // 7, Term_Switch
    {"Last Scene in Block", 30},  // 8, Term_LastScene
    {"Light Level in Group", 31}, // 9, Term_LightLevel
);

namespace {

// The bound comes from the header, so a missing row would have no name.
constexpr bool EveryRowFilled()
{
    for (const ConditionTermTypeRow& row : kConditionTermTypeNames) {
        if (row.name == nullptr)
            return false;
    }
    return true;
}
static_assert(EveryRowFilled(), "one name per type code");

} // namespace
