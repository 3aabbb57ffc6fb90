#include "ui/properties/GridPropertySomfyDestinationAddress.h"

CGridPropertySomfyDestinationAddress::CGridPropertySomfyDestinationAddress(const std::string& caption, const std::string& value)
    : CGridPropertySomfyDestinationNumber(caption, value)
{
}
