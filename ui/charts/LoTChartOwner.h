#pragma once
// What a Light-over-Time chart container asks of the view that owns it: the
// view keeps the pending-changes flag, tells the colour pickers about the
// current point, stores the entry's start time and knows the entry's repeat
// period. The container holds the owner without owning it.
class ILoTChartOwner {
public:
    virtual ~ILoTChartOwner() = default;

    // The container changed (true) a point of its chart, or asks the flag
    // cleared (false).
    virtual void SetDataChanged(bool changed) = 0;
    // The chart's current point or selection changed; intensityOnly tells only
    // the intensity picker.
    virtual void OnChartPointChanged(bool intensityOnly) = 0;
    // The start marker was dropped at minutes (-1 resets the start time).
    virtual void SetTime(double minutes) = 0;
    // Only then can the user drag the start marker.
    virtual bool IsRepeatNotOneDay() const = 0;
    // The last point of the chart is about to be deleted: the owner may ask
    // the user first (an entry without a start time loses the end of its
    // curve). False keeps the point.
    virtual bool ConfirmDeleteLastPoint() = 0;
};
