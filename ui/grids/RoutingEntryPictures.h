#pragma once
// The flags column's pictures of the routing and scheduler views (resources
// 1026 disabled, 1103 not enabled, 1102 called at power-up), which the program
// ships without: drawn once for the process. A real resource of the same
// number always wins.
#include <QImage>

#include <cstdint>

class CRoutingEntryPictures {
public:
    static constexpr uint32_t kDisabled = 1026;
    static constexpr uint32_t kPowerUp = 1102;
    static constexpr uint32_t kNotEnabled = 1103;

    // The resource's picture: the program's own when it has one, else the
    // stand-in; a null image for a number that is neither.
    static QImage Load(uint32_t resourceId);
};
