#pragma once
// The month list of a day and month item: every month first when allowed,
// then January to December. A chosen month moves its day sibling's list.
#include <cstdint>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyDay;
class CGridPropertyDayAndMonth;

class CGridPropertyMonth : public CXTPPropertyGridItemEnum {
public:
    CGridPropertyMonth(uint32_t month, bool allowEvery);

    void SetOwner(CGridPropertyDayAndMonth* owner) { m_pOwner = owner; }
    void SetDaySibling(CGridPropertyDay* day) { m_pDay = day; }
    uint32_t GetMonth() const { return m_Month; }

    bool GetReadOnly() const override;
    // The owner takes the month and the day list follows it; the grid is not
    // told, the change shows through IsValueChanged.
    void OnValueChanged(const std::string& value) override;

private:
    CGridPropertyDayAndMonth* m_pOwner = nullptr;
    CGridPropertyDay* m_pDay = nullptr;
    uint32_t m_Month;
};
