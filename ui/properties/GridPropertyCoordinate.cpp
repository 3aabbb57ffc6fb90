/*
 * Keeps a coordinate and its displayed text in step: the edited coordinate, or the stored one when
 * there is none, goes through SetCoordinate, which formats it with the member function given at
 * construction.
 */
#include "ui/properties/GridPropertyCoordinate.h"

CGridPropertyCoordinate::CGridPropertyCoordinate(const std::string& caption, GeoCoordinate coordinate, ToText toText)
    : CXTPPropertyGridItem(caption, (coordinate.*toText)()), m_Coordinate(coordinate), m_ToText(toText)
{
    SetFlags(0);
}

void CGridPropertyCoordinate::SetCoordinate(GeoCoordinate coordinate)
{
    m_Coordinate = coordinate;
    SetValue((coordinate.*m_ToText)());
}

void CGridPropertyCoordinate::OnDeselect(const GeoCoordinate* editedCoordinate)
{
    SetCoordinate(editedCoordinate != nullptr ? *editedCoordinate : m_Coordinate);
}
