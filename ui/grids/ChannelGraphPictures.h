#pragma once
// The channel graph's toolbar icons that the program ships without, drawn
// once for the process at 20 pixels. A real resource of the same number
// always wins.
#include <QImage>

#include <cstdint>

class CChannelGraphPictures {
public:
    // The resource's picture: the program's own when it has one, else the
    // stand-in; a null image for a number that is neither.
    static QImage Load(uint32_t resourceId);
};
