/*
 * Holds a coordinate and shows its latitude part as text, updating both together in SetCoordinate.
 */
#include "ui/properties/GridPropertyLatitude.h"

CGridPropertyLatitude::CGridPropertyLatitude(const std::string& caption, GeoCoordinate coordinate)
    : CXTPPropertyGridItem(caption, coordinate.LatitudeToText()), m_Coordinate(coordinate)
{
    SetFlags(0);
}

void CGridPropertyLatitude::SetCoordinate(GeoCoordinate coordinate)
{
    m_Coordinate = coordinate;
    SetValue(coordinate.LatitudeToText());
}

void CGridPropertyLatitude::OnDeselect(const GeoCoordinate* editedCoordinate)
{
    // Without an edited coordinate the stored one is set again, which rewrites the text from it.
    SetCoordinate(editedCoordinate != nullptr ? *editedCoordinate : m_Coordinate);
}
