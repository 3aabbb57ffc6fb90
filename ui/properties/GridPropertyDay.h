#pragma once
// The day list of a day and month item: every day first when allowed, then
// the days of the chosen month.
#include <cstdint>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyDayAndMonth;

class CGridPropertyDay : public CXTPPropertyGridItemEnum {
public:
    CGridPropertyDay(uint32_t month, uint32_t day, bool allowEvery);

    void SetOwner(CGridPropertyDayAndMonth* owner) { m_pOwner = owner; }
    uint32_t GetDay() const { return m_Day; }

    bool GetReadOnly() const override;
    // The item and its owner take the chosen day.
    void OnValueChanged(const std::string& value) override;

    // Lists the month's days; a day beyond them becomes the last. The default
    // text stays, so a day moved by the month shows as changed.
    void SetMonth(uint32_t month);

private:
    void AddDayChoices(uint32_t days);

    CGridPropertyDayAndMonth* m_pOwner = nullptr;
    uint32_t m_Day;
    uint32_t m_Month;
    bool m_bAllowEvery;
};
