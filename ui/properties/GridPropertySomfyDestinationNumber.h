#pragma once
// The number of a Somfy blind action's destination, typed in hexadecimal.
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertySomfyDestinationNumber : public CXTPPropertyGridItem {
public:
    explicit CGridPropertySomfyDestinationNumber(const std::string& caption, const std::string& value = std::string());

    // The text read as hexadecimal; 0 when it does not start with a hex digit
    // or does not fit in 32 bits.
    uint32_t ParseNumber() const;
};
