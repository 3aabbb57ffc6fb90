/*
 * Hosts a latitude or longitude control that belongs to the subclass. ShowCoordinate fills the
 * fields and remembers what they then read, and each input is compared with that reading to set
 * the modified state.
 */
#include "ui/properties/InplaceCoordinateCtrl.h"

#include <string>

#include "ui/properties/GCLatLongAbstractBase.h"

CInplaceCoordinateCtrl::CInplaceCoordinateCtrl(QWidget* parent, CGCLatLongAbstractBase& control)
    : CGCColorEdit(parent), m_Coordinate(control)
{
    if (parent != nullptr) {
        setFont(parent->font());
        SetBkColour(parent->palette().color(QPalette::Base));
        SetTextColour(parent->palette().color(QPalette::Text));
    }
}

CInplaceCoordinateCtrl::~CInplaceCoordinateCtrl() = default;

// Called from the subclass constructor's body, because its control member is not yet constructed
// while this base constructor runs.
void CInplaceCoordinateCtrl::Attach()
{
    m_Coordinate.SetFormat(LLF_SEP_SYMBOLS | LLF_SEC_WHOLE);
    SetControl(&m_Coordinate);
}

void CInplaceCoordinateCtrl::ShowCoordinate(GeoCoordinate coordinate)
{
    // A stored coordinate is whole seconds of arc within the control's range;
    // one beyond it leaves the fields at their start.
    if (!m_Coordinate.SetValue(coordinate.GetValue() / 3600.0))
        m_Coordinate.OnCommand(CGCLatLongAbstractBase::kCommandResetAll);
    m_Coordinate.SelectField(0);
    // Taken from the fields after a possible reset, not from the argument, so both sides of the
    // later comparison went through the same conversion.
    m_Shown = ReadCoordinate();
    setModified(false);
}

GeoCoordinate CInplaceCoordinateCtrl::ReadCoordinate() const
{
    std::string hemisphere;
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    m_Coordinate.GetDMS(hemisphere, degrees, minutes, seconds);
    GeoCoordinate coordinate;
    coordinate.SetFromDMS(hemisphere.c_str(), degrees, minutes, seconds);
    return coordinate;
}

void CInplaceCoordinateCtrl::AfterInput()
{
    setModified(IsCoordinateChanged());
}
