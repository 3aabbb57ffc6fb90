#pragma once
// A number of 1..512, or "automatic" (language text 2156) for 0.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridValueOrAutomatic : public CXTPPropertyGridItemEnum {
public:
    // A number is typed as well as a choice picked.
    bool OnAfterEdit(std::string& /*text*/) override { return true; }
    static constexpr int32_t kMaximum = 512;

    explicit CGridValueOrAutomatic(const std::string& caption);

    // Value and default: text 2156 for 0 and below, else the number held to 512.
    void SetAutomaticValue(int32_t value);
    // Text 2156 gives 0; otherwise the number held to 0..512.
    int32_t ParseValue() const;
};
