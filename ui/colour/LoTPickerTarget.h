#pragma once
// What the colour pickers ask of a Light-over-Time view whose current chart
// point they edit, and the registry of the live views. A picker selection
// names such a view by a reference the registry hands out; a reference that
// is no longer registered names nothing, so a view that has gone is never
// called. Main thread only.
#include <cstdint>
#include <vector>

#include "foundation/ColourValue.h"

class CSubject;

class ILoTPickerTarget {
public:
    virtual ~ILoTPickerTarget() = default;

    // The chart's current point: its index (negative when there is none; -2
    // is a fault), the colours of all the chart's points and the point's
    // level in level units.
    virtual int GetCurrentPoint(std::vector<ColourValue>& colours, uint16_t& level) = 0;
    // The current point's level in per cent (a special level above 51200 as it stands).
    virtual void SetCurrentPointLevel(double level) = 0;
    virtual void SetCurrentPointColour(const ColourValue& colour) = 0;
    // Republishes the current point to its watchers (the pickers among them).
    virtual void OnChartPointChanged(bool full) = 0;
    // The chart container's point selection; an index outside the chart is ignored.
    virtual void SelectChartPoint(int index) = 0;
    // The chart container writes the colour to its current point and reads the point back.
    virtual void SetChartCurrentPointColour(const ColourValue& colour) = 0;
    // The subject the pickers attach to; null is a fault of the view. It
    // notifies as a node does: the payload a node vector (the view's routing
    // entry first, or empty).
    virtual CSubject* GetPickerSubject() = 0;
};

namespace LoTPickerTargets {

// Target references have the top bit set, node references never do.
constexpr uint32_t kRefBit = 0x80000000u;

// The target's reference, made on first registration; 0 for null.
uint32_t Register(ILoTPickerTarget* target);
// The view's destructor calls it; its reference then resolves to nothing.
void Unregister(ILoTPickerTarget* target);
// The live target the reference names, else null.
ILoTPickerTarget* Find(uint32_t ref);
// The reference of a registered target, else 0.
uint32_t RefOf(const ILoTPickerTarget* target);

} // namespace LoTPickerTargets
