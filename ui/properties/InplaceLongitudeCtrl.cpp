#include "ui/properties/InplaceLongitudeCtrl.h"

CInplaceLongitudeCtrl::CInplaceLongitudeCtrl(QWidget* parent) : CInplaceCoordinateCtrl(parent, m_Control)
{
    Attach();
}

// The window lets go of the control before the control goes.
CInplaceLongitudeCtrl::~CInplaceLongitudeCtrl()
{
    SetControl(nullptr);
}
