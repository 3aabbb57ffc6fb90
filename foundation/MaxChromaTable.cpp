#include "foundation/MaxChromaTable.h"

#include <iterator>

namespace {

constexpr HueChroma kRows[] = {
#include "foundation/sample/MaxChromaTable.inc"
};
static_assert(std::size(kRows) == kMaxChromaRowCount, "one row per pair");

constexpr std::array<HueChroma, kMaxChromaRowCount> CopyRows()
{
    std::array<HueChroma, kMaxChromaRowCount> table{};
    for (size_t i = 0; i < kMaxChromaRowCount; ++i)
        table[i] = kRows[i];
    return table;
}

} // namespace

constexpr std::array<HueChroma, kMaxChromaRowCount> kMaxChromaTable = CopyRows();
