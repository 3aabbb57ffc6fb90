/*
 * Keeps an address and its dotted text in step, and lets a change of address class set the
 * partner's mask. The previous address is remembered between edits for that comparison.
 */
#include "ui/properties/GridPropertyIPv4.h"

#include <cstdio>

CGridPropertyIPv4::CGridPropertyIPv4(const std::string& caption, IPv4 address)
    : CXTPPropertyGridItem(caption, AddressText(address)), m_Address(address), m_PreviousAddress(address)
{
    SetFlags(0);
}

std::string CGridPropertyIPv4::AddressText(IPv4 address)
{
    const uint32_t word = address.Get();
    char text[20];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", static_cast<unsigned>(word >> 24),
                  static_cast<unsigned>((word >> 16) & 0xFF), static_cast<unsigned>((word >> 8) & 0xFF),
                  static_cast<unsigned>(word & 0xFF));
    return text;
}

void CGridPropertyIPv4::SetAddress(IPv4 address)
{
    m_Address = address;
    SetValue(AddressText(address));
}

void CGridPropertyIPv4::OnDeselect(const IPv4* editedAddress)
{
    if (editedAddress != nullptr)
        SetAddress(*editedAddress);
    if (m_pPartner != nullptr) {
        const uint32_t newClass = m_Address.GetClass();
        if (newClass != m_PreviousAddress.GetClass() && newClass != IPv4::kClassBeyond)
            m_pPartner->SetAddress(m_Address.GetDefaultSubnetMask());
    }
    // This must follow the class comparison above, or no change of class would be seen.
    m_PreviousAddress = m_Address;
}
