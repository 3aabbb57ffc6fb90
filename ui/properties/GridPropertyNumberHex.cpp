#include "ui/properties/GridPropertyNumberHex.h"

#include <cstdio>

namespace {
std::string HexText(uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", static_cast<unsigned>(number));
    return text;
}
} // namespace

CGridPropertyNumberHex::CGridPropertyNumberHex(const std::string& caption, uint32_t number)
    : CXTPPropertyGridItem(caption, HexText(number)), m_Number(number)
{
}
