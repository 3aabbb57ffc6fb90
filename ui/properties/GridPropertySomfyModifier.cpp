/*
 * Offers two choices, whose stored values are 0 and 4.
 */
#include "ui/properties/GridPropertySomfyModifier.h"

CGridPropertySomfyModifier::CGridPropertySomfyModifier(const std::string& caption, int32_t value)
    : CGridPropertyChildEnum(caption, value, {{0, 1263}, {4, 2142}})
{
}
