#include "ui/properties/GridPropertySomfyCommand.h"

CGridPropertySomfyCommand::CGridPropertySomfyCommand(const std::string& caption, int32_t value)
    : CGridPropertyChildEnum(caption, value, {{0, 1263}, {1, 2139}, {2, 2140}, {3, 2141}, {5, 545}})
{
}
