#pragma once
// The address a Somfy blind action is sent to, shown in hexadecimal.
#include <string>

#include "ui/properties/GridPropertySomfyDestinationNumber.h"

class CGridPropertySomfyDestinationAddress : public CGridPropertySomfyDestinationNumber {
public:
    // The text (the number in hexadecimal, or the multiple-values text) is the value at once.
    CGridPropertySomfyDestinationAddress(const std::string& caption, const std::string& value);
};
