#pragma once
// An IPv4 address, edited in its own multi-field control rather than as
// text. An address item may have a partner mask item: when the address moves
// into another class, the partner takes that class's default mask.
#include <cstdint>
#include <string>

#include "foundation/IPv4.h"
#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyIPv4 : public CXTPPropertyGridItem {
public:
    CGridPropertyIPv4(const std::string& caption, IPv4 address);

    IPv4 GetAddress() const { return m_Address; }
    // The address and its text (the default stays).
    void SetAddress(IPv4 address);
    // The edit control closes: the address it holds when it was modified
    // (null when it was not) becomes the item's, and the partner follows a
    // change of the address class.
    void OnDeselect(const IPv4* editedAddress);
    void OnDeselect() override { OnDeselect(nullptr); }

    void SetPartner(CGridPropertyIPv4* partner) { m_pPartner = partner; }
    CGridPropertyIPv4* GetPartner() const { return m_pPartner; }

    static std::string AddressText(IPv4 address);

private:
    IPv4 m_Address;
    IPv4 m_PreviousAddress;
    CGridPropertyIPv4* m_pPartner = nullptr;
};
