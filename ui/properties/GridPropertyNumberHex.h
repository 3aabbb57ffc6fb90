#pragma once
// A number shown in hexadecimal, for reading only: it never counts as changed.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyNumberHex : public CXTPPropertyGridItem {
public:
    CGridPropertyNumberHex(const std::string& caption, uint32_t number);

    bool IsValueChanged() const override { return false; }
    uint32_t GetNumber() const { return m_Number; }

private:
    uint32_t m_Number = 0;
};
