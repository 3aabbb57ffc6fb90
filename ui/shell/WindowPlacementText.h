#pragma once
// The main frame's size, position and maximised state as one line of text in
// the user profile, and the fitting of a restored rectangle onto the screens
// of this run. No window system here: the screens' work areas are handed in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A rectangle by its edges; right and bottom lie just outside it.
struct PlacementRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PlacementRect&) const = default;
};

// The ten fields of the text, in the order they are written.
struct WindowPlacementFields {
    uint32_t flags = 0;       // 2: restore to maximised
    uint32_t showCommand = 0; // low 16 bits: show command; high 16 bits: monitors when written
    int32_t minX = -1;
    int32_t minY = -1;
    int32_t maxX = -1;
    int32_t maxY = -1;
    PlacementRect normal;     // the restored rectangle
    bool operator==(const WindowPlacementFields&) const = default;
};

class CWindowPlacementText {
public:
    static constexpr const char* kProfileEntry = "Main Frame Placement";
    static constexpr uint32_t kRestoreMaximised = 2;
    static constexpr uint32_t kShowNormal = 1;
    static constexpr uint32_t kShowMaximised = 3;
    // The longest text written.
    static constexpr size_t kMaxLength = 254;
    // The farthest edge a screen can have: the largest window size the user
    // interface kit allows; no monitor arrangement comes near it.
    static constexpr int32_t kMostCoordinate = 16777215;

    // "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" (bottom before right).
    static std::string Format(const WindowPlacementFields& fields);
    // All ten numbers, or nothing when fewer can be read or one does not fit its field.
    static std::optional<WindowPlacementFields> Parse(const std::string& text);
    // The first run's text: restore-maximised, shown normal, the primary work
    // area shrunk by 50 pixels on every side.
    static std::string DefaultText(const PlacementRect& primaryWorkArea);

    // The fields to save: the monitor count goes into the high half of the show
    // command, and a maximised frame saves the restore-maximised flag.
    static WindowPlacementFields ForSaving(WindowPlacementFields placement, uint32_t monitorCount, bool maximised);

    // The fields to apply from a stored text: when it was written with more
    // monitors than the screens now given, the normal rectangle is moved onto
    // the work area of the screen nearest to it and clipped there. Nothing when
    // the text is malformed (reported as an assertion) or its normal rectangle
    // lies beyond every screen's reach (logged).
    static std::optional<WindowPlacementFields> ForRestoring(const std::string& text,
                                                             const std::vector<PlacementRect>& workAreas);

    // Whether a restored rectangle can be a window on some screen: not inverted,
    // and no edge farther out than kMostCoordinate.
    static bool IsWithinScreenReach(const PlacementRect& rect);
    // The rectangle shifted, then clipped, onto a work area; a rectangle that
    // is not inverted comes out inside it.
    static PlacementRect FitInto(PlacementRect rect, const PlacementRect& workArea);
    // Index of the work area the rectangle overlaps most, or, overlapping none,
    // the one closest to it; -1 when there are none.
    static int NearestWorkArea(const PlacementRect& rect, const std::vector<PlacementRect>& workAreas);

    // The log lines of a save ("Get the Write ...") or a restore ("Read then Set ...").
    static void Log(const char* heading, const WindowPlacementFields& fields);
};
