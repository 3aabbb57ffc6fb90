#pragma once
// The kind of a time-range end: a clock time, or an offset from dawn or
// dusk. Choosing one shows the matching part of its time-range item.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyTimeRangePart;

class CGridPropertyTimeType : public CXTPPropertyGridItemEnum {
public:
    static constexpr int32_t kClock = 0;
    static constexpr int32_t kDawn = 1;
    static constexpr int32_t kDusk = 2;

    explicit CGridPropertyTimeType(int32_t kind);

    void SetOwner(CGridPropertyTimeRangePart* owner) { m_pOwner = owner; }

    bool GetReadOnly() const override;
    // A clock time starts at 0:00, an offset at 0 minutes.
    void OnValueChanged(const std::string& value) override;

private:
    CGridPropertyTimeRangePart* m_pOwner = nullptr;
};
