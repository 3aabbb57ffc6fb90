#pragma once
// A geographic coordinate in degrees, minutes and seconds, edited in its own
// multi-field control; the latitude and longitude items differ only in the
// text they show it as.
#include <string>

#include "foundation/GeoCoordinate.h"
#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyCoordinate : public CXTPPropertyGridItem {
public:
    using ToText = std::string (GeoCoordinate::*)() const;

    GeoCoordinate GetCoordinate() const { return m_Coordinate; }
    // The coordinate and its text (the default stays).
    void SetCoordinate(GeoCoordinate coordinate);
    // The edit control closes: the coordinate it holds (null without a
    // control) becomes the item's.
    void OnDeselect(const GeoCoordinate* editedCoordinate);
    void OnDeselect() override { OnDeselect(nullptr); }

protected:
    CGridPropertyCoordinate(const std::string& caption, GeoCoordinate coordinate, ToText toText);

private:
    GeoCoordinate m_Coordinate;
    ToText m_ToText;
};
