#pragma once
// The kind of destination of a Somfy blind action.
#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyChildEnum.h"

class CGridPropertySomfyDestinationType : public CGridPropertyChildEnum {
public:
    CGridPropertySomfyDestinationType(const std::string& caption, int32_t value);
};
