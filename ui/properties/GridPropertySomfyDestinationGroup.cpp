#include "ui/properties/GridPropertySomfyDestinationGroup.h"

CGridPropertySomfyDestinationGroup::CGridPropertySomfyDestinationGroup(const std::string& caption, const std::string& value)
    : CGridPropertySomfyDestinationNumber(caption, value)
{
}
