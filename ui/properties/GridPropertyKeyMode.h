#pragma once
// The mode of the selected keys as a drop-down list. Which modes a key
// offers depends on its type (the key's type byte plus 114); keys of
// different types (-1) and types this program does not know offer none.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyKeyMode : public CXTPPropertyGridItemEnum {
public:
    static constexpr int32_t kMixedKeyTypes = -1;

    // An unknown key type other than -1 is reported as an assertion and logged.
    CGridPropertyKeyMode(const std::string& caption, int32_t keyType, int32_t mode);
};
