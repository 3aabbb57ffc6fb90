#pragma once
// An angle of -360..359 degrees: one of its list's choices or the number
// followed by "°".
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyAngle : public CXTPPropertyGridItemEnum {
public:
    static constexpr int32_t kMinimum = -360;
    static constexpr int32_t kMaximum = 359;

    explicit CGridPropertyAngle(const std::string& caption);

    // Set once the choices are in: the value held to the range, shown as its
    // choice's caption or in degrees; value and default both.
    void SetAngle(int32_t value);

    bool OnAfterEdit(std::string& text) override;
    // A choice's caption gives its data; otherwise the degrees held to the range.
    int32_t ParseAngle() const;
};
