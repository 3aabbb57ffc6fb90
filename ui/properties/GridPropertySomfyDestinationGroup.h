#pragma once
// The group a Somfy blind action is sent to, shown in hexadecimal.
#include <string>

#include "ui/properties/GridPropertySomfyDestinationNumber.h"

class CGridPropertySomfyDestinationGroup : public CGridPropertySomfyDestinationNumber {
public:
    // The text (the number in hexadecimal, or the multiple-values text) is the value at once.
    CGridPropertySomfyDestinationGroup(const std::string& caption, const std::string& value);
};
