#pragma once
// The routing entries of one router's routing-entry container, in pane 51444:
// sorted by reference number until a header is double-clicked, titled with
// the router's name, and shown for whichever router or container is dropped
// on it; a dropped routing entry copies its settings onto the entry below it.
#include "ui/grids/RoutingEntryView.h"

class CRoutingView : public CRoutingEntryView {
    Q_OBJECT
public:
    static constexpr int kPaneId = 51444;
    static constexpr uint16_t kViewKind = 5;
    static constexpr uint32_t kTitleText = 1255;

    explicit CRoutingView(QWidget* parent = nullptr);

    void SortList() override;
    int32_t GetColumnKind(int32_t column) override;
    void OnLanguageChange() override;
};
