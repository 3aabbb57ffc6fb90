#pragma once
// The modifier of a Somfy blind action's command.
#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyChildEnum.h"

class CGridPropertySomfyModifier : public CGridPropertyChildEnum {
public:
    CGridPropertySomfyModifier(const std::string& caption, int32_t value);
};
