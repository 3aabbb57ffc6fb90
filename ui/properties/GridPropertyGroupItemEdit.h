#pragma once
// A list of groups (or numbers) as free text; an empty list shows the
// no-group text, which the edit starts without.
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyGroupItemEdit : public CXTPPropertyGridItem {
public:
    CGridPropertyGroupItemEdit(const std::string& caption, const std::string& listText);

    bool IsValueChanged() const override;
    bool OnRequestEdit() override;
    bool OnAfterEdit(std::string& text) override;
};
