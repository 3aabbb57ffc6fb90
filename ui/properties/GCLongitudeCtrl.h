#pragma once
// A longitude: up to 180 degrees, east or west.
#include "ui/properties/GCLatLongAbstractBase.h"

class CGCLongitudeCtrl : public CGCLatLongAbstractBase {
public:
    CGCLongitudeCtrl() : CGCLatLongAbstractBase(false) {}
};
