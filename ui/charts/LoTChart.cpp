#include "ui/charts/LoTChart.h"

#include "foundation/Lang.h"

CLoTChart::CLoTChart()
{
    SetAxisYName(GetLang().GetText(kAxisYText));
}
