/*
 * Offers three fixed choices, stored as 0, 1 and 2.
 */
#include "ui/properties/GridPropertySomfyDestinationType.h"

CGridPropertySomfyDestinationType::CGridPropertySomfyDestinationType(const std::string& caption, int32_t value)
    : CGridPropertyChildEnum(caption, value, {{0, 2209}, {1, 941}, {2, 63}})
{
}
