#include "ui/reports/ReportPrintLayout.h"

#include <algorithm>
#include <cmath>

ReportPrintPlan CReportPrintLayout::Plan(const std::vector<int32_t>& naturalWidths, int32_t portraitWidth,
                                         int32_t landscapeWidth)
{
    ReportPrintPlan plan;
    int64_t natural = 0;
    for (const int32_t width : naturalWidths) {
        plan.widths.push_back(std::max<int32_t>(0, width));
        natural += plan.widths.back();
    }
    if (natural <= portraitWidth)
        return plan;
    const int32_t page = std::max(portraitWidth, landscapeWidth);
    plan.landscape = landscapeWidth > portraitWidth;
    if (natural <= page)
        return plan;
    // Too wide even across: the widest columns give way first, each down to no
    // less than its share of the page, and only as far as needed; when that is
    // not enough, all shrink together.
    const int32_t share = std::max<int32_t>(1, static_cast<int32_t>(std::lround(page * kWidestColumnShare)));
    auto across = [&](int32_t cap) {
        int64_t sum = 0;
        for (const int32_t width : plan.widths)
            sum += std::min(width, cap);
        return sum;
    };
    int32_t cap = share;
    if (across(share) <= page) {
        // The widest cap that still fits.
        int32_t low = share;
        int32_t high = *std::max_element(plan.widths.begin(), plan.widths.end());
        while (low < high) {
            const int32_t middle = low + (high - low + 1) / 2;
            if (across(middle) <= page)
                low = middle;
            else
                high = middle - 1;
        }
        cap = low;
    }
    for (int32_t& width : plan.widths)
        width = std::min(width, cap);
    const int64_t narrowed = across(cap);
    if (narrowed > page && page > 0)
        plan.scale = static_cast<double>(page) / static_cast<double>(narrowed);
    return plan;
}
