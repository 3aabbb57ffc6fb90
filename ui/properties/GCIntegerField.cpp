/*
 * Builds an integer from typed digits by evaluating the whole collected digit string after each
 * one, and steps it with wrap-around at both ends of the range. Setting or stepping clears the
 * digits, so typing afterwards starts a new number.
 */
#include "ui/properties/GCIntegerField.h"

namespace {

// The decimal value of the digits, or -1 once it passes the maximum (so a
// long run of digits never overflows).
int64_t DigitsValue(const std::string& digits, int64_t maximum)
{
    int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > maximum)
            return -1;
    }
    return value;
}

} // namespace

CGCIntegerField::CGCIntegerField(int32_t minimum, int32_t maximum, int32_t step)
    : m_Step(step), m_bSigned(minimum < 0), m_Minimum(minimum), m_Maximum(maximum)
{
}

bool CGCIntegerField::OnChar(char ch)
{
    if (ch >= '0' && ch <= '9') {
        m_Typed += ch;
        // With a maximum of 59, "5" then "9" gives 59; a further "3" would make 593, so -1 comes
        // back and the digits restart as "3".
        int64_t value = DigitsValue(m_Typed, m_Maximum);
        if (value < 0) {
            m_Typed.assign(1, ch);
            value = ch - '0';
        }
        m_Value = static_cast<int32_t>(m_bNegative ? -value : value);
        return true;
    }
    if (ch == '-' && m_bSigned) {
        m_bNegative = !m_bNegative;
        // The value is within the range's magnitudes, so its negation fits.
        m_Value = m_Value == INT32_MIN ? INT32_MAX : -m_Value;
        return true;
    }
    return false;
}

void CGCIntegerField::Reset()
{
    m_Value = m_Minimum;
}

void CGCIntegerField::SetValue(int32_t value)
{
    if (value < m_Minimum || value > m_Maximum)
        return;
    m_Value = value;
    // Zero carries no sign, so a minus typed earlier must not apply to the digits that follow.
    if (value == 0)
        m_bNegative = false;
    m_Typed.clear();
}

int32_t CGCIntegerField::IncrementBy(int32_t amount)
{
    // The sum is formed in 64 bits so that it cannot overflow before it is compared with the
    // maximum.
    const int64_t next = static_cast<int64_t>(m_Value) + amount;
    m_Value = next > m_Maximum ? m_Minimum : static_cast<int32_t>(next);
    m_Typed.clear();
    return m_Value;
}

int32_t CGCIntegerField::DecrementBy(int32_t amount)
{
    const int64_t next = static_cast<int64_t>(m_Value) - amount;
    m_Value = next < m_Minimum ? m_Maximum : static_cast<int32_t>(next);
    m_Typed.clear();
    return m_Value;
}

void CGCIntegerField::GetRange(double& minimum, double& maximum) const
{
    minimum = m_Minimum;
    maximum = m_Maximum;
}

void CGCIntegerField::NegateIfSigned()
{
    if (m_Minimum < 0)
        m_Value = m_Value == INT32_MIN ? INT32_MAX : -m_Value;
}
