#pragma once
// An integer field. Typing works on the digits typed since the value was last
// set from outside: a value above the maximum restarts the digits with the
// last one; the minimum is not checked while typing. '-' flips the sign only
// when the minimum is negative.
#include <cstdint>
#include <string>

#include "ui/properties/GCNumBase.h"

class CGCIntegerField : public CGCNumBase {
public:
    CGCIntegerField() = default;
    CGCIntegerField(int32_t minimum, int32_t maximum, int32_t step);

    bool OnChar(char ch) override;
    // The minimum; the typed digits stay, so a digit typed next extends them.
    void Reset() override;
    void Increment() override { IncrementBy(m_Step); }
    void Decrement() override { DecrementBy(m_Step); }
    bool IsGreater(const double& value) const override { return m_Value > value; }
    bool IsLess(const double& value) const override { return m_Value < value; }
    bool IsGreaterOrEqual(const double& value) const override { return m_Value >= value; }
    bool IsLessOrEqual(const double& value) const override { return m_Value <= value; }
    bool IsEqual(const double& value) const override { return m_Value == value; }
    double GetValue() const override { return m_Value; }

    // Ignored outside the range.
    void SetValue(int32_t value);
    int32_t IncrementBy(int32_t amount);
    int32_t DecrementBy(int32_t amount);
    void GetValue(int32_t& value) const { value = m_Value; }
    int32_t GetInt() const { return m_Value; }
    void GetRange(double& minimum, double& maximum) const;
    int32_t GetMinimum() const { return m_Minimum; }
    int32_t GetMaximum() const { return m_Maximum; }
    void NegateIfSigned();

private:
    int32_t m_Step = 0;
    bool m_bNegative = false;
    bool m_bSigned = false;
    int32_t m_Value = 0;
    std::string m_Typed;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 0;
};
