#include "ui/properties/InplaceLatitudeCtrl.h"

CInplaceLatitudeCtrl::CInplaceLatitudeCtrl(QWidget* parent) : CInplaceCoordinateCtrl(parent, m_Control)
{
    Attach();
}

// The window lets go of the control before the control goes.
CInplaceLatitudeCtrl::~CInplaceLatitudeCtrl()
{
    SetControl(nullptr);
}
