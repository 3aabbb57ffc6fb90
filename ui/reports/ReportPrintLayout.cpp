#include "ui/reports/ReportPrintLayout.h"

#include <algorithm>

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
    // Too wide even across: the widest columns give way first, then all shrink together.
    const int32_t widest = std::max<int32_t>(1, static_cast<int32_t>(page * kWidestColumnShare));
    int64_t narrowed = 0;
    for (int32_t& width : plan.widths) {
        width = std::min(width, widest);
        narrowed += width;
    }
    if (narrowed > page && page > 0)
        plan.scale = static_cast<double>(page) / static_cast<double>(narrowed);
    return plan;
}
