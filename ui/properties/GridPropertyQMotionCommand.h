#pragma once
// The command a QMotion blind action sends.
#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyChildEnum.h"

class CGridPropertyQMotionCommand : public CGridPropertyChildEnum {
public:
    CGridPropertyQMotionCommand(const std::string& caption, int32_t value);
};
