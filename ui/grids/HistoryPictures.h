#pragma once
// The pictures of the history panes that the program ships without: the
// DALI rows' direction pictures and the history toolbar's icons, drawn once
// for the process. A real resource of the same number always wins.
#include <QImage>

#include <cstdint>

class CHistoryPictures {
public:
    // The resource's picture: the program's own when it has one, else the
    // stand-in; a null image for a number that is neither.
    static QImage Load(uint32_t resourceId);
    // The stand-in alone; a null image for a number without one.
    static const QImage& StandIn(uint32_t resourceId);
};
