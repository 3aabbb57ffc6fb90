#pragma once
// A latitude in degrees, minutes and seconds.
#include <string>

#include "ui/properties/GridPropertyCoordinate.h"

class CGridPropertyLatitude : public CGridPropertyCoordinate {
public:
    CGridPropertyLatitude(const std::string& caption, GeoCoordinate coordinate)
        : CGridPropertyCoordinate(caption, coordinate, &GeoCoordinate::LatitudeToText)
    {
    }
};
