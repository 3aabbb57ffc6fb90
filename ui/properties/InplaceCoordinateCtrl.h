#pragma once
// What the in-place latitude and longitude editors share: the coordinate
// control in the grid's font and colours, in the symbol form with whole
// seconds, given the item's coordinate and read back as one. Its line edit
// counts as modified while the fields hold another coordinate.
#include "foundation/GeoCoordinate.h"
#include "ui/properties/GCColorEdit.h"

class CGCLatLongAbstractBase;

class CInplaceCoordinateCtrl : public CGCColorEdit {
public:
    ~CInplaceCoordinateCtrl() override;

    // Shows the owner item's coordinate, not modified.
    void ShowCoordinate(GeoCoordinate coordinate);
    // The coordinate of the fields.
    GeoCoordinate ReadCoordinate() const;
    // Against what the fields showed at first (a stored coordinate beyond the
    // control's range is not overwritten by merely opening the editor).
    bool IsCoordinateChanged() const { return ReadCoordinate().GetValue() != m_Shown.GetValue(); }

protected:
    // The control is kept, not used, until the subclass has built it and calls Attach.
    CInplaceCoordinateCtrl(QWidget* parent, CGCLatLongAbstractBase& control);
    void Attach();
    void AfterInput() override;

private:
    CGCLatLongAbstractBase& m_Coordinate;
    GeoCoordinate m_Shown;
};
