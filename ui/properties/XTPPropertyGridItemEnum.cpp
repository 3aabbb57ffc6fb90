#include "ui/properties/XTPPropertyGridItemEnum.h"

#include "ui/properties/GridItemText.h"

CXTPPropertyGridItemEnum::CXTPPropertyGridItemEnum(const std::string& caption, int32_t value)
    : CXTPPropertyGridItem(caption), m_Enum(value)
{
    SetFlags(kFlagHasEdit | kFlagHasComboButton);
}

void CXTPPropertyGridItemEnum::SetValue(const std::string& value)
{
    CXTPPropertyGridItem::SetValue(value);
    if (const PropertyGridChoice* choice = FindChoice(value))
        m_Enum = choice->data;
}

bool CXTPPropertyGridItemEnum::OnAfterEdit(std::string& text)
{
    const PropertyGridChoice* choice = FindChoice(text, true);
    if (choice == nullptr)
        return false;
    text = choice->caption;
    return true;
}

void CXTPPropertyGridItemEnum::AddChoice(const std::string& caption, int32_t data)
{
    m_Choices.push_back({caption, data});
    if (GetValue().empty() && data == m_Enum) {
        CXTPPropertyGridItem::SetValue(caption);
        SetDefaultValue(caption);
    }
}

const PropertyGridChoice* CXTPPropertyGridItemEnum::FindChoice(const std::string& caption, bool ignoreCase) const
{
    for (const PropertyGridChoice& choice : m_Choices) {
        if (ignoreCase ? GridItemText::EqualsNoCase(choice.caption, caption) : choice.caption == caption)
            return &choice;
    }
    return nullptr;
}

const PropertyGridChoice* CXTPPropertyGridItemEnum::FindChoiceByData(int32_t data) const
{
    for (const PropertyGridChoice& choice : m_Choices) {
        if (choice.data == data)
            return &choice;
    }
    return nullptr;
}

void CXTPPropertyGridItemEnum::SetEnum(int32_t data)
{
    m_Enum = data;
    if (const PropertyGridChoice* choice = FindChoiceByData(data))
        CXTPPropertyGridItem::SetValue(choice->caption);
}
