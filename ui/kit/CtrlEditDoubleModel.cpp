#include "ui/kit/CtrlEditDoubleModel.h"

#include "foundation/Diagnostics.h"
#include "ui/kit/StringPlus.h"

namespace {
constexpr const char* kModule = "CtrlEditDoubleModel";
}

bool CCtrlEditDoubleModel::Init(int decimals, const std::string& unitText, int buddyId, bool rangeOn, double minimum,
                                double maximum, const std::string& ownerText, unsigned notifyMessage)
{
    m_decimals = decimals;
    m_unitText = unitText;
    m_buddyId = buddyId;
    m_rangeOn = rangeOn;
    m_min = minimum;
    m_max = maximum;
    m_ownerText = ownerText;
    m_notifyMessage = notifyMessage;
    return true;
}

double CCtrlEditDoubleModel::GetValue() const
{
    if (!m_rangeOn)
        return m_value;
    if (m_value < m_min)
        return m_min;
    if (m_value > m_max)
        return m_max;
    return m_value;
}

std::string CCtrlEditDoubleModel::SetValue(double value, int decimals)
{
    if (m_rangeOn) {
        if (value < m_min) {
            ReportAssert(kModule, __LINE__);
            value = m_min;
        } else if (value > m_max) {
            ReportAssert(kModule, __LINE__);
            value = m_max;
        }
    }
    m_value = value;
    if (decimals != -1)
        m_decimals = decimals;
    return Format(m_value);
}

std::string CCtrlEditDoubleModel::StoreValue(double value)
{
    m_value = value;
    return Format(m_value);
}

std::optional<double> CCtrlEditDoubleModel::RangeCorrection() const
{
    if (!m_rangeOn)
        return std::nullopt;
    if (m_value < m_min)
        return m_min;
    if (m_value > m_max)
        return m_max;
    return std::nullopt;
}

bool CCtrlEditDoubleModel::IsAcceptedCharacter(char32_t c)
{
    return c == 8 || c == U'+' || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9');
}

double CCtrlEditDoubleModel::ReadText(std::string_view text) { return StringPlus::StringToDouble(text); }

std::string CCtrlEditDoubleModel::Format(double value) const { return StringPlus::DoubleToString(value, m_decimals); }
