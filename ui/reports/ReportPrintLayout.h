#pragma once
// How a report goes onto paper: the page's orientation and the scale at which
// every shown column fits across the page. When even the landscape page is too
// narrow, the widest columns are narrowed first (their texts are cut), each
// no further than needed and not below a share of the page, so that one long
// text does not shrink the whole report. Sizes are in
// the printer's device units. Qt-free.
#include <cstdint>
#include <vector>

struct ReportPrintPlan {
    bool landscape = false;
    // 1 when the columns fit at the printing font's size; below 1 they are drawn smaller.
    double scale = 1.0;
    // The width of each column at the printing font's size, before scaling.
    std::vector<int32_t> widths;
};

class CReportPrintLayout {
public:
    // The narrowest a wide column is made before all are scaled, as a share of the landscape page's width.
    static constexpr double kWidestColumnShare = 0.35;

    // Portrait while the columns fit on it; else landscape, scaled down when
    // they are wider still. Widths of zero or less count as zero.
    static ReportPrintPlan Plan(const std::vector<int32_t>& naturalWidths, int32_t portraitWidth,
                                int32_t landscapeWidth);
};
