#include "foundation/ColourCoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/LogCapture.h"

namespace {

uint8_t StoredByte(const ColourCoordinate& c, size_t i)
{
    uint8_t bytes[2];
    std::memcpy(bytes, &c, sizeof bytes);
    return bytes[i];
}

} // namespace

TEST(ColourCoordinate, StoresTheCoordinateTimes65536MostSignificantByteFirst)
{
    CaptureLog();
    const struct {
        double v;
        uint16_t raw;
    } cases[] = {
        {0.0, 0},
        {0.5, 0x8000},
        {0.3127, 20493},      // truncated, not rounded
        {0.99997, 65534},     // the largest value taken
        {1.0 / 65536, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        ColourCoordinate coordinate;
        coordinate.Set(c.v);
        EXPECT_EQ(coordinate.GetRaw(), c.raw);
        EXPECT_EQ(StoredByte(coordinate, 0), c.raw >> 8);
        EXPECT_EQ(StoredByte(coordinate, 1), c.raw & 0xFF);
        EXPECT_DOUBLE_EQ(coordinate.Get(), c.raw / 65536.0);
    }
    EXPECT_TRUE(LinesContaining("Assert in file ColourCoordinate").empty());
}

TEST(ColourCoordinate, AValueOutsideTheRangeKeepsTheOldOne)
{
    CaptureLog();
    const double refused[] = {1.0, 0.99998, -0.0001, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double v : refused) {
        SCOPED_TRACE(v);
        ColourCoordinate coordinate;
        coordinate.Set(0.25);
        coordinate.Set(v);
        EXPECT_EQ(coordinate.GetRaw(), 0x4000);
    }
    EXPECT_EQ(LinesContaining("Assert in file ColourCoordinate").size(), std::size(refused));
}
