/*
 * Checks how an old product code plus a variant is converted to a product kind and, for some
 * codes, a GTIN. The tests take their codes from the conversion table itself, through a helper or
 * by walking the rows, and compare the result with what the row promises. A failed conversion
 * shows in two ways, an empty match and one assertion in the log, so the tests count log lines as
 * well as results. The fixture starts the log capture before each test.
 */
#include "model/LegacyProductIds.h"

#include <gtest/gtest.h>

#include "foundation/tables/SubFamilyNames.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr const char* kAssert = "Assert in file 42xProdIdsToSubFamilyIds";

// Counts the matching lines captured so far, so a loop that wants a count per case has to clear
// the log first.
size_t Asserts()
{
    return LinesContaining(kAssert).size();
}

// The legacy code of the first row that maps to the kind (for the given
// variant), found in the table so that the tests hold for any codes.
uint64_t CodeOf(int32_t subFamily, int32_t variant = kAnyLegacyVariant)
{
    // The variant is compared exactly: a row for any variant is found only when the caller passes
    // kAnyLegacyVariant or leaves the argument out.
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        if (row.subFamily == subFamily && row.variant == variant)
            return row.legacyCode;
    }
    ADD_FAILURE() << "no row for kind " << subFamily << " variant " << variant;
    // ADD_FAILURE does not end the test. The caller goes on with 0, a code that converts to
    // nothing.
    return 0;
}

class LegacyProductIdsTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

// The logic nodes share one code per group; the variant chooses the kind, and
// a variant without a row converts to nothing.
TEST_F(LegacyProductIdsTest, VariantSelectsLogicKind)
{
    const uint64_t term = CodeOf(SF_Term_ConditionRef, 0);
    const uint64_t bracket = CodeOf(SF_Bracket_And, 0);
    const uint64_t routing = CodeOf(SF_RE_SceneRedirect, 0);
    // Looked up by variant 9, because this group has no row for variant 0, as the cases below
    // show.
    const uint64_t schedule = CodeOf(SF_Schedule_Schedule, 9);
    struct Case {
        uint64_t code;
        int variant;
        int32_t subFamily;
    };
    // The variants have gaps, and a number just past the last row, such as 10 after 9 or 89 after
    // 88, must not fall back to a neighbour. Passing kAnyLegacyVariant as the variant is no
    // wildcard for the schedule code either.
    const Case cases[] = {
        {term, 0, SF_Term_ConditionRef},
        {term, 1, SF_Term_TimeRange},
        {term, 7, SF_Term_Switch},
        {term, 8, SF_Term_LastScene},
        {term, 9, SF_Term_LightLevel},
        {term, 10, SF_None},
        {bracket, 0, SF_Bracket_And},
        {bracket, 1, SF_Bracket_Or},
        {bracket, 2, SF_Bracket_Nand},
        {bracket, 3, SF_Bracket_Nor},
        {bracket, 4, SF_None},
        {routing, 9, SF_None},
        {routing, 14, SF_RE_FixedLight},
        {routing, 80, SF_RE_SceneEIO},
        {routing, 88, SF_RE_BlindsControlRS485},
        {routing, 89, SF_None},
        {schedule, 9, SF_Schedule_Schedule},
        {schedule, 81, SF_Schedule_EIO},
        {schedule, 0, SF_None},
        {schedule, kAnyLegacyVariant, SF_None},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        const LegacyProductMatch match = ConvertLegacyProductId(c.code, c.variant);
        EXPECT_EQ(match.subFamily, c.subFamily) << c.code << " variant " << c.variant;
        EXPECT_EQ(match.gtin, 0u);
        // A miss logs exactly one assertion and a hit logs none.
        EXPECT_EQ(Asserts(), c.subFamily == SF_None ? 1u : 0u) << c.code << " variant " << c.variant;
    }
}

TEST_F(LegacyProductIdsTest, EveryVariantRowIgnoresVariant)
{
    const uint64_t dmx = CodeOf(SF_DMXDevice);
    for (int variant : {0, 1, 255}) {
        const LegacyProductMatch match = ConvertLegacyProductId(dmx, variant);
        EXPECT_EQ(match.subFamily, SF_DMXDevice) << variant;
        EXPECT_EQ(match.gtin, 0u);
    }
    EXPECT_EQ(Asserts(), 0u);
}

// A GTIN code is the GTIN followed by two digits, 00 or 01; both give the GTIN.
TEST_F(LegacyProductIdsTest, GtinRowsDropTheLastTwoDigits)
{
    size_t pairs = 0;
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        // Takes the codes ending in 01. The partner ending in 00 is derived below, so rows ending
        // in 00 need no turn of their own.
        if (row.isTypeCode || row.legacyCode % 100 != 1)
            continue;
        const LegacyProductMatch with01 = ConvertLegacyProductId(row.legacyCode, 0);
        // For example 501 and 500 both give 5, since the whole-number division by 100 drops the
        // ending.
        const LegacyProductMatch with00 = ConvertLegacyProductId(row.legacyCode - 1, 0);
        EXPECT_EQ(with01.gtin, row.legacyCode / 100);
        EXPECT_EQ(with00.gtin, with01.gtin) << row.legacyCode;
        EXPECT_NE(with01.gtin, 0u);
        ++pairs;
    }
    // Guards against a loop that skipped every row and so checked nothing.
    EXPECT_GT(pairs, 0u) << "the table has GTINs with both endings";
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(LegacyProductIdsTest, TypeCodeRowsGiveNoGtin)
{
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        // Rows without a kind log an assertion when converted, which would spoil the zero count at
        // the end.
        if (!row.isTypeCode || row.subFamily == SF_None)
            continue;
        // The marker for any variant is not a variant to ask with, so 0 stands in for it; other
        // rows match only their own variant.
        const int variant = row.variant == kAnyLegacyVariant ? 0 : row.variant;
        EXPECT_EQ(ConvertLegacyProductId(row.legacyCode, variant).gtin, 0u) << row.legacyCode;
    }
    EXPECT_EQ(Asserts(), 0u);
}

// A code without a counterpart converts exactly like a code that has no row.
TEST_F(LegacyProductIdsTest, NoCounterpartIsLikeNoRow)
{
    // Stays 0 if the table has no such row, and the ASSERT below then stops the test.
    uint64_t unmatched = 0;
    for (const LegacyProductIdRow& row : k42xProductIdToSubFamily) {
        if (row.subFamily == SF_None) {
            unmatched = row.legacyCode;
            break;
        }
    }
    ASSERT_NE(unmatched, 0u);
    // Besides the row without a kind, this tries codes without a row, up to the largest 64-bit
    // value.
    for (uint64_t code : {unmatched, uint64_t{0}, uint64_t{1}, UINT64_MAX}) {
        TestReader().Clear();
        const LegacyProductMatch match = ConvertLegacyProductId(code, 0);
        EXPECT_EQ(match.subFamily, SF_None) << code;
        EXPECT_EQ(match.gtin, 0u) << code;
        EXPECT_EQ(Asserts(), 1u) << code;
    }
}

} // namespace
