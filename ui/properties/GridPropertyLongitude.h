#pragma once
// A longitude in degrees, minutes and seconds.
#include <string>

#include "ui/properties/GridPropertyCoordinate.h"

class CGridPropertyLongitude : public CGridPropertyCoordinate {
public:
    CGridPropertyLongitude(const std::string& caption, GeoCoordinate coordinate)
        : CGridPropertyCoordinate(caption, coordinate, &GeoCoordinate::LongitudeToText)
    {
    }
};
