#include "ui/shell/WindowPlacementText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "CmdHandler";
constexpr DiagnosticsFeatureWord kPlacementFeature = static_cast<DiagnosticsFeatureWord>(0x8010);

// Each side is below 2^32, so the area fits 64 unsigned bits.
uint64_t Overlap(const PlacementRect& a, const PlacementRect& b)
{
    const int64_t width = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const int64_t height = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) : 0;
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
    // As the reading format reads it, but a number too large for its field
    // makes the text malformed instead of an undefined value.
    const char* at = text.c_str();
    const auto number = [&at](bool isSigned, int64_t& value) {
        while (std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        const bool negative = *at == '-';
        if (*at == '-' || *at == '+')
            ++at;
        if (!std::isdigit(static_cast<unsigned char>(*at)))
            return false;
        const int64_t most = isSigned ? (negative ? int64_t{1} << 31 : INT32_MAX) : int64_t{UINT32_MAX};
        int64_t magnitude = 0;
        for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) {
            magnitude = magnitude * 10 + (*at - '0');
            if (magnitude > most)
                return false;
        }
        // An unsigned field takes a minus sign as the reading format does: modulo 2^32.
        value = !negative ? magnitude : isSigned ? -magnitude : int64_t{static_cast<uint32_t>(-magnitude)};
        return true;
    };
    int64_t values[10] = {};
    for (int i = 0; i < 10; ++i) {
        if (i > 0 && *at++ != ',')
            return std::nullopt;
        if (!number(i >= 2, values[i]))
            return std::nullopt;
    }
    WindowPlacementFields f;
    f.flags = static_cast<uint32_t>(values[0]);
    f.showCommand = static_cast<uint32_t>(values[1]);
    f.minX = static_cast<int32_t>(values[2]);
    f.minY = static_cast<int32_t>(values[3]);
    f.maxX = static_cast<int32_t>(values[4]);
    f.maxY = static_cast<int32_t>(values[5]);
    f.normal.left = static_cast<int32_t>(values[6]);
    f.normal.top = static_cast<int32_t>(values[7]);
    f.normal.bottom = static_cast<int32_t>(values[8]);
    f.normal.right = static_cast<int32_t>(values[9]);
    return f;
}

bool CWindowPlacementText::IsWithinScreenReach(const PlacementRect& r)
{
    const auto edge = [](int32_t value) { return value >= -kMostCoordinate && value <= kMostCoordinate; };
    return edge(r.left) && edge(r.top) && edge(r.right) && edge(r.bottom) && r.left <= r.right && r.top <= r.bottom;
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
    if (!IsWithinScreenReach(fields->normal)) {
        // Under the shell's own feature, not the placement trace's sub-feature, so that it shows.
        DIAG_LOG(DF_UI, DL_WARNING, 0,
                 "Main Frame Placement refused: rcNormalPosition l:%d, t:%d, r:%d, b:%d lies on no screen\n",
                 fields->normal.left, fields->normal.top, fields->normal.right, fields->normal.bottom);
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

PlacementRect CWindowPlacementText::FitInto(PlacementRect rect, const PlacementRect& area)
{
    // In 64 bits: a shift between the far ends of the 32-bit range overflows 32.
    int64_t left = rect.left;
    int64_t top = rect.top;
    int64_t right = rect.right;
    int64_t bottom = rect.bottom;
    const auto shift = [&](int64_t dx, int64_t dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    };
    if (left < area.left)
        shift(area.left - left, 0);
    if (top < area.top)
        shift(0, area.top - top);
    if (right > area.right)
        shift(area.right - right, 0);
    if (bottom > area.bottom)
        shift(0, area.bottom - bottom);
    // Clipped, each edge is back within the 32-bit range: no shift moves an
    // edge beyond both its own start and the work area's edge.
    rect.left = static_cast<int32_t>(std::max<int64_t>(left, area.left));
    rect.top = static_cast<int32_t>(std::max<int64_t>(top, area.top));
    rect.right = static_cast<int32_t>(std::min<int64_t>(right, area.right));
    rect.bottom = static_cast<int32_t>(std::min<int64_t>(bottom, area.bottom));
    return rect;
}

int CWindowPlacementText::NearestWorkArea(const PlacementRect& rect, const std::vector<PlacementRect>& areas)
{
    int best = -1;
    uint64_t bestOverlap = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const uint64_t overlap = Overlap(rect, areas[i]);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0)
        return best;
    // The squares of gaps near 2^32 overflow 64 bits; in doubles they only round.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < areas.size(); ++i) {
        const auto dx = static_cast<double>(Gap(rect.left, rect.right, areas[i].left, areas[i].right));
        const auto dy = static_cast<double>(Gap(rect.top, rect.bottom, areas[i].top, areas[i].bottom));
        const double distance = dx * dx + dy * dy;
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
