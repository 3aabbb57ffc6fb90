#include "ui/properties/XTPPropertyGridItemDouble.h"

#include <cstdio>

#include "ui/properties/GridItemText.h"

CXTPPropertyGridItemDouble::CXTPPropertyGridItemDouble(const std::string& caption, double value)
    : CXTPPropertyGridItem(caption, Format(value))
{
}

double CXTPPropertyGridItemDouble::GetDouble() const
{
    return GridItemText::ReadDecimal(GetValue());
}

std::string CXTPPropertyGridItemDouble::Format(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%0.2f", value);
    return text;
}
