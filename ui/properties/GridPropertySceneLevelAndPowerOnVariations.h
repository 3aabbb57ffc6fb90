#pragma once
// A level shown as a whole percentage, or one of the choices of its list
// (power-on and scene variations) for values above 51200.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertySceneLevelAndPowerOnVariations : public CXTPPropertyGridItemEnum {
public:
    CGridPropertySceneLevelAndPowerOnVariations(const std::string& caption, int32_t value);

    bool OnRequestEdit() override;
    bool OnAfterEdit(std::string& text) override;
    bool IsValueChanged() const override;

    // A choice's caption (without case) gives its data; otherwise the
    // percentage, at most 100, times 512.
    uint16_t ParseLevel() const;
};
