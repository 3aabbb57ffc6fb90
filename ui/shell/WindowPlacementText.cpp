#include "ui/shell/WindowPlacementText.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "CmdHandler";
constexpr DiagnosticsFeatureWord kPlacementFeature = static_cast<DiagnosticsFeatureWord>(0x8010);

int64_t Overlap(const PlacementRect& a, const PlacementRect& b)
{
    const int64_t width = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const int64_t height = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// Distance along one axis from the span [low, high) of a to that of b; 0 when they meet.
int64_t Gap(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh)
{
    if (aHigh <= bLow)
        return int64_t{bLow} - aHigh;
    if (bHigh <= aLow)
        return int64_t{aLow} - bHigh;
    return 0;
}

} // namespace

std::string CWindowPlacementText::Format(const WindowPlacementFields& f)
{
    char buffer[kMaxLength + 1] = {};
    std::snprintf(buffer, sizeof buffer, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", f.flags, f.showCommand, f.minX, f.minY,
                  f.maxX, f.maxY, f.normal.left, f.normal.top, f.normal.bottom, f.normal.right);
    return buffer;
}

std::optional<WindowPlacementFields> CWindowPlacementText::Parse(const std::string& text)
{
    WindowPlacementFields f;
    if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &f.flags, &f.showCommand, &f.minX, &f.minY,
                    &f.maxX, &f.maxY, &f.normal.left, &f.normal.top, &f.normal.bottom, &f.normal.right) != 10)
        return std::nullopt;
    return f;
}

std::string CWindowPlacementText::DefaultText(const PlacementRect& area)
{
    char buffer[kMaxLength + 1] = {};
    std::snprintf(buffer, sizeof buffer, "%u,%u,-1,-1,-1,-1,%d,%d,%d,%d", kRestoreMaximised, kShowNormal,
                  area.left + 50, area.top + 50, area.bottom - 50, area.right - 50);
    return buffer;
}

WindowPlacementFields CWindowPlacementText::ForSaving(WindowPlacementFields placement, uint32_t monitorCount,
                                                      bool maximised)
{
    placement.showCommand += monitorCount * 65536u;
    if (maximised)
        placement.flags = kRestoreMaximised;
    Log("Get the Write Window Placement \n", placement);
    return placement;
}

std::optional<WindowPlacementFields> CWindowPlacementText::ForRestoring(const std::string& text,
                                                                        const std::vector<PlacementRect>& workAreas)
{
    std::optional<WindowPlacementFields> fields = Parse(text);
    if (!fields) {
        ReportAssert(kModule, 3063);
        return std::nullopt;
    }
    const uint32_t monitorsWhenWritten = fields->showCommand >> 16;
    if (monitorsWhenWritten > workAreas.size()) {
        const int nearest = NearestWorkArea(fields->normal, workAreas);
        if (nearest >= 0)
            fields->normal = FitInto(fields->normal, workAreas[static_cast<size_t>(nearest)]);
    }
    Log("Read then Set Window Placement \n", *fields);
    return fields;
}

PlacementRect CWindowPlacementText::FitInto(PlacementRect r, const PlacementRect& area)
{
    const auto shift = [&r](int32_t dx, int32_t dy) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    if (r.left < area.left)
        shift(area.left - r.left, 0);
    if (r.top < area.top)
        shift(0, area.top - r.top);
    if (r.right > area.right)
        shift(area.right - r.right, 0);
    if (r.bottom > area.bottom)
        shift(0, area.bottom - r.bottom);
    r.left = std::max(r.left, area.left);
    r.top = std::max(r.top, area.top);
    r.right = std::min(r.right, area.right);
    r.bottom = std::min(r.bottom, area.bottom);
    return r;
}

int CWindowPlacementText::NearestWorkArea(const PlacementRect& rect, const std::vector<PlacementRect>& areas)
{
    int best = -1;
    int64_t bestOverlap = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const int64_t overlap = Overlap(rect, areas[i]);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0)
        return best;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < areas.size(); ++i) {
        const int64_t dx = Gap(rect.left, rect.right, areas[i].left, areas[i].right);
        const int64_t dy = Gap(rect.top, rect.bottom, areas[i].top, areas[i].bottom);
        const int64_t distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void CWindowPlacementText::Log(const char* heading, const WindowPlacementFields& f)
{
    DIAG_LOG(kPlacementFeature, DL_DETAIL, 0, "%s", heading);
    DIAG_LOG(kPlacementFeature, DL_DETAIL, 0, "ptMaxPosition x:%d, y:%d\n", f.maxX, f.maxY);
    DIAG_LOG(kPlacementFeature, DL_DETAIL, 0, "ptMinPosition x:%d, y:%d\n", f.minX, f.minY);
    DIAG_LOG(kPlacementFeature, DL_DETAIL, 0, "rcNormalPosition l:%d, t:%d, r:%d, b:%d\n", f.normal.left,
             f.normal.top, f.normal.right, f.normal.bottom);
    DIAG_LOG(kPlacementFeature, DL_DETAIL, 0, "Flags = %d, ShowCmd = %d\n", static_cast<int>(f.flags),
             static_cast<int>(f.showCommand));
}
