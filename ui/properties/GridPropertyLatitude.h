#pragma once
// A latitude in degrees, minutes and seconds, edited in its own multi-field control.
#include <string>

#include "foundation/GeoCoordinate.h"
#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyLatitude : public CXTPPropertyGridItem {
public:
    CGridPropertyLatitude(const std::string& caption, GeoCoordinate coordinate);

    GeoCoordinate GetCoordinate() const { return m_Coordinate; }
    // The coordinate and its text (the default stays).
    void SetCoordinate(GeoCoordinate coordinate);
    // The edit control closes: the coordinate it holds (null without a
    // control) becomes the item's.
    void OnDeselect(const GeoCoordinate* editedCoordinate);
    void OnDeselect() override { OnDeselect(nullptr); }

private:
    GeoCoordinate m_Coordinate;
};
