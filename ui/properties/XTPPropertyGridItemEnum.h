#pragma once
// An enumeration item: a list of choices, each a caption with a 32-bit data
// value. Setting a text that is a choice's caption selects that choice; the
// selected choice's data is the item's value.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/properties/XTPPropertyGridItem.h"

struct PropertyGridChoice {
    std::string caption;
    int32_t data = 0;
};

class CXTPPropertyGridItemEnum : public CXTPPropertyGridItem {
public:
    // The value starts without text; the first choice added whose data is the
    // value gives it its text (value and default).
    CXTPPropertyGridItemEnum(const std::string& caption, int32_t value);

    // Selects the choice of the caption when there is one.
    void SetValue(const std::string& value) override;

    // A typed text must name a choice (without case; it takes the choice's
    // caption): the value is the choice's data, so any other text would show
    // a change and write the old value. Items that read numbers take any text.
    bool OnAfterEdit(std::string& text) override;

    void AddChoice(const std::string& caption, int32_t data);
    // Empties the list; the text and the value stay.
    void RemoveAllChoices() { m_Choices.clear(); }
    const std::vector<PropertyGridChoice>& GetChoices() const { return m_Choices; }
    // The choice of the caption, compared exactly or without case; null when none.
    const PropertyGridChoice* FindChoice(const std::string& caption, bool ignoreCase = false) const;
    const PropertyGridChoice* FindChoiceByData(int32_t data) const;

    // The data of the selected choice (the value given at construction until
    // a choice is selected).
    int32_t GetEnum() const { return m_Enum; }
    // Selects the choice of the data and shows its caption; without such a
    // choice only the value changes.
    void SetEnum(int32_t data);

protected:
    // Sets the text without choice matching.
    void SetValueText(const std::string& value) { CXTPPropertyGridItem::SetValue(value); }

private:
    int32_t m_Enum = 0;
    std::vector<PropertyGridChoice> m_Choices;
};
