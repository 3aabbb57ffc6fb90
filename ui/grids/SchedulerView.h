#pragma once
// The schedules of one router's schedule container, in pane 51443: sorted by
// address until a header is double-clicked, shown for whichever router or
// container is dropped on it, and made from schedule templates one by one.
#include "ui/grids/RoutingEntryView.h"

class CSchedulerView : public CRoutingEntryView {
    Q_OBJECT
public:
    static constexpr int kPaneId = 51443;
    static constexpr uint16_t kViewKind = 6;
    static constexpr uint32_t kTitleText = 1665;

    explicit CSchedulerView(QWidget* parent = nullptr);

    void SortList() override;
    int32_t GetColumnKind(int32_t column) override;
    uint32_t CreateFromTemplate(const std::string& path) override;
    void OnLanguageChange() override;
};
