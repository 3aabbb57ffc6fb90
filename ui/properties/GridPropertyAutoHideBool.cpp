/*
 * Passes caption and value to the boolean base and adds nothing.
 */
#include "ui/properties/GridPropertyAutoHideBool.h"

CGridPropertyAutoHideBool::CGridPropertyAutoHideBool(const std::string& caption, bool value)
    : CXTPPropertyGridItemBool(caption, value)
{
}
