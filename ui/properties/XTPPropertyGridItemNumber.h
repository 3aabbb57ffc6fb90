#pragma once
// A number item: the value text is the 32-bit number in decimal.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CXTPPropertyGridItemNumber : public CXTPPropertyGridItem {
public:
    CXTPPropertyGridItemNumber(const std::string& caption, int32_t number);

    // The number the value text holds now (0 when it reads as none).
    int32_t GetNumber() const;
    // Value text only; the default stays.
    void SetNumber(int32_t number);
};
