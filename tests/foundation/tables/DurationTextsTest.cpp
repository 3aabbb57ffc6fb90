#include "foundation/tables/DurationTexts.h"

#include <gtest/gtest.h>

// JSON durations are written with these texts, so each must be exact: the
// suffixes begin with a blank, the separators do not, and nothing follows the
// hundredths.
TEST(DurationTexts, SuffixesAndSeparatorsByFieldPosition)
{
    const struct {
        const char* suffix;
        const char* separator;
    } expected[kDurationFieldCount] = {{" h", ":"}, {" min", ":"}, {" s", "."}, {" h", ""}};
    for (size_t field = 0; field < kDurationFieldCount; ++field) {
        EXPECT_STREQ(kDurationUnitSuffixes[field], expected[field].suffix) << field;
        EXPECT_STREQ(kDurationFieldSeparators[field], expected[field].separator) << field;
    }
}
