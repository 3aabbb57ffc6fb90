#pragma once
// What a key function acts on, shown under the key action item: the group,
// the block or the scene. It is read-only whenever its action item is.
#include <cstdint>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyKeyFuncTarget : public CXTPPropertyGridItemEnum {
public:
    static constexpr int32_t kGroup = 1;
    static constexpr int32_t kBlock = 2;
    static constexpr int32_t kScene = 3;

    explicit CGridPropertyKeyFuncTarget(int32_t target);

    // The parent's flag; without a parent (an assertion) its own.
    bool GetReadOnly() const override;
};
