#pragma once
// The pictures of the notifications pane and its pop-ups: the report's strip
// of twelve 16 x 16 pictures (bitmap 526, magenta transparent), the pop-ups'
// Close button (bitmap 1334, three 72 x 22 states) and the pane's toolbar
// icons. Each comes from the program's picture files, else it is a drawn
// stand-in (sample data, ui/kit/sample).
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdint>

#include "ui/kit/ToolbarButton.h"

class NotificationPictures {
public:
    static constexpr uint32_t kReportStrip = 526;
    static constexpr uint32_t kCloseButton = 1334;
    static constexpr int kStripCount = 12;
    static constexpr int kIconSize = 16;
    static constexpr int kCloseWidth = 72;
    static constexpr int kCloseHeight = 22;

    // A picture of the report's strip; null outside 0..11.
    static QPixmap ReportIcon(int index);
    // The Close button in a state: 0 normal, 1 hot, 2 pressed.
    static QPixmap CloseButton(int state);
    // The button's icon, its stand-in when the program has no picture for it.
    static QIcon ToolbarIcon(const ToolbarButton& button);
    // The stand-in of a toolbar icon or of a picture of the strip; null when
    // there is none for that id.
    static QImage StandIn(uint32_t resourceId, int index);
};
