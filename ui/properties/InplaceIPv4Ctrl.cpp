/*
 * Hosts the four-number address control and reports an address only if it differs from the one
 * shown.
 */
#include "ui/properties/InplaceIPv4Ctrl.h"

CInplaceIPv4Ctrl::CInplaceIPv4Ctrl(QWidget* parent) : CGCColorEdit(parent)
{
    if (parent != nullptr) {
        setFont(parent->font());
        SetBkColour(parent->palette().color(QPalette::Base));
        SetTextColour(parent->palette().color(QPalette::Text));
    }
    SetControl(&m_Control);
}

CInplaceIPv4Ctrl::~CInplaceIPv4Ctrl()
{
    // m_Control is destroyed before the base class, which must not keep a pointer to it.
    SetControl(nullptr);
}

void CInplaceIPv4Ctrl::ShowAddress(IPv4 address)
{
    // Address and flag are set before SetAddress, which fills the fields from m_address.
    m_Control.m_address = address;
    m_Control.m_bModified = false;
    m_Control.SetAddress();
    setModified(false);
}

std::optional<IPv4> CInplaceIPv4Ctrl::EditedAddress() const
{
    // Typing an octet and then restoring it leaves the flag raised but the address equal, so
    // nothing is returned.
    if (!m_Control.m_bModified || !m_Control.IsChanged())
        return std::nullopt;
    IPv4 address = m_Control.m_address;
    m_Control.GetAddress(address);
    return address;
}

void CInplaceIPv4Ctrl::AfterInput()
{
    setModified(EditedAddress().has_value());
}
