/*
 * Translates legacy product codes by a linear search through one constant table. Rows either fit
 * every variant of a code or one single variant, and a row's flag decides whether the code also
 * yields a GTIN. Compile-time checks count the rows of each sort and keep the two variant styles
 * apart for any one code, so a wrong edit of the table stops the build instead of changing a
 * conversion.
 */
#include "model/LegacyProductIds.h"

#include "foundation/Diagnostics.h"
#include "foundation/tables/SubFamilyNames.h"
#include "foundation/tables/TableCheck.h"

#include "model/sample/LegacyProductCodes.inc"

using namespace legacy_sample;

// Order matters only where two rows fit the same code and variant, since the search stops at the
// first. Adding or removing a row means adjusting kLegacyProductIdCount and the expected counts
// below.
constexpr LegacyProductIdRow k42xProductIdToSubFamily[kLegacyProductIdCount] = TABLE_ROWS(k42xProductIdToSubFamily,
    {true, kDmxDeviceCode, SF_DMXDevice, kAnyLegacyVariant},

    // Condition terms: the variant is the legacy term's type code.
    {true, kConditionTermCode, SF_Term_ConditionRef, 0},
    {true, kConditionTermCode, SF_Term_TimeRange, 1},
    {true, kConditionTermCode, SF_Term_DaysOfTheWeek, 2},
    {true, kConditionTermCode, SF_Term_DayAndMonth, 3},
    {true, kConditionTermCode, SF_Term_DateRangeYearly, 4},
    {true, kConditionTermCode, SF_Term_DateRange, 5},
    {true, kConditionTermCode, SF_Term_Analog, 6},
    {true, kConditionTermCode, SF_Term_Switch, 7},
    {true, kConditionTermCode, SF_Term_LastScene, 8},
    {true, kConditionTermCode, SF_Term_LightLevel, 9},

    // Condition brackets.
    {true, kConditionBracketCode, SF_Bracket_And, 0},
    {true, kConditionBracketCode, SF_Bracket_Or, 1},
    {true, kConditionBracketCode, SF_Bracket_Nand, 2},
    {true, kConditionBracketCode, SF_Bracket_Nor, 3},

    // Routing entries: the variant is the legacy action code.
    {true, kRoutingEntryCode, SF_RE_SceneRedirect, 0},
    {true, kRoutingEntryCode, SF_RE_BlockRedirect, 1},
    {true, kRoutingEntryCode, SF_RE_GroupRedirect, 2},
    {true, kRoutingEntryCode, SF_RE_HoldRedirect, 3},
    {true, kRoutingEntryCode, SF_RE_PresenceRedirect, 4},
    {true, kRoutingEntryCode, SF_RE_ConstantLight, 5},
    {true, kRoutingEntryCode, SF_RE_SceneLink, 6},
    {true, kRoutingEntryCode, SF_RE_BlockLink, 7},
    {true, kRoutingEntryCode, SF_RE_GroupLink, 8},
    {true, kRoutingEntryCode, SF_RE_SceneEnable, 10},
    {true, kRoutingEntryCode, SF_RE_SceneDisable, 11},
    {true, kRoutingEntryCode, SF_RE_FixedLight, 14},
    {true, kRoutingEntryCode, SF_RE_SceneEIO, 80},
    {true, kRoutingEntryCode, SF_RE_SunTracking, 82},
    {true, kRoutingEntryCode, SF_RE_OLoopConstantLight, 84},
    {true, kRoutingEntryCode, SF_RE_BlindsControlSomfy, 85},
    {true, kRoutingEntryCode, SF_RE_LoopSceneRecall, 86},
    {true, kRoutingEntryCode, SF_RE_BlindsControlQMotion, 87},
    {true, kRoutingEntryCode, SF_RE_BlindsControlRS485, 88},

    LEGACY_SAMPLE_GTIN_PRODUCT_ROWS

    LEGACY_SAMPLE_DALI_LOAD_TYPE_ROWS
    {true, kRVoxSubnetCode, SF_RVoxSubnet, kAnyLegacyVariant},
    {true, kDMXSubnetCode, SF_DMXSubnet, kAnyLegacyVariant},
    {true, kDaliSubnetCode, SF_DaliSubnet, kAnyLegacyVariant},
    {true, kRVoxAnyUnitCode, SF_RVox_AnyUnit, kAnyLegacyVariant},
    {true, kRootCode, SF_Root, kAnyLegacyVariant},
    {true, kRoutingsCode, SF_Routings, kAnyLegacyVariant},
    {true, kConditionsCode, SF_Conditions, kAnyLegacyVariant},
    {true, kGroupsCode, SF_Groups, kAnyLegacyVariant},
    {true, kGroupCode, SF_Group, kAnyLegacyVariant},
    {true, kSchedulerCode, SF_Scheduler, kAnyLegacyVariant},

    // Schedule entries: the variant is the legacy action code.
    {true, kScheduleEntryCode, SF_Schedule_Schedule, 9},
    {true, kScheduleEntryCode, SF_Schedule_Enable, 10},
    {true, kScheduleEntryCode, SF_Schedule_Disable, 11},
    {true, kScheduleEntryCode, SF_DaylightSavingEnable, 12},
    {true, kScheduleEntryCode, SF_DaylightSavingDisable, 13},
    {true, kScheduleEntryCode, SF_EmergencyFunctionTest, 71},
    {true, kScheduleEntryCode, SF_EmergencyDurationTest, 72},
    {true, kScheduleEntryCode, SF_Schedule_EIO, 81},

    {true, kLumivexKeyCode, SF_LumivexKey, kAnyLegacyVariant},

    LEGACY_SAMPLE_UNMATCHED_ROWS

    // Products identified by GTIN that were added later.
    {false, kEnOceanControlGtinCode1, SF_EnOceanControl, kAnyLegacyVariant},
    {false, kEnOceanControlGtinCode2, SF_EnOceanControl, kAnyLegacyVariant},
    {false, kDimmerGtinCode, SF_Dimmer, kAnyLegacyVariant},
    {false, kFluorescentBallastGtinCode1, SF_FluorescentBallast, kAnyLegacyVariant},
    {false, kFluorescentBallastGtinCode2, SF_FluorescentBallast, kAnyLegacyVariant},
    {false, kRVoxUniversalDimmerGtinCode, SF_RVox_UniversalDimmer, kAnyLegacyVariant},
    {false, kRVoxOutputUnitGtinCode, SF_RVox_OutputUnit, kAnyLegacyVariant},
);

namespace {

// The layout checks hold for the maker's codes as for the sample ones: they
// catch a short initialiser (a zero row) and rows put into the wrong group.
struct LayoutCounts {
    // Rows whose code is a plain type code; the remaining rows hold GTIN codes.
    int typeCodeRows = 0;
    // Rows that apply to one variant only.
    int singleVariantRows = 0;
    // Rows with code 0, which is what an element without an initialiser holds.
    int zeroRows = 0;
};

constexpr LayoutCounts CountLayout()
{
    LayoutCounts counts;
    // One row can raise several counters. An element left without an initialiser has variant 0,
    // not kAnyLegacyVariant, so it counts as a single-variant row as well as a zero row.
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        if (row.isTypeCode)
            ++counts.typeCodeRows;
        if (row.variant != kAnyLegacyVariant)
            ++counts.singleVariantRows;
        if (row.legacyCode == 0)
            ++counts.zeroRows;
    }
    return counts;
}
// The GTIN rows follow by subtraction: 303 - 97 = 206.
static_assert(CountLayout().typeCodeRows == 97, "97 type-code rows, 206 GTIN rows");
// These are 10 condition terms, 4 brackets, 19 routing entries and 8 schedule entries: 10 + 4 + 19
// + 8 = 41.
static_assert(CountLayout().singleVariantRows == 41, "41 single-variant rows");
static_assert(CountLayout().zeroRows == 0, "row count");

// A code that has rows for single variants has no row for every variant: such
// a row would take the variants that the single rows leave out.
constexpr bool SingleVariantCodesStandAlone()
{
    // Compares each single-variant row with the whole table, so the position of an every-variant
    // row makes no difference. The cost falls on the compiler alone.
    for (const LegacyProductIdRow& single : k42xProductIdToSubFamily) {
        if (single.variant == kAnyLegacyVariant)
            continue;
        for (const LegacyProductIdRow& any : k42xProductIdToSubFamily) {
            if (any.variant == kAnyLegacyVariant && any.legacyCode == single.legacyCode)
                return false;
        }
    }
    return true;
}
static_assert(SingleVariantCodesStandAlone(), "no every-variant row for a single-variant code");

constexpr const char* kModule = "42xProdIdsToSubFamilyIds";

} // namespace

// Tries the rows from the top and returns at the first fit. The routing entry code with variant 6,
// for example, gives SF_RE_SceneLink with GTIN 0. Passing -1 as the variant fits only the
// every-variant rows.
LegacyProductMatch ConvertLegacyProductId(uint64_t legacyCode, int variant)
{
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        // The code must be equal in full, including the last two digits of a GTIN code, so the
        // endings 00 and 01 need a row each.
        if (row.legacyCode != legacyCode || (row.variant != kAnyLegacyVariant && row.variant != variant))
            continue;
        // A known code without counterpart ends the search here; later rows are not tried, and the
        // call reports just as for an unknown code.
        if (row.subFamily == SF_None)
            break;
        // The integer division drops the two digits appended to the GTIN: 1234501 / 100 = 12345. A
        // type code holds no GTIN, so it gives 0.
        return {row.subFamily, row.isTypeCode ? 0 : row.legacyCode / 100};
    }
    // Reached both after a full search without a fit and from the break above.
    ReportAssert(kModule, __LINE__);
    return {SF_None, 0};
}
