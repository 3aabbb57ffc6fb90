#pragma once
// A text property: what is typed is held to the bytes the property keeps
// (its terminating zero among them), cut where a character begins, and the
// user is told when a text was cut. What the grid shows is then what is saved.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyText : public CXTPPropertyGridItem {
public:
    static constexpr uint32_t kCutTextId = 3304;

    // size: the bytes of the property's value, 0 for no limit.
    CGridPropertyText(const std::string& caption, const std::string& value, uint32_t size);

    bool OnAfterEdit(std::string& text) override;

private:
    uint32_t m_Size = 0;
};
