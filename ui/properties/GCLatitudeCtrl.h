#pragma once
// A latitude: up to 90 degrees, north or south.
#include "ui/properties/GCLatLongAbstractBase.h"

class CGCLatitudeCtrl : public CGCLatLongAbstractBase {
public:
    CGCLatitudeCtrl() : CGCLatLongAbstractBase(true) {}
};
