#pragma once
// The location of the schedules as the router and the system root show it:
// the latitude and longitude of a schedule container. The schedule container
// answers it through this interface; until it does, a router or root finds no
// location and reports it.
#include <cstdint>

#include "model/XNode.h"

class IScheduleLocation {
public:
    virtual ~IScheduleLocation() = default;
    // Seconds of arc; negative is south or west.
    virtual int32_t GetLatitude() const = 0;
    virtual int32_t GetLongitude() const = 0;
    // Stores the location and recomputes the day's times from now; with send
    // the change goes to the routers.
    virtual void SetLocationAndTime(uint32_t now, int32_t longitude, int32_t latitude, bool send) = 0;
    // Takes the location saved for the local router's workgroup; without one the record stays.
    virtual void LoadLocation() {}

    // The node's location, or null when the node is no schedule container that answers one.
    static IScheduleLocation* Of(CXNode* node) { return dynamic_cast<IScheduleLocation*>(node); }
};
