/*
 * Builds a decimal value from typed characters by reading the whole collected text again after
 * each accepted digit or point. Setting or stepping the value clears that text, so the next digit
 * starts a new number.
 */
#include "ui/properties/GCDoubleField.h"

#include <charconv>
#include <cmath>

namespace {

// The typed text as a number, whatever the process's locale; 0 when it holds
// no digits before its point.
double TextValue(const std::string& text)
{
    std::string number = text;
    if (!number.empty() && number.front() == '.')
        number.insert(number.begin(), '0');
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace

CGCDoubleField::CGCDoubleField(double minimum, double maximum, int32_t precision, double step)
    : m_Step(step), m_bSigned(minimum < 0.0), m_Precision(precision), m_Minimum(minimum), m_Maximum(maximum)
{
}

double CGCDoubleField::Rounded(double value) const
{
    // Halves round upwards: with precision 3, 1.2346 becomes 1234.6, then 1235 after adding 0.5
    // and flooring, then 1.235.
    const double scale = std::pow(10.0, m_Precision);
    return std::floor(value * scale + 0.5) / scale;
}

bool CGCDoubleField::OnChar(char ch)
{
    if ((ch >= '0' && ch <= '9') || ch == '.') {
        const size_t point = m_Typed.find('.');
        if (ch == '.' && point != std::string::npos)
            return false;
        m_Typed += ch;
        // The point was looked up before the append, so typing the point itself never counts as a
        // decimal. With precision 3, a 5 typed after "1.234" makes four decimals and the text
        // restarts as "5".
        const bool tooManyDecimals =
            point != std::string::npos && m_Typed.size() - point - 1 > static_cast<size_t>(m_Precision);
        if (TextValue(m_Typed) > m_Maximum || tooManyDecimals)
            m_Typed.assign(1, ch);
        const double value = TextValue(m_Typed);
        m_Value = Rounded(m_bNegative ? -value : value);
        return true;
    }
    if (ch == '-' && m_bSigned) {
        m_bNegative = !m_bNegative;
        m_Value = -m_Value;
        return true;
    }
    return false;
}

void CGCDoubleField::SetValue(double value)
{
    // Written as a negated range test because every comparison with a NaN is false, so it is
    // turned away too.
    if (!(value >= m_Minimum && value <= m_Maximum))
        return;
    m_Value = Rounded(value);
    if (m_Value == 0.0)
        m_bNegative = false;
    m_Typed.clear();
}

double CGCDoubleField::IncrementBy(double amount)
{
    m_Value = Rounded(m_Value + amount);
    if (m_Value > m_Maximum)
        m_Value = m_Minimum;
    m_Typed.clear();
    return m_Value;
}

double CGCDoubleField::DecrementBy(double amount)
{
    m_Value = Rounded(m_Value - amount);
    if (m_Value < m_Minimum)
        m_Value = m_Maximum;
    m_Typed.clear();
    return m_Value;
}

void CGCDoubleField::NegateIfSigned()
{
    if (m_Minimum < 0.0)
        m_Value = -m_Value;
}
