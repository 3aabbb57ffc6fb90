#pragma once
// What a numeric edit field decides: which typed characters it takes, how its
// text reads as a number, how its value is clamped into its range and written
// with its fixed decimals. The field itself (CCtrlEditDouble) only adapts this
// to its window.
#include <optional>
#include <string>
#include <string_view>

class CCtrlEditDoubleModel {
public:
    // Stores everything; the value and its text stay as they are.
    bool Init(int decimals, const std::string& unitText, int buddyId, bool rangeOn, double minimum, double maximum,
              const std::string& ownerText, unsigned notifyMessage);

    // The stored value, clamped into the range when the range is on (so also
    // while the text still shows a typed number outside it).
    double GetValue() const;
    // A value outside the range (when on) is an assertion report and is
    // clamped. A decimals count other than -1 replaces the field's. Answers the
    // text the field shows for the value.
    std::string SetValue(double value, int decimals = -1);
    // Stores the value as it is, without clamping; answers its text.
    std::string StoreValue(double value);
    // The bound the stored value must be moved to, when the range is on and
    // the value lies outside it.
    std::optional<double> RangeCorrection() const;

    // The characters that get into the field: Backspace, signs, point, digits.
    static bool IsAcceptedCharacter(char32_t c);
    // The leading number of the text, 0 when it starts with none.
    static double ReadText(std::string_view text);
    std::string Format(double value) const;

    bool IsValidating() const { return m_validating; }
    void SetValidating(bool on) { m_validating = on; }

    int GetDecimals() const { return m_decimals; }
    int GetBuddyId() const { return m_buddyId; }
    bool GetBuddyFlag() const { return m_buddyFlag; }
    void SetBuddyFlag(bool flag) { m_buddyFlag = flag; }
    const std::string& GetOwnerText() const { return m_ownerText; }
    const std::string& GetUnitText() const { return m_unitText; }
    bool IsRangeOn() const { return m_rangeOn; }
    double GetMinimum() const { return m_min; }
    double GetMaximum() const { return m_max; }
    unsigned GetNotifyMessage() const { return m_notifyMessage; }
    // The value as stored, unclamped.
    double GetStoredValue() const { return m_value; }

private:
    std::string m_ownerText; // kept for the owner, not shown
    int m_buddyId = -1;      // a sibling control of the same window, -1 for none
    bool m_buddyFlag = false;
    std::string m_unitText; // kept for the owner, not shown
    bool m_rangeOn = false;
    double m_min = 0;
    double m_max = 0;
    double m_value = 0;
    bool m_validating = false;
    int m_decimals = 0;
    unsigned m_notifyMessage = 0; // 0: the parent is not told
};
