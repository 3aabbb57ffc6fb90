#include "ui/properties/GridPropertyQMotionCommand.h"

CGridPropertyQMotionCommand::CGridPropertyQMotionCommand(const std::string& caption, int32_t value)
    : CGridPropertyChildEnum(caption, value, {{0, 1263}, {1, 545}, {2, 1065}, {3, 1064}, {5, 298}})
{
}
