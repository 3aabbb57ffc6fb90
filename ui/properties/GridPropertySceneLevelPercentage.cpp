#include "ui/properties/GridPropertySceneLevelPercentage.h"

#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyPercentage.h"

namespace {
constexpr uint32_t kLastLevelTextId = 1259;
constexpr uint32_t kLastLevelAltTextId = 1618;
constexpr uint32_t kNoChangeTextId = 1256;
constexpr uint32_t kNoActionTextId = 1101;

std::string SceneLevelText(int32_t value, bool allow1259, bool allow1618)
{
    if (value >= 0 && value <= 100)
        return GridItemText::Signed(value) + "%";
    if (static_cast<uint32_t>(value) == CGridPropertySceneLevelPercentage::kLastLevel) {
        if (!allow1259 && allow1618)
            return GridItemText::Lang(kLastLevelAltTextId);
        return GridItemText::Lang(kLastLevelTextId);
    }
    if (static_cast<uint32_t>(value) == CGridPropertySceneLevelPercentage::kNoChangeLevel)
        return GridItemText::Lang(kNoChangeTextId);
    return GridItemText::Lang(kNoActionTextId);
}
} // namespace

CGridPropertySceneLevelPercentage::CGridPropertySceneLevelPercentage(const std::string& caption, int32_t value,
                                                                     bool allow1259, bool allow1618, bool allow1256,
                                                                     bool allow1101)
    : CXTPPropertyGridItemEnum(caption, value),
      m_bAllow1259(allow1259), m_bAllow1618(allow1618), m_bAllow1256(allow1256), m_bAllow1101(allow1101)
{
    SetValueText(SceneLevelText(value, allow1259, allow1618));
    SetDefaultValue(GetValue());
}

bool CGridPropertySceneLevelPercentage::IsAllowedWord(const std::string& text) const
{
    return (m_bAllow1259 && GridItemText::IsLangText(text, kLastLevelTextId)) ||
           (m_bAllow1618 && GridItemText::IsLangText(text, kLastLevelAltTextId)) ||
           (m_bAllow1256 && GridItemText::IsLangText(text, kNoChangeTextId)) ||
           (m_bAllow1101 && GridItemText::IsLangText(text, kNoActionTextId));
}

void CGridPropertySceneLevelPercentage::SetValue(const std::string& value)
{
    // The multiple-values text stays as it is, so that an untouched item
    // still equals its default and is not written.
    if (IsAllowedWord(value) || GridItemText::IsMultipleValues(value))
        CXTPPropertyGridItemEnum::SetValue(value);
    else
        SetValueText(GridItemText::FirstDigitRun(value));
}

bool CGridPropertySceneLevelPercentage::OnRequestEdit()
{
    if (!GetReadOnly())
        SetValue(GridItemText::StripPercent(GetValue()));
    return CXTPPropertyGridItemEnum::OnRequestEdit();
}

bool CGridPropertySceneLevelPercentage::OnAfterEdit(std::string& text)
{
    for (uint32_t id : {GridItemText::kMultipleValuesTextId, kLastLevelTextId, kLastLevelAltTextId, kNoChangeTextId,
                        kNoActionTextId}) {
        if (GridItemText::IsLangText(text, id))
            return true;
    }
    if (!GridItemText::EndsWith(text, "%"))
        text += "%";
    return true;
}

bool CGridPropertySceneLevelPercentage::IsValueChanged() const
{
    return CGridPropertyPercentage::PercentChanged(GetValue(), GetDefaultValue());
}

uint32_t CGridPropertySceneLevelPercentage::ParseSceneLevel() const
{
    const std::string& text = GetValue();
    if (GridItemText::IsLangText(text, kLastLevelTextId) || GridItemText::IsLangText(text, kLastLevelAltTextId))
        return kLastLevel;
    if (GridItemText::IsLangText(text, kNoChangeTextId))
        return kNoChangeLevel;
    if (GridItemText::IsLangText(text, kNoActionTextId))
        return kNoActionValue;
    const uint32_t number = static_cast<uint32_t>(GridItemText::ReadNumber(GridItemText::StripPercent(text)));
    return number > 100 ? 100 : number;
}
