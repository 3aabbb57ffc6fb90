#pragma once
// The properties view's in-place editor of a longitude item.
#include "ui/properties/GCLongitudeCtrl.h"
#include "ui/properties/InplaceCoordinateCtrl.h"

class CInplaceLongitudeCtrl : public CInplaceCoordinateCtrl {
public:
    explicit CInplaceLongitudeCtrl(QWidget* parent);
    ~CInplaceLongitudeCtrl() override;

    CGCLongitudeCtrl& Control() { return m_Control; }

private:
    CGCLongitudeCtrl m_Control;
};
