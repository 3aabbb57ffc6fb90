/*
 * Keeps the main window's place as one text entry in the user profile. Saving turns the geometry
 * into fields, which CWindowPlacementText adapts and formats; restoring reads the text, fits it to
 * the present work areas and applies it.
 */
#include "ui/shell/FramePlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "settings/UserProfile.h"

PlacementRect CFramePlacement::ToPlacement(const QRect& rect)
{
    // The right and bottom edges are exclusive: x 100 and width 800 give 900. QRect::right() would
    // give 899, and the window would lose a pixel with each save and restore.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect CFramePlacement::ToQRect(const PlacementRect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

std::vector<PlacementRect> CFramePlacement::ScreenWorkAreas()
{
    std::vector<PlacementRect> areas;
    // The primary screen goes first because RestoreWindowPlacement takes the front area for its
    // default; the loop then skips it.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        areas.push_back(ToPlacement(primary->availableGeometry()));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.push_back(ToPlacement(screen->availableGeometry()));
    return areas;
}

bool CFramePlacement::SaveWindowPlacement(QWidget& frame)
{
    if (frame.isMinimized())
        frame.showNormal();
    const bool maximised = frame.isMaximized();
    WindowPlacementFields placement;
    placement.showCommand = maximised ? CWindowPlacementText::kShowMaximised : CWindowPlacementText::kShowNormal;
    // The restored rectangle, also while maximised.
    const QRect normal = frame.normalGeometry().isValid() ? frame.normalGeometry() : frame.geometry();
    placement.normal = ToPlacement(normal);
    const auto monitors = static_cast<uint32_t>(QGuiApplication::screens().size());
    const WindowPlacementFields saved = CWindowPlacementText::ForSaving(placement, monitors, maximised);
    return GetUserProfile().SetString(CWindowPlacementText::kProfileEntry, CWindowPlacementText::Format(saved));
}

bool CFramePlacement::RestoreWindowPlacement(QWidget& frame)
{
    const std::vector<PlacementRect> areas = ScreenWorkAreas();
    const std::string defaultText = CWindowPlacementText::DefaultText(areas.empty() ? PlacementRect{} : areas.front());
    const std::string text = GetUserProfile().GetString(CWindowPlacementText::kProfileEntry, defaultText.c_str());
    const std::optional<WindowPlacementFields> fields = CWindowPlacementText::ForRestoring(text, areas);
    if (!fields)
        return false;
    // Set before maximising, so that this becomes the rectangle the window returns to.
    frame.setGeometry(ToQRect(fields->normal));
    if ((fields->showCommand & 0xFFFF) == CWindowPlacementText::kShowMaximised)
        frame.setWindowState(frame.windowState() | Qt::WindowMaximized);
    // Not a sign of success: false also follows a placement that was applied with other flags.
    return fields->flags == CWindowPlacementText::kRestoreMaximised;
}
