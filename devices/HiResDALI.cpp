/*
 * Does saturating arithmetic on arc levels, testing the limit before each sum or difference.
 */
#include "devices/HiResDALI.h"

CHiResDALI CHiResDALI::FromRaw(uint32_t raw)
{
    CHiResDALI level;
    level.m_Value = raw > kMax ? kMax : raw;
    return level;
}

CHiResDALI& CHiResDALI::Add(const CHiResDALI& a)
{
    // Compares with the room left, since a plain sum could wrap: 200.0 plus 100.0 gives 254.0, not
    // 44.0.
    m_Value = a.m_Value >= kMax - m_Value ? kMax : m_Value + a.m_Value;
    return *this;
}

CHiResDALI& CHiResDALI::Subtract(const CHiResDALI& a)
{
    m_Value = a.m_Value >= m_Value ? 0 : m_Value - a.m_Value;
    return *this;
}

CHiResDALI& CHiResDALI::StepDown()
{
    // Levels below 1.0, even 0, are raised to 1.0.
    m_Value = m_Value <= kOne ? kOne : m_Value - kOne;
    return *this;
}

CHiResDALI& CHiResDALI::StepUp()
{
    m_Value = m_Value >= kMax - kOne ? kMax : m_Value + kOne;
    return *this;
}
