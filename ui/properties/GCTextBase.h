#pragma once
// A text field: its text, compared case-sensitively with other texts.
#include <string>

#include "ui/properties/GCFieldBase.h"

class CGCTextBase : public CGCFieldBase {
public:
    virtual std::string GetText() const = 0;
    virtual bool IsGreater(const std::string& text) const = 0;
    virtual bool IsLess(const std::string& text) const = 0;
    virtual bool IsEqual(const std::string& text) const = 0;
};
