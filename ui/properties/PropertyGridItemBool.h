#pragma once
// A true/false item that shows the language's words for its two values
// (texts 1243 and 1242). A typed text must be one of them.
#include <string>

#include "ui/properties/XTPPropertyGridItemBool.h"

class CPropertyGridItemBool : public CXTPPropertyGridItemBool {
public:
    static constexpr uint32_t kTrueTextId = 1243;
    static constexpr uint32_t kFalseTextId = 1242;

    CPropertyGridItemBool(const std::string& caption, bool value);

    // Either word (without case) is taken as it is spelt; any other text is refused.
    bool OnAfterEdit(std::string& text) override;
};
