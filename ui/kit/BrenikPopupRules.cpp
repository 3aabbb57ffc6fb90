#include "ui/kit/BrenikPopupRules.h"

std::optional<CBrenikPopupRules::Content> CBrenikPopupRules::ContentOf(const std::string& defaultTitle,
                                                                       const UserNotification& notification,
                                                                       bool popupsShown, bool typeEnabled)
{
    if (notification.Severity == 1 || !popupsShown || !typeEnabled)
        return std::nullopt;
    Content content;
    content.title = notification.Title.empty() ? defaultTitle : notification.Title;
    content.message = notification.Message;
    content.type = notification.Type;
    content.showTimeMs = notification.ClosesByItself ? kShowTimeMs : kStaysOpen;
    return content;
}

CBrenikPopupRules::Items CBrenikPopupRules::LayoutItems(int32_t type, int linkTextHeight, int messageTextHeight)
{
    constexpr int W = kWidth;
    Items items;
    items.title = {5, 0, W, 25};
    int above = items.title.Height();
    if (type != 0) {
        items.link = PopupRect{15, 30, W - 15, 30 + linkTextHeight};
        above = linkTextHeight;
    }
    const int y = above + 55;
    items.message = {15, y, W - 15, y + messageTextHeight};
    const int f = y + messageTextHeight + 25;
    items.band = {10, f, W - 10, f + 26};
    items.close = {W - 82, f + 2, W - 10, f + 22};
    items.height = f + 36;
    return items;
}

PopupPlace CBrenikPopupRules::Stack(int x, int y, int width, int height, const std::vector<PopupPlace>& open,
                                    const PopupRect& workArea)
{
    PopupPlace place{x, y, width, height};
    bool moved = true;
    // Each move goes up by at least one row, so the passes end.
    while (moved) {
        moved = false;
        for (const PopupPlace& other : open) {
            const PopupRect rect = other.Rect();
            if (rect.Intersects(place.Rect()) && rect.top < place.y) {
                place.y = rect.top;
                moved = true;
            }
        }
    }
    if (place.y < workArea.top)
        place.y = kStackRestartY >= workArea.top && kStackRestartY <= workArea.bottom ? kStackRestartY
                                                                                       : workArea.bottom;
    return place;
}

bool CBrenikPopupRules::TurnTypeOff(CUserNotification& store, int32_t type)
{
    if (type < 1 || type >= static_cast<int32_t>(CUserNotification::kTypeCount))
        return false;
    if (!store.IsTypeEnabled(static_cast<uint32_t>(type)))
        return false;
    store.ToggleTypeEnabled(static_cast<uint32_t>(type));
    store.SavePreferences();
    return true;
}
