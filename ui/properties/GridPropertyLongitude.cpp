/*
 * Holds a coordinate and shows its longitude part as text, updating both together in
 * SetCoordinate.
 */
#include "ui/properties/GridPropertyLongitude.h"

CGridPropertyLongitude::CGridPropertyLongitude(const std::string& caption, GeoCoordinate coordinate)
    : CXTPPropertyGridItem(caption, coordinate.LongitudeToText()), m_Coordinate(coordinate)
{
    SetFlags(0);
}

void CGridPropertyLongitude::SetCoordinate(GeoCoordinate coordinate)
{
    m_Coordinate = coordinate;
    SetValue(coordinate.LongitudeToText());
}

// A null pointer means no new coordinate: the stored one stays and its text is written again.
void CGridPropertyLongitude::OnDeselect(const GeoCoordinate* editedCoordinate)
{
    SetCoordinate(editedCoordinate != nullptr ? *editedCoordinate : m_Coordinate);
}
