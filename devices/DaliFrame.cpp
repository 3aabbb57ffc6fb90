/*
 * Decodes the address byte of a forward frame into its target kind, and from that kind decides
 * whether a gear with a given short address and group word takes the frame.
 */
#include "devices/DaliFrame.h"

DaliForwardFrame::Target DaliForwardFrame::GetTarget() const
{
    if ((address & 0xFE) == 0xFE)
        return Target::Broadcast;
    if (address < 0x80)
        return Target::Short;
    if (address <= 0x9F)
        return Target::Group;
    if ((address & 1) != 0 && address >= DaliSpecial::kFirst && address <= DaliSpecial::kLast)
        return Target::Special;
    return Target::Other;
}

bool DaliForwardFrame::Selects(uint8_t shortAddress, uint16_t groupWord) const
{
    switch (GetTarget()) {
    case Target::Broadcast:
        return true;
    case Target::Short:
        return GetShortAddress() == shortAddress;
    case Target::Group:
        // Address 0x86 or 0x87 names group 3 and tests mask 0x0008.
        return (groupWord & (1u << GetGroup())) != 0;
    case Target::Special:
    case Target::Other:
        break;
    }
    return false;
}
