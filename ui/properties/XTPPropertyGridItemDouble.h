#pragma once
// A floating-point item: the value text is the number with two decimals.
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CXTPPropertyGridItemDouble : public CXTPPropertyGridItem {
public:
    CXTPPropertyGridItemDouble(const std::string& caption, double value);

    // The number the value text holds now (0 when it reads as none).
    double GetDouble() const;
    static std::string Format(double value);
};
