#pragma once
// The widths of cell texts in one font, kept between paints: a repaint of
// cells whose texts did not change measures nothing again. The widths belong
// to the font they were measured in; naming another font starts over. Bounded:
// when full it starts over rather than grow with every text ever shown.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ui/grids/FitCellText.h"

class GridTextWidthCache : public GridTextMeasurer {
public:
    static constexpr size_t kDefaultCapacity = 8192;

    explicit GridTextWidthCache(size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // The measurer that answers texts not kept yet, and the font its widths
    // are in; the kept widths are dropped when the font is not the last one.
    void Use(const GridTextMeasurer* measurer, const std::string& fontKey);
    void Clear();

    int32_t TextWidth(const std::string& text) const override;
    int32_t TextHeight(const std::string& text) const override;

    size_t Size() const { return m_widths.size(); }

private:
    const GridTextMeasurer* m_measurer = nullptr;
    std::string m_fontKey;
    size_t m_capacity;
    mutable std::unordered_map<std::string, int32_t> m_widths;
};
