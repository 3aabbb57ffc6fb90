#include "foundation/tables/CompatibleVersions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/tables/VersionConstants.h"

namespace {

uint32_t V(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

TEST(CompatibleVersions, RowsOfOneKeyStandTogetherWithWholeLines)
{
    for (size_t i = 0; i < kCompatibleVersionCount; ++i) {
        const CompatibleVersionRow& row = kCompatibleVersions[i];
        EXPECT_EQ(row.line & 0xFFFFu, 0u) << i;
        EXPECT_EQ(row.accepted & 0xFFFFu, 0u) << i;
        EXPECT_LT(row.accepted, row.line) << "a line accepts only older lines";
        // A key that comes back after another key would break the multimap order.
        for (size_t j = i + 2; j < kCompatibleVersionCount; ++j) {
            if (kCompatibleVersions[j].line == row.line) {
                EXPECT_EQ(kCompatibleVersions[j - 1].line, row.line) << i << " " << j;
            }
        }
    }
    EXPECT_EQ(kCompatibleVersions[0].line, 0x05050000u);
    EXPECT_EQ(kCompatibleVersions[0].accepted, 0x05040000u);
}

TEST(CompatibleVersions, EachProgramLineAcceptsItsListedLines)
{
    struct Case {
        uint32_t program;
        uint32_t version;
        bool compatible;
    };
    const Case cases[] = {
        // A program of line 5.4 takes the rows under 5.4: 5.3 and 5.2, not 5.5.
        {V(5, 4, 2, 0), V(5, 4, 0, 9), true},
        {V(5, 4, 2, 0), V(5, 3, 1, 0), true},
        {V(5, 4, 2, 0), V(5, 2, 0, 0), true},
        {V(5, 4, 2, 0), V(5, 5, 7, 2), false},
        {V(5, 4, 2, 0), V(5, 1, 0, 0), false},
        // A line without rows accepts only itself and the word 0.
        {V(5, 3, 0, 0), V(5, 3, 9, 9), true},
        {V(5, 3, 0, 0), V(5, 2, 0, 0), false},
        {V(5, 3, 0, 0), V(0, 0, 0, 0), true},
        // The rows under 5.5 do not leak to a program of another line with the same major part.
        {V(5, 6, 0, 0), V(5, 4, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCompatibleVersion(c.version, c.program), c.compatible)
            << std::hex << c.program << " " << c.version;
}
