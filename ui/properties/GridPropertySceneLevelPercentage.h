#pragma once
// A scene level: 0..100 as a percentage, or one of the scene's special
// words (last level 51201, no change 51202, no action).
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertySceneLevelPercentage : public CXTPPropertyGridItemEnum {
public:
    static constexpr uint32_t kLastLevel = 51201;
    static constexpr uint32_t kNoChangeLevel = 51202;
    static constexpr uint32_t kNoActionValue = 255;

    CGridPropertySceneLevelPercentage(const std::string& caption, int32_t value, bool allow1259, bool allow1618,
                                      bool allow1256, bool allow1101);

    // A special word whose switch is on is taken as it stands; any other text
    // keeps only its first run of digits.
    void SetValue(const std::string& value) override;
    bool OnRequestEdit() override;
    bool OnAfterEdit(std::string& text) override;
    bool IsValueChanged() const override;

    // The value of the text: 51201, 51202 or 255 for the words, else the
    // percentage, at most 100.
    uint32_t ParseSceneLevel() const;

private:
    bool IsAllowedWord(const std::string& text) const;

    bool m_bAllow1259 = false;
    bool m_bAllow1618 = false;
    bool m_bAllow1256 = false;
    bool m_bAllow1101 = false;
};
