#pragma once
// How the chart data view learns the size of its texts, in drawing units of
// 1/300 inch: the window measures them in its fonts at 300 dots per inch, a
// test with fixed sizes.
#include <string>

enum class DataViewFont { Cell, Title };

class IDataViewMeasurer {
public:
    virtual ~IDataViewMeasurer() = default;
    // The width of the text drawn in that font.
    virtual double TextWidth(const std::string& text, DataViewFont font) const = 0;
    // The height of one line of that font.
    virtual double FontHeight(DataViewFont font) const = 0;
};
