// The main frame's placement text as the user profile hands it back at every
// start. A text that reads gives the same fields when written and read again.
// Fitted onto each of a few screen arrangements, a rectangle that is not
// inverted lands inside the work area chosen for it; restoring keeps a
// rectangle within the screens' reach (moved onto the nearest work area when
// monitors went away, unchanged otherwise) and refuses every other.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"
#include "ui/shell/WindowPlacementText.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One laptop screen, two side by side, one left of and above the primary, and
// screens at the far ends of the coordinate range.
const std::vector<std::vector<PlacementRect>>& Arrangements()
{
    static const std::vector<std::vector<PlacementRect>> arrangements = {
        {{0, 0, 1920, 1040}},
        {{0, 0, 1920, 1040}, {1920, 0, 4480, 1400}},
        {{0, 0, 1280, 984}, {-2560, -1440, 0, 0}, {1280, -200, 3200, 880}},
        {{kMin, kMin, kMin + 1920, kMin + 1080}, {kMax - 1920, kMax - 1080, kMax, kMax}},
    };
    return arrangements;
}

bool NotInverted(const PlacementRect& r)
{
    return r.left <= r.right && r.top <= r.bottom;
}

bool Inside(const PlacementRect& r, const PlacementRect& area)
{
    return NotInverted(r) && r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<WindowPlacementFields> fields = CWindowPlacementText::Parse(text);
    if (!fields) {
        fuzz::Check(!CWindowPlacementText::ForRestoring(text, Arrangements().front()).has_value(),
                    "a text that does not read restores nothing");
        return 0;
    }
    const std::string written = CWindowPlacementText::Format(*fields);
    fuzz::Check(written.size() <= CWindowPlacementText::kMaxLength, "a written text fits its buffer");
    fuzz::Check(CWindowPlacementText::Parse(written) == fields, "the fields written read back the same");

    const PlacementRect& rect = fields->normal;
    const bool reachable = CWindowPlacementText::IsWithinScreenReach(rect);
    for (const std::vector<PlacementRect>& areas : Arrangements()) {
        const int nearest = CWindowPlacementText::NearestWorkArea(rect, areas);
        fuzz::Check(nearest >= 0 && static_cast<size_t>(nearest) < areas.size(), "a work area is chosen");
        const PlacementRect& area = areas[static_cast<size_t>(nearest)];
        const PlacementRect fitted = CWindowPlacementText::FitInto(rect, area);
        if (NotInverted(rect))
            fuzz::Check(Inside(fitted, area), "a fitted rectangle lies inside its work area");

        const std::optional<WindowPlacementFields> restored = CWindowPlacementText::ForRestoring(text, areas);
        fuzz::Check(restored.has_value() == reachable, "restoring refuses exactly the rectangles out of reach");
        if (!restored)
            continue;
        const bool fewerMonitors = (fields->showCommand >> 16) > areas.size();
        fuzz::Check(restored->normal == (fewerMonitors ? fitted : rect),
                    "restoring fits the rectangle only when monitors went away");
        WindowPlacementFields others = *restored;
        others.normal = rect;
        fuzz::Check(others == *fields, "restoring changes nothing but the rectangle");
    }
    return 0;
}
