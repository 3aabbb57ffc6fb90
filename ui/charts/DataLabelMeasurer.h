#pragma once
// How a data label learns the size of its texts: the window measures them in
// the label's font, a test with fixed sizes.
#include <string>

// A box in the label's floating-point pixels.
struct LabelRectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const LabelRectF&) const = default;
};

class IDataLabelMeasurer {
public:
    virtual ~IDataLabelMeasurer() = default;
    // The bounding box of the text drawn at the origin in the label's font; an
    // empty text has no size.
    virtual LabelRectF Measure(const std::string& text) const = 0;
};
