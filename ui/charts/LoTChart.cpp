#include "ui/charts/LoTChart.h"

#include "foundation/Lang.h"

CLoTChart::CLoTChart()
{
    SetAxisYName(GetLang().GetText(kAxisYText));
}

ChartPoint CLoTChart::MakePointAfter(size_t index) const { return GetPoints().at(index); }
