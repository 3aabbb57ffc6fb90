#pragma once
// Keeps the main frame's placement in the user profile between runs: written
// when the frame closes, applied after it is built and before it is shown.
#include <QRect>
#include <vector>

#include "ui/shell/WindowPlacementText.h"

class QWidget;

class CFramePlacement {
public:
    // Stores the frame's placement as "Main Frame Placement"; a minimised frame is
    // restored first, so the text holds its restored state. The profile write's result.
    static bool SaveWindowPlacement(QWidget& frame);
    // Applies the stored placement (or the first run's one) to the frame; true
    // when the frame is to restore to maximised. A malformed text leaves the frame as it is.
    static bool RestoreWindowPlacement(QWidget& frame);

    static PlacementRect ToPlacement(const QRect& rect);
    static QRect ToQRect(const PlacementRect& rect);
    // The available (work) areas of this run's screens, the primary first.
    static std::vector<PlacementRect> ScreenWorkAreas();
};
