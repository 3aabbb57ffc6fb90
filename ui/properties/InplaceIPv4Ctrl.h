#pragma once
// The properties view's in-place editor of an IPv4 address item: the IPv4
// multi-field control in the grid's font and colours. Its line edit counts
// as modified while the fields hold another address than it was given.
#include <optional>

#include "foundation/IPv4.h"
#include "ui/properties/GCColorEdit.h"
#include "ui/properties/MFEIPAddressCtrl.h"

class CInplaceIPv4Ctrl : public CGCColorEdit {
public:
    explicit CInplaceIPv4Ctrl(QWidget* parent);
    ~CInplaceIPv4Ctrl() override;

    // Shows the owner item's address, not modified.
    void ShowAddress(IPv4 address);
    // The address typed, when it was changed.
    std::optional<IPv4> EditedAddress() const;
    CMFEIPv4Ctrl& Control() { return m_Control; }

protected:
    void AfterInput() override;

private:
    CMFEIPv4Ctrl m_Control;
};
