// How a report's columns are put on paper: upright while they fit, turned when
// only the landscape page holds them, narrowed and scaled when even it does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/reports/ReportPrintLayout.h"

namespace {

TEST(ReportPrintLayout, TheColumnsDecideTheTurnAndTheScale)
{
    struct Case {
        const char* what;
        std::vector<int32_t> natural;
        bool landscape;
        double scale;
        std::vector<int32_t> widths;
    };
    // A page 1000 wide upright and 1400 across; a wide column is not narrowed below 490.
    const Case cases[] = {
        {"fits upright", {300, 300, 400}, false, 1.0, {300, 300, 400}},
        {"one too many for upright", {300, 300, 401}, true, 1.0, {300, 300, 401}},
        {"fills the page across", {700, 700}, true, 1.0, {700, 700}},
        {"a long column gives way first, as far as needed", {200, 200, 1100}, true, 1.0, {200, 200, 1000}},
        {"the two widest give way alike", {200, 900, 1100}, true, 1.0, {200, 600, 600}},
        {"not below their share", {600, 600, 600}, true, 1400.0 / 1470.0, {490, 490, 490}},
        {"then all shrink together", {490, 490, 490, 490}, true, 1400.0 / 1960.0, {490, 490, 490, 490}},
        {"a negative width counts as none", {-5, 600}, false, 1.0, {0, 600}},
        {"no columns", {}, false, 1.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportPrintPlan plan = CReportPrintLayout::Plan(c.natural, 1000, 1400);
        EXPECT_EQ(plan.landscape, c.landscape);
        EXPECT_DOUBLE_EQ(plan.scale, c.scale);
        EXPECT_EQ(plan.widths, c.widths);
        int64_t across = 0;
        for (int32_t width : plan.widths)
            across += width;
        EXPECT_LE(static_cast<double>(across) * plan.scale, (c.landscape ? 1400.0 : 1000.0) + 1e-6)
            << "every column is on the page";
    }
}

TEST(ReportPrintLayout, APrinterWhosePagesAreWiderUprightStaysUpright)
{
    // Nothing to gain from turning: the columns are narrowed on the upright page.
    const ReportPrintPlan plan = CReportPrintLayout::Plan({800, 800}, 1000, 900);
    EXPECT_FALSE(plan.landscape);
    EXPECT_DOUBLE_EQ(plan.scale, 1.0);
    EXPECT_EQ(plan.widths, (std::vector<int32_t>{500, 500}));
}

} // namespace
