#pragma once
// The pane captions of the routing and scheduler views. Qt-free.
#include <cstdint>
#include <string>

#include "ui/grids/RoutingEntryRecord.h"

class CXNode;

class RoutingEntryCaption {
public:
    static constexpr uint32_t kRoutingText = 1255;
    static constexpr uint32_t kSchedulerText = 1665;
    static constexpr int32_t kRoutingPane = 51444;
    static constexpr int32_t kSchedulerPane = 51443;

    // The view's language text; with " - " and the router's full name when a
    // live container (design flag clear) is observed and its parent is a
    // router. A live container under anything else keeps the plain text and
    // is reported as an assertion. The caller holds the global system lock.
    static std::string CaptionText(RoutingEntryViewKind view, const CXNode* container);
    static int32_t Pane(RoutingEntryViewKind view)
    {
        return view == RoutingEntryViewKind::Routing ? kRoutingPane : kSchedulerPane;
    }
};
