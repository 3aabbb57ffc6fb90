#pragma once
// The command a Somfy blind action sends.
#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyChildEnum.h"

class CGridPropertySomfyCommand : public CGridPropertyChildEnum {
public:
    CGridPropertySomfyCommand(const std::string& caption, int32_t value);
};
