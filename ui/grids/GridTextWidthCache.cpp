/*
 * Answers text widths from a map filled on first request and passes heights on to the measurer;
 * until Use names a measurer, both answers are 0.
 */
#include "ui/grids/GridTextWidthCache.h"

void GridTextWidthCache::Use(const GridTextMeasurer* measurer, const std::string& fontKey)
{
    m_measurer = measurer;
    if (fontKey != m_fontKey) {
        m_widths.clear();
        m_fontKey = fontKey;
    }
}

void GridTextWidthCache::Clear()
{
    m_widths.clear();
}

int32_t GridTextWidthCache::TextWidth(const std::string& text) const
{
    if (m_measurer == nullptr)
        return 0;
    const auto kept = m_widths.find(text);
    if (kept != m_widths.end())
        return kept->second;
    const int32_t width = m_measurer->TextWidth(text);
    // A full map is emptied before the insert, so Size never passes a nonzero capacity.
    if (m_widths.size() >= m_capacity)
        m_widths.clear();
    m_widths.emplace(text, width);
    return width;
}

int32_t GridTextWidthCache::TextHeight(const std::string& text) const
{
    return m_measurer != nullptr ? m_measurer->TextHeight(text) : 0;
}
