#pragma once
// The pen of a chart's line and of its label's line sample: the chart's ARGB
// colour, width and dash style number (0 solid, 1 dashes, 2 dots, 3 dash-dot,
// 4 dash-dot-dot; any other a solid line).
#include <QPen>

#include <cstdint>

QPen MakeChartPen(uint32_t colour, float width, uint32_t dashStyle);
