/*
 * Shows a light level as a number or, for certain values, as a language text, and reads the shown
 * text back into a level. The constructor holds the value to its range and makes its text the
 * default. SetValue then reduces typed input to a known word or a run of digits, which ParseLevel
 * turns into a number.
 */
#include "ui/properties/GridPropertyConstantLightLevel.h"

#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t k253TextId = 1259;
constexpr uint32_t k254TextId = 1238;
constexpr uint32_t kSpecialTextId = 1251;
constexpr uint32_t k255TextId = 1267;

uint32_t HeldValue(uint32_t value, uint16_t maximum)
{
    // These three pass even above the maximum: with a maximum of 100, 254 stays 254 while 180
    // becomes 100.
    if (value == 253 || value == 254 || value == 255)
        return value;
    return value > maximum ? maximum : value;
}

std::string LevelText(uint32_t value, const CGridPropertyConstantLightLevel::Switches& switches, uint16_t special)
{
    if (value == 253)
        return GridItemText::Lang(k253TextId);
    if (value == 254)
        return GridItemText::Lang(k254TextId);
    // Tested before 255, so a special value of 255 shows the special text when both switches are
    // on.
    if (switches.specialAsText && value == special)
        return GridItemText::Lang(kSpecialTextId);
    if (switches.show255AsText && value == 255)
        return GridItemText::Lang(k255TextId);
    return GridItemText::Unsigned(value);
}
} // namespace

CGridPropertyConstantLightLevel::CGridPropertyConstantLightLevel(const std::string& caption, uint32_t value,
                                                                 uint16_t maximum, const Switches& switches,
                                                                 uint16_t specialValue)
    : CXTPPropertyGridItemEnum(caption, static_cast<int32_t>(HeldValue(value, maximum))),
      m_Switches(switches), m_SpecialValue(specialValue), m_Maximum(maximum)
{
    SetValueText(LevelText(HeldValue(value, maximum), switches, specialValue));
    SetDefaultValue(GetValue());
}

void CGridPropertyConstantLightLevel::SetValue(const std::string& value)
{
    // A word counts here when its switch is on; otherwise the text goes through the digit search
    // below, where "80 %" becomes "80" and a text without digits becomes empty.
    const bool word = (m_Switches.allow253 && GridItemText::IsLangText(value, k253TextId)) ||
                      (m_Switches.allow254 && GridItemText::IsLangText(value, k254TextId)) ||
                      (m_Switches.specialAsText && GridItemText::IsLangText(value, kSpecialTextId));
    // The multiple-values text stays, so that an untouched item is not written.
    if (word || GridItemText::IsMultipleValues(value))
        CXTPPropertyGridItemEnum::SetValue(value);
    else
        SetValueText(GridItemText::FirstDigitRun(value));
}

uint32_t CGridPropertyConstantLightLevel::ParseLevel() const
{
    const std::string& text = GetValue();
    // The words are compared before any number is read, and their values are not held to the
    // maximum.
    if (m_Switches.specialAsText && GridItemText::IsLangText(text, kSpecialTextId))
        return m_SpecialValue;
    if (GridItemText::IsLangText(text, k253TextId))
        return 253;
    if (GridItemText::IsLangText(text, k254TextId))
        return 254;
    const uint32_t number = static_cast<uint32_t>(GridItemText::ReadNumber(text));
    // Digits are held to the maximum: with 100, "180" gives 100. An empty text reads as 0.
    return number > m_Maximum ? m_Maximum : number;
}
