#pragma once
// A decimal field with a fixed number of decimals. Typing works on the text
// typed since the value was last set from outside; a value above the maximum
// or more decimals than the precision restart the text with the last
// character. Values are rounded to the precision.
#include <cstdint>
#include <string>

#include "ui/properties/GCNumBase.h"

class CGCDoubleField : public CGCNumBase {
public:
    CGCDoubleField(double minimum, double maximum, int32_t precision, double step);

    bool OnChar(char ch) override;
    // The minimum; the typed text stays.
    void Reset() override { m_Value = m_Minimum; }
    void Increment() override { IncrementBy(m_Step); }
    void Decrement() override { DecrementBy(m_Step); }
    bool IsGreater(const double& value) const override { return m_Value > value; }
    bool IsLess(const double& value) const override { return m_Value < value; }
    bool IsGreaterOrEqual(const double& value) const override { return m_Value >= value; }
    bool IsLessOrEqual(const double& value) const override { return m_Value <= value; }
    bool IsEqual(const double& value) const override { return m_Value == value; }
    double GetValue() const override { return m_Value; }

    // Ignored outside the range (and for a value that is no number).
    void SetValue(double value);
    double IncrementBy(double amount);
    double DecrementBy(double amount);
    void Round() { m_Value = Rounded(m_Value); }
    void GetValue(double& value) const { value = m_Value; }
    int32_t GetPrecision() const { return m_Precision; }
    void NegateIfSigned();

private:
    double Rounded(double value) const;

    double m_Step;
    bool m_bNegative = false;
    bool m_bSigned;
    int32_t m_Precision;
    double m_Value = 0.0;
    std::string m_Typed;
    double m_Minimum;
    double m_Maximum;
};
