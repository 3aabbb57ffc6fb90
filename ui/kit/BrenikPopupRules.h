#pragma once
// What a notification pop-up is, without windows: whether a notification
// pops up and with which title, text and show time; where its items lie
// (they follow the fitted heights of the link and the message); and where it
// goes on the screen, stacked above the pop-ups that are open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/UserNotification.h"

// Left, top, right and bottom, the right and bottom edges outside.
struct PopupRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Rectangles that only touch do not intersect.
    bool Intersects(const PopupRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool operator==(const PopupRect&) const = default;
};

// A pop-up's place: its bottom-right corner, and its size.
struct PopupPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    PopupRect Rect() const { return {x - width, y - height, x, y}; }
    bool operator==(const PopupPlace&) const = default;
};

class CBrenikPopupRules {
public:
    static constexpr int kWidth = 329;
    static constexpr int kHeight = 74; // until the items are laid out
    static constexpr int kAnimationMs = 500;
    static constexpr int kShowTimeMs = 8000;
    static constexpr int kStaysOpen = -1;
    // A text of its own: the level words ("No Change") hold the number the
    // link was once given.
    static constexpr uint32_t kLinkText = 3137;
    static constexpr uint32_t kDefaultTitleText = 792;
    static constexpr const char* kShowPopupsEntry = "Show notification popups";
    // The item ids a click reports besides a link's type.
    static constexpr int kCloseItem = -1;
    static constexpr int kMessageItem = -2;
    // Where a stack that ran above the screen goes on.
    static constexpr int kStackRestartY = 1020;

    struct Content {
        std::string title;
        std::string message;
        int32_t type = 0;
        int showTimeMs = kShowTimeMs;
    };
    // The pop-up of a notification; none for severity 1, when pop-ups are
    // off or when the notification's type is turned off.
    static std::optional<Content> ContentOf(const std::string& defaultTitle, const UserNotification& notification,
                                            bool popupsShown, bool typeEnabled);

    struct Items {
        PopupRect title;
        std::optional<PopupRect> link; // only for a type other than 0
        PopupRect message;
        PopupRect band;
        PopupRect close;
        int height = 0;
    };
    // Text heights fitted at the width of the link and message items.
    static Items LayoutItems(int32_t type, int linkTextHeight, int messageTextHeight);
    // The width the link and the message are fitted to.
    static constexpr int TextWidth() { return kWidth - 30; }

    // The place of a new pop-up of that size starting from (x, y): moved up
    // above every open pop-up it meets until it meets none. A stack that ran
    // above the work area goes on at y = 1020 when that lies inside the work
    // area, else at the work area's bottom.
    static PopupPlace Stack(int x, int y, int width, int height, const std::vector<PopupPlace>& open,
                            const PopupRect& workArea);

    // A link's click turns its type off, whatever its state meanwhile: true
    // when the store's flag changed and the preferences were saved.
    static bool TurnTypeOff(CUserNotification& store, int32_t type);
};
