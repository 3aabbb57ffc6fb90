#pragma once
// A small fixed-choice item: its choices are added at construction and the
// raw value picks the one shown. A new choice is kept by the item alone; the
// grid's owner is not told, and finds the change through IsValueChanged.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyChildEnum : public CXTPPropertyGridItemEnum {
public:
    // A choice by the language text of its label.
    struct Label {
        int32_t data;
        uint32_t textId;
    };

    // The raw value is the initial data word; a choice of that data is shown
    // and is the default text, so the item starts unchanged.
    CGridPropertyChildEnum(const std::string& caption, int32_t value, std::initializer_list<Label> choices);

    bool NotifiesValueChange() const override { return false; }
};
