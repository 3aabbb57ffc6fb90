#pragma once
// A geographic angle edited as hemisphere, degrees, minutes and seconds, in
// one of several display formats. The angle is exchanged as degrees, minutes
// and seconds with a hemisphere text or as signed decimal degrees (negative
// for south and west). The hemisphere takes its letter (or sign) typed or
// stepped; the numbers are typed or stepped field by field.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/properties/GCMultiFieldEdit.h"

class CGCIntegerField;
class CGCNumBase;
class CGCStringListField;

// Display options in groups of alternatives; SetFormat replaces a group.
enum LatLongFormat : uint32_t {
    LLF_SEP_COLON = 0x1,
    LLF_SEP_SPACE = 0x2,
    LLF_SEP_SYMBOLS = 0x4,
    LLF_HEMI_LETTERS = 0x8,
    LLF_HEMI_SIGNS = 0x10,
    LLF_SEC_DECIMALS = 0x20,
    LLF_SEC_WHOLE = 0x40,
    LLF_LEADING_ZEROS = 0x80,
    LLF_SPACE_PADDED = 0x100,
    LLF_DMS = 0x400,
    LLF_HEMI_FIRST = 0x800,
    LLF_HEMI_LAST = 0x1000,
    LLF_SEP_LETTERS = 0x2000,
};

class CGCLatLongAbstractBase : public CGCMultiFieldEdit {
public:
    // The logical fields, whatever their display order.
    enum Field : int { kHemisphere = 0, kDegrees = 1, kMinutes = 2, kSeconds = 3 };
    // Commands: reset every field, reset the current one.
    static constexpr uint32_t kCommandResetAll = 1;
    static constexpr uint32_t kCommandResetField = 2;

    ~CGCLatLongAbstractBase() override;

    // Applies the options group by group and resets the value; always true.
    bool SetFormat(uint32_t options);
    uint32_t GetFormat() const { return m_Options; }
    // False, changing nothing, for an angle beyond the maximum degrees or no
    // finite number.
    bool SetValue(const double& degrees);
    double GetValue() const;
    // False, changing nothing, for numbers out of range or no hemisphere text
    // of this control.
    bool SetDMS(const std::string& hemisphere, unsigned degrees, unsigned minutes, float seconds);
    void GetDMS(std::string& hemisphere, int& degrees, int& minutes, double& seconds) const;
    bool IsZero() const;
    bool IsAtMaxDegrees() const;
    bool IsHemisphereText(const std::string& text) const;
    bool IsNegativeHemisphere() const;
    bool IsNegativeHemisphere(const std::string& text) const;
    double DMSToDecimal(const std::string& hemisphere, int degrees, int minutes, double seconds) const;
    static void DecimalToDMS(double angle, int& sign, int& degrees, int& minutes, double& seconds);
    // 0 to 3 reset that field; any other number all four.
    void ResetField(int logical);
    void RefreshFields();
    void OnCommand(uint32_t id);

    void OnKeyDown(uint32_t key) override;
    void OnChar(char ch) override;

    // The logical field at a display position and back.
    int LogicalField(int position) const;
    int PositionOf(int logical) const;
    int32_t GetMaxDegrees() const { return m_MaxDegrees; }
    static std::string GetLabel(int number);

protected:
    explicit CGCLatLongAbstractBase(bool latitude);

private:
    void CreateFields();
    std::vector<std::string> BuildFieldTexts() const;
    void BuildSeparators(std::vector<std::string>& separators, std::string& suffix) const;
    void ApplyFormat();
    void ResetMinutesAndSeconds();
    bool HasDecimals() const { return (m_Options & LLF_SEC_DECIMALS) != 0; }

    bool m_bLatitude;
    int32_t m_MaxDegrees;
    double m_MaxSeconds = 59.999;
    uint32_t m_Options = LLF_SEP_COLON | LLF_HEMI_LETTERS | LLF_SEC_DECIMALS | LLF_LEADING_ZEROS | LLF_DMS |
                         LLF_HEMI_FIRST;
    std::unique_ptr<CGCStringListField> m_pHemisphere;
    std::unique_ptr<CGCIntegerField> m_pDegrees;
    std::unique_ptr<CGCIntegerField> m_pMinutes;
    std::unique_ptr<CGCNumBase> m_pSeconds;
    std::string m_Positive;
    std::string m_Negative;
    bool m_bZeroPadded = true;
};
