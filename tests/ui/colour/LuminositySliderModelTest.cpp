#include "ui/colour/LuminositySliderModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LuminositySliderModelTest, TheRampRunsFromWhiteAtTheTopToBlackAtTheBottom)
{
    CLuminositySliderModel slider(0, 100, 50);
    slider.Resize(24, 350);
    struct Case {
        int row;
        int grey;
    };
    const std::vector<Case> cases = {
        {8, 255},   // 100 %
        {175, 127}, // 50 % times 2.55, which binary holds a little short
        {342, 0},   // 0 %
        {341, 1},   // 0.3 %
        {0, 255},   // above the track: held at 100 %
        {349, 0},   // below it: held at 0 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(slider.GreyAt(c.row), c.grey);
    }
}

} // namespace
