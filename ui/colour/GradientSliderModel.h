#pragma once
// What a vertical gradient slider decides, free of any window: the value in
// its limits, the mapping between values and client rows, the thumb, and
// what a press, a double click or a drag does to the value. The window
// paints the gradient and the thumb and forwards its mouse events.
#include <cstdint>

class CGradientSliderModel {
public:
    // Free rows above and below the track: the minimum sits 8 rows from one
    // end and the maximum 8 rows from the other.
    static constexpr int kTrackMargin = 8;
    // The thumb is a diamond of this half size; it is hit within kHitDistance.
    static constexpr int kThumbHalfSize = 6;
    static constexpr int kHitDistance = 9;
    // The strip a thumb move restores from the cached picture: rows from the
    // drawn thumb row - kStripHalf, kStripHeight high.
    static constexpr int kStripHalf = 7;
    static constexpr int kStripHeight = 14;

    // The initial value is clamped into the limits.
    CGradientSliderModel(double minimum, double maximum, double initial, double pageStep, double lineStep,
                         bool minimumAtTop);
    virtual ~CGradientSliderModel() = default;

    // Into [minimum, maximum]; a slider with allowed ranges narrows it further.
    virtual double ClampValue(double value) const;

    // value := ClampValue(value); the thumb is shown. True when the value changed.
    bool SetValue(double value);
    // True when the flag changed.
    bool ShowThumb(bool show);
    // One key or wheel step by delta (negative towards the minimum): the value
    // plus delta, rounded to a multiple of the step's size, then SetValue.
    // True when the value changed.
    bool Step(double delta);

    double GetValue() const { return m_value; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double PageStep() const { return m_pageStep; }
    double LineStep() const { return m_lineStep; }
    bool MinimumAtTop() const { return m_minimumAtTop; }
    bool ThumbShown() const { return m_thumbShown; }

    // ---- The client area ------------------------------------------------------
    // The background becomes dirty.
    void Resize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The client row of a value and the value of a row (not clamped).
    double RowOf(double value) const;
    double ValueAt(double row) const;
    // The thumb's centre: the horizontal centre and the row of the value.
    int ThumbColumn() const { return m_width / 2; }
    int ThumbRow() const;
    // Within the hit distance of the thumb's centre both ways, the thumb shown.
    bool HitsThumb(int column, int row) const;

    // ---- The mouse --------------------------------------------------------------
    // Each answers true when the owner is to be told (and the thumb moved).
    // A press shows the thumb; one not on the thumb makes a page step towards it.
    bool Press(int column, int row);
    // A page step towards a double click that is not on the thumb.
    bool DoubleClick(int column, int row);
    // A move with the left button held and the thumb shown: the value under
    // the row, clamped and rounded to the line step.
    bool Drag(int row, bool leftButtonDown);
    // A page step from the value towards the row, never beyond the value
    // under it; a row level with the thumb changes nothing (but still tells).
    bool PageStepTowards(int row);

    // ---- Drawing state ----------------------------------------------------------
    bool IsBackgroundDirty() const { return m_backgroundDirty; }
    void SetBackgroundDirty(bool dirty) { m_backgroundDirty = dirty; }
    // The row the thumb is drawn at now, remembered as drawn.
    int TakeThumbRowToDraw();
    int DrawnThumbRow() const { return m_drawnThumbRow; }

protected:
    // Copied whole, as its own kind only.
    CGradientSliderModel(const CGradientSliderModel&) = default;
    CGradientSliderModel& operator=(const CGradientSliderModel&) = default;

private:
    double m_minimum;
    double m_maximum;
    double m_value;
    double m_pageStep;
    double m_lineStep;
    bool m_minimumAtTop;
    bool m_thumbShown = false;
    bool m_backgroundDirty = true;
    int m_width = 0;
    int m_height = 0;
    int m_drawnThumbRow = 0;
};
