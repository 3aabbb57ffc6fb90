#pragma once
// The properties view's in-place editor of a latitude item.
#include "ui/properties/GCLatitudeCtrl.h"
#include "ui/properties/InplaceCoordinateCtrl.h"

class CInplaceLatitudeCtrl : public CInplaceCoordinateCtrl {
public:
    explicit CInplaceLatitudeCtrl(QWidget* parent);
    ~CInplaceLatitudeCtrl() override;

    CGCLatitudeCtrl& Control() { return m_Control; }

private:
    CGCLatitudeCtrl m_Control;
};
